#!/usr/bin/python3
"""Reads a running program's accessibility tree from the AT-SPI bus, as a screen reader does,
and checks what a listener would hear of its controls.

    atspi_check.py launcher|config

Waits up to 20 seconds for the program to appear on the bus. Prints every control it checked;
exits 1, naming what is wrong, when a control has no name, a wrong name or role, markup in its
description, or a value that is missing.
"""
import sys
import time

import pyatspi

PROGRAMS = {"launcher": "Quixbar", "config": "Dovrane Configuration"}


def find_application(name, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def main():
    program = sys.argv[1]
    app = find_application(PROGRAMS[program])
    if app is None:
        print("FAIL: %s is not on the accessibility bus" % PROGRAMS[program])
        return 1
    problems = []
    seen = {}
    for node, depth in walk(app):
        role = node.getRoleName()
        relations = [(r.getRelationType(), [r.getTarget(i).name for i in range(r.getNTargets())])
                     for r in node.getRelationSet()]
        print("%s%s %r %r %s" % ("  " * depth, role, node.name, node.description,
                                 relations if relations else ""))
        seen.setdefault(role, []).append(node)
        if "<" in (node.description or "") or "\u00a0" in (node.description or ""):
            problems.append("markup in the description of %s %r" % (role, node.name))
        if role in ("push button", "spin button", "radio button") and not node.name:
            problems.append("a %s without a name" % role)
        if role == "combo box" and not node.name and not labelled_by(node):
            problems.append("a combo box without a name or label")

    if program == "launcher":
        # The bar is the program's one window a listener meets, named after its hint; the
        # splash and the ghost are for the eye only.
        windows = [w for w in app if w is not None]
        if [w.name for w in windows] != ["Halvane Quixbar"]:
            problems.append("windows %r, not the bar alone" % [w.name for w in windows])
        # Window, then one tool bar named after the bar's hint, then the buttons; each step
        # agrees going up and going down.
        window = windows[0] if windows else None
        bars = [c for c in window if c is not None] if window is not None else []
        if [(b.getRoleName(), b.name) for b in bars] != [("tool bar", "Halvane Quixbar")]:
            problems.append("the bar holds %r, not one tool bar" %
                            [(b.getRoleName(), b.name) for b in bars])
        else:
            tool_bar = bars[0]
            if tool_bar.parent != window or tool_bar.getIndexInParent() != 0:
                problems.append("the tool bar does not lead back to the bar's window")
            on_bar = [c for c in tool_bar if c is not None]
            for i, child in enumerate(on_bar):
                if child.getRoleName() != "push button":
                    problems.append("a %s %r on the tool bar" % (child.getRoleName(), child.name))
                if child.parent != tool_bar or child.getIndexInParent() != i:
                    problems.append("button %r does not lead back to the tool bar" % child.name)
            if len(on_bar) != len(seen.get("push button", [])):
                problems.append("buttons off the tool bar")
        for node in seen.get("push button", []):
            if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
                problems.append("button %r cannot take the focus" % node.name)
        buttons = [n.name for n in seen.get("push button", [])]
        for hint in ("Drag to move the Quixbar; drop it past the top or left edge to dock it",
                     "Quixbar Help", "About Quixbar", "Exit Quixbar"):
            if hint not in buttons:
                problems.append("no button named %r (buttons: %r)" % (hint, buttons))
    else:
        if not seen.get("dialog"):
            problems.append("no window with the dialog role")
        spins = {n.name: n for n in seen.get("spin button", [])}
        for name, value in (("Black and White", 300), ("Grey scale", 150), ("Colour", 100)):
            node = spins.get(name)
            if node is None:
                problems.append("no spin button named %r (spin buttons: %r)" % (name, list(spins)))
                continue
            try:
                v = node.queryValue()
            except NotImplementedError:
                problems.append("spin button %r has no value" % name)
                continue
            if (int(v.currentValue), int(v.minimumValue), int(v.maximumValue)) != (value, 10, 600):
                problems.append("spin button %r: value %s in %s..%s" % (
                    name, v.currentValue, v.minimumValue, v.maximumValue))
        labels = sorted(label for n in seen.get("combo box", []) for label in labelled_by(n))
        wanted = ["Paper size %d" % n for n in range(1, 6)]
        if not all(w in labels for w in wanted):
            problems.append("paper lists labelled %r, not %r" % (labels, wanted))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
