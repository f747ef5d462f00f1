#!/usr/bin/python3
# Prints each drive row of the running gadget as a screen reader sees it: the drive's
# full name (its gauge's name; its label's where there is no gauge), a tab, and the hover
# text of its gauge (line breaks as "|"), less the first line that repeats the full name
# when the label shows it shortened.
# With --gauges, prints each row's gauge instead: its role, name, value, least and greatest
# value and description, separated by tabs (line breaks as "|").
import sys
import time

import pyatspi


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def rows(window):
    found = []
    for row in children(window):
        labels = [c for panel in children(row) for c in children(panel)
                  if c.getRoleName() == "label"]
        hints = [panel.description for panel in children(row)
                 if panel.description and panel.getRoleName() != "progress bar"]
        named = [part.name for part in children(row) if part.getRoleName() == "progress bar"]
        if labels and hints:
            shown = labels[0].name.replace("\n", " ")
            name = named[0] if named else shown
            hint = hints[0]
            if shown != name and hint.replace("\n", " ").startswith(name + " "):
                hint = hint[len(name) + 1:]
            found.append((name, hint))
    return found


def gauges(window):
    found = []
    for row in children(window):
        for part in children(row):
            if part.getRoleName() == "progress bar":
                value = part.queryValue()
                found.append((part.getRoleName(), part.name, value.currentValue,
                              value.minimumValue, value.maximumValue, part.description))
    return found


def show(value):
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return str(value).replace("\n", "|")


def main():
    read = gauges if "--gauges" in sys.argv[1:] else rows
    deadline = time.time() + 20
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Volumetta":
                continue
            for window in children(app):
                if window.name == "OMBRANE - Volumetta":
                    found = read(window)
                    if found:
                        for fields in found:
                            print("\t".join(show(field) for field in fields))
                        return 0
        time.sleep(0.2)
    print("no gadget rows found", file=sys.stderr)
    return 1


sys.exit(main())
