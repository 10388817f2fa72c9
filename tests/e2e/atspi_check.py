#!/usr/bin/python3
"""Reads a running program's accessibility tree from the AT-SPI bus, as a screen reader does,
and checks what a listener would hear of its controls.

    atspi_check.py launcher|config
    atspi_check.py keys LAUNCHER-FOLDER PRODUCT-FOLDER

Waits up to 20 seconds for the program to appear on the bus. Prints every control it checked;
exits 1, naming what is wrong, when a control has no name, a wrong name or role, markup in its
description, or a value that is missing.

"keys" works the running bar from the keyboard under a window manager, as a user does: another
program's window is active, a second start of the launcher from LAUNCHER-FOLDER brings the bar
forward, then Right, Right, Return (which starts the telephone program, a stand-in in
PRODUCT-FOLDER that writes the startup ID it got to "startup-id"), End, Left, Shift+F10, Down
three times, Escape twice (xdotool). It prints what a screen reader hears on the way (the focus
and focused-state events, the menu showing) and exits 1 when an announcement is missing or wrong,
when the product's startup ID lacks the time of the key that started it, or when the last Escape
does not give the activation back to the other window.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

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


CONTEXT = GLib.MainContext.default()


def wait_for(condition, timeout=10.0):
    """Runs the event loop until condition() holds or the time is up."""
    deadline = time.monotonic() + timeout
    ticker = GLib.timeout_add(50, lambda: True)  # wakes the loop to look again
    try:
        while not condition() and time.monotonic() < deadline:
            CONTEXT.iteration(True)
    finally:
        GLib.source_remove(ticker)
    return condition()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True,
                          timeout=20).stdout.strip()


class Listener:
    """What a screen reader hears: each event with what its source says of itself then."""

    def __init__(self):
        self.heard = []

    def __call__(self, event):
        try:
            source = event.source
            parent = source.parent
            self.heard.append({
                "type": event.type, "on": event.detail1, "name": source.name,
                "role": source.getRoleName(),
                "states": set(source.getState().getStates()),
                "parent": (parent.getRoleName(), parent.name) if parent is not None else None,
            })
        except Exception as error:  # a source gone by now is heard as nothing
            self.heard.append({"type": event.type, "on": event.detail1, "name": None,
                               "role": repr(error), "states": set(), "parent": None})

    def since(self, mark):
        return self.heard[mark:]


def focus_heard(events, name, role):
    """The focus event and the focused state of the named control, both, in events."""
    focus = [e for e in events if e["type"] == "focus:" and e["name"] == name
             and e["role"] == role]
    state = [e for e in events if e["type"] == "object:state-changed:focused" and e["on"] == 1
             and e["name"] == name and e["role"] == role]
    return (focus[-1], state[-1]) if focus and state else None


def keys(launcher, products):
    app = find_application(PROGRAMS["launcher"])
    if app is None:
        print("FAIL: the launcher is not on the accessibility bus")
        return 1
    problems = []
    listener = Listener()
    pyatspi.Registry.registerEventListener(listener, "focus:", "object:state-changed:focused",
                                           "object:state-changed:showing")
    # A call into the program after the registration: by its answer the program has heard that
    # somebody listens, and sends the events.
    app[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    other = subprocess.Popen(["xedit", "-geometry", "300x200+500+300"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # xedit names no process id on its window; it is the one xedit on this display.
        other_id = xdotool("search", "--sync", "--onlyvisible", "--class", "xedit").split()[0]
        xdotool("windowactivate", "--sync", other_id)
        if not wait_for(lambda: xdotool("getactivewindow") == other_id):
            print("FAIL: the other program's window did not become active")
            return 1

        def step(what, action, name, role="push button"):
            mark = len(listener.heard)
            action()
            if not wait_for(lambda: focus_heard(listener.since(mark), name, role)):
                problems.append("%s: no focus on the %s %r (heard %r)" % (
                    what, role, name, [(e["type"], e["role"], e["name"])
                                       for e in listener.since(mark)]))
                return
            focus, _ = focus_heard(listener.since(mark), name, role)
            print("%-10s -> %s %r %s" % (what, role, name, " ".join(sorted(
                pyatspi.stateToString(s) for s in focus["states"]))))
            for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_FOCUSED):
                if state not in focus["states"]:
                    problems.append("%s: %r is not %s" % (what, name, pyatspi.stateToString(state)))
            if role == "push button" and focus["parent"] != ("tool bar", "Halvane Quixbar"):
                problems.append("%s: %r is on %r, not the tool bar" % (what, name, focus["parent"]))

        def second_start():
            env = dict(os.environ, DESKTOP_STARTUP_ID="atspi-keys_TIME0")
            done = subprocess.run(["./Qx32"], cwd=launcher, env=env, timeout=20)
            if done.returncode != 0:
                problems.append("the second start ended with %d" % done.returncode)

        step("second start", second_start, "Halvane Dovrane")
        step("Right", lambda: xdotool("key", "Right"), "Halvane Dovrane Configuration")
        step("Right", lambda: xdotool("key", "Right"), "Halvane Tazlo")
        # With a screen reader listening, Qt hands key events on late and without their time;
        # the start must still carry the X server time of the key.
        id_file = os.path.join(products, "startup-id")
        xdotool("key", "Return")
        if wait_for(lambda: os.path.exists(id_file)):
            with open(id_file) as started:
                startup_id = started.read()
            print("%-10s -> Halvane Tazlo started with the ID %s" % ("Return", startup_id))
            if not re.search(r"_TIME[1-9][0-9]*$", startup_id):
                problems.append("Return: the start's ID %r has no time" % startup_id)
        else:
            problems.append("Return: the telephone program did not start")
        step("End", lambda: xdotool("key", "End"), "Exit Quixbar")
        step("Left", lambda: xdotool("key", "Left"), "About Quixbar")

        mark = len(listener.heard)
        xdotool("key", "shift+F10")
        showing = lambda on: [e for e in listener.since(mark)
                              if e["type"] == "object:state-changed:showing"
                              and e["role"] == "popup menu" and e["on"] == on]
        if wait_for(lambda: showing(1)):
            print("%-10s -> popup menu %r shown" % ("Shift+F10", showing(1)[0]["name"]))
        else:
            problems.append("Shift+F10: no menu shown")
        for item in ("Move", "Dock at the top", "Dock at the left"):
            step("Down", lambda: xdotool("key", "Down"), item, "menu item")
        step("Escape", lambda: xdotool("key", "Escape"), "About Quixbar")
        if not showing(0):
            problems.append("Escape: the menu is not heard going")

        xdotool("key", "Escape")
        if wait_for(lambda: xdotool("getactivewindow") == other_id):
            print("%-10s -> the other program's window is active again" % "Escape")
        else:
            problems.append("Escape: the other program's window is not active again")
    finally:
        other.kill()
        other.wait()
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(keys(sys.argv[2], sys.argv[3]) if sys.argv[1] == "keys" else main())
