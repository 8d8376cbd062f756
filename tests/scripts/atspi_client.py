#!/usr/bin/python3
"""Starts a calculator and reads it the way a screen reader does, through
AT-SPI. Prints one line per finding for the calling script to compare:

    window: ROLE
    boxes: COUNT FIRST-CAPTION .. LAST-CAPTION
    box toggles: ok | NAME: what went wrong, ...
    options: CAPTION, CAPTION, ...
    after ALL: LINE
    after Reset: LINE

Usage: atspi_client.py PROGRAM   (inside a D-Bus session, with DISPLAY set)
"""
import os
import subprocess
import sys
import time

import pyatspi


def wait_for(condition, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name and app.childCount > 0:
            return app
    return None


def do_action(accessible, name):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return actions.doAction(i)
    raise LookupError(f"{accessible.name}: no action {name}")


def checked(accessible):
    return accessible.getState().contains(pyatspi.STATE_CHECKED)


def main():
    program = sys.argv[1]
    # The accessibility bus first, so the program finds it when it starts.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = wait_for(lambda: application(os.path.basename(program)))
        if app is None:
            print("window: none")
            return
        window = app[0]
        print(f"window: {window.getRoleName()}")
        children = list(window)
        boxes = [c for c in children if c.getRole() == pyatspi.ROLE_CHECK_BOX]
        print(f"boxes: {len(boxes)} {boxes[0].name} .. {boxes[-1].name}")
        problems = []
        for box in boxes:
            for want in (True, False):
                do_action(box, "Toggle")
                if not wait_for(lambda: checked(box) == want, 2.0):
                    problems.append(f"{box.name}: not {'checked' if want else 'unchecked'} after Toggle")
        print("box toggles: " + (", ".join(problems) or "ok"))
        options = [c.name for c in children if c.getRole() == pyatspi.ROLE_RADIO_BUTTON]
        print("options: " + ", ".join(options))
        buttons = {c.name: c for c in children if c.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        output = next(c for c in children if c.getRole() == pyatspi.ROLE_TEXT and c.name == "Command line")
        text = output.queryText()
        for caption in ("ALL", "Reset"):
            before = text.getText(0, -1)
            do_action(buttons[caption], "Press")
            wait_for(lambda: text.getText(0, -1) != before, 2.0)
            print(f"after {caption}: {text.getText(0, -1)}")
    finally:
        process.terminate()
        process.wait(5)


if __name__ == "__main__":
    main()
