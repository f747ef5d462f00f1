#!/usr/bin/python3
# Records every top-level window that is mapped on the display until it is stopped, one line
# each: "map <pid> <type> <width>x<height>". The pid is the window's _NET_WM_PID ("none" for
# a window manager's frame), the type the last word of its _NET_WM_WINDOW_TYPE ("TOOLTIP" for
# the balloon an XEmbed tray's icon shows, which is a window of the program's own). A window
# that is gone before it could be read is "map gone": a program that maps a window as it
# ends leaves just that. The first line, "watching", says that nothing is missed from then on.
from Xlib import X, Xatom, display, error

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
pid_atom = d.intern_atom("_NET_WM_PID")
type_atom = d.intern_atom("_NET_WM_WINDOW_TYPE")
print("watching", flush=True)


def describe(window):
    pid = window.get_full_property(pid_atom, Xatom.CARDINAL)
    kind = window.get_full_property(type_atom, Xatom.ATOM)
    geometry = window.get_geometry()
    name = d.get_atom_name(kind.value[0]).rsplit("_", 1)[-1] if kind and kind.value else "none"
    return "%s %s %dx%d" % (pid.value[0] if pid else "none", name, geometry.width,
                            geometry.height)


while True:
    event = d.next_event()
    if event.type != X.MapNotify:
        continue
    try:
        line = describe(event.window)
    except (error.BadWindow, error.BadDrawable):
        line = "gone"
    print("map " + line, flush=True)
