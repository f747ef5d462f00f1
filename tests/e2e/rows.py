#!/usr/bin/python3
# Prints each drive row of the running gadget as a screen reader sees it: the drive's
# name, a tab, and the hover text of its gauge (line breaks as "|").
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
        hints = [panel.description for panel in children(row) if panel.description]
        if labels and hints:
            found.append((labels[0].name, hints[0]))
    return found


def main():
    deadline = time.time() + 20
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Volumetta":
                continue
            for window in children(app):
                if window.name == "OMBRANE - Volumetta":
                    found = rows(window)
                    if found:
                        for name, hint in found:
                            print(name.replace("\n", " ") + "\t" + hint.replace("\n", "|"))
                        return 0
        time.sleep(0.2)
    print("no gadget rows found", file=sys.stderr)
    return 1


sys.exit(main())
