#!/usr/bin/python3
# Facts of the X display that the command-line tools do not give directly.
#   xquery.py tray-owner          exits 0 when an XEmbed tray host owns the tray selection
#   xquery.py viewable            the number of viewable top-level windows
#   xquery.py frame <window>      "left right top bottom" of the window manager's frame
#   xquery.py menu                "x y width height" of the open popup menu, if any
#   xquery.py tooltip             "x y width height" of the shown tool tip; exits 1 when none is shown
import sys

from Xlib import X, display

d = display.Display()
command = sys.argv[1]
if command == "tray-owner":
    owner = d.get_selection_owner(d.intern_atom("_NET_SYSTEM_TRAY_S%d" % d.get_default_screen()))
    sys.exit(0 if owner != X.NONE else 1)
elif command == "viewable":
    root = d.screen().root
    print(sum(1 for w in root.query_tree().children
              if w.get_attributes().map_state == X.IsViewable))
elif command == "menu":
    # A menu is a popup (override-redirect) window taller than a tooltip.
    for w in reversed(d.screen().root.query_tree().children):
        a = w.get_attributes()
        if a.map_state != X.IsViewable or not a.override_redirect:
            continue
        g = w.get_geometry()
        if g.width > 64 and g.height > 100:
            print(g.x, g.y, g.width, g.height)
            break
elif command == "tooltip":
    # A tool tip is an override-redirect window that says it is one.
    tooltip = d.intern_atom("_NET_WM_WINDOW_TYPE_TOOLTIP")
    for w in d.screen().root.query_tree().children:
        if w.get_attributes().map_state != X.IsViewable:
            continue
        kind = w.get_full_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
        if kind and tooltip in kind.value:
            g = w.get_geometry()
            print(g.x, g.y, g.width, g.height)
            sys.exit(0)
    sys.exit(1)
elif command == "frame":
    window = d.create_resource_object("window", int(sys.argv[2], 0))
    extents = window.get_full_property(d.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    if extents:
        print(" ".join(str(v) for v in extents.value))
        sys.exit(0)
    # A window manager that does not say (weston's): its frame is the window's ancestor
    # just below the root, as the toolkit takes it too.
    root = d.screen().root
    frame = window
    while True:
        parent = frame.query_tree().parent
        if parent == root or parent == X.NONE:
            break
        frame = parent
    inner = window.get_geometry()
    outer = frame.get_geometry()
    origin = window.translate_coords(frame, 0, 0)
    left, top = -origin.x, -origin.y
    print(left, outer.width - inner.width - left, top, outer.height - inner.height - top)
else:
    sys.exit(2)
