#!/usr/bin/env python3
"""bitmaskcalc's picker where users meet it: in tmux (a real terminal
emulator), driven by keys, read back as the screen shows it; clicks written
into a pseudo-terminal as a terminal sends them (SGR 1006) and read back
through pyte; every way of leaving, with the terminal's modes compared
before and after.
    picker_test.py BITMASKCALC SOURCE_DIR PRINT_LAYOUT"""
import json
import os
import pty
import re
import select
import socket
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl
from pathlib import Path

import pyte

PROGRAM, SOURCE, PRINT_LAYOUT = (str(Path(a).resolve()) for a in sys.argv[1:4])
WORK = Path(tempfile.mkdtemp())
failures = 0


def check(name, got, expected):
    global failures
    if got == expected:
        print(f"ok: {name}")
    else:
        failures += 1
        print(f"FAIL: {name}: got {got!r}, expected {expected!r}")


def boxes(program):
    shown = json.loads(subprocess.run([PROGRAM, "show", program, "--json"], capture_output=True, text=True).stdout)
    return {b["caption"]: b for b in shown["boxes"]}


# What a screen shows: the captions read as ticked, the level chosen, the line.
def ticked(screen):
    return {m.group(1) for line in screen for m in re.finditer(r"\[x\] (\S+(?: \S+)*)", line)}


def level(screen):
    found = [m.group(1) for line in screen for m in re.finditer(r"\((?:\u2022|\*)\) Admin level(\d)", line)]
    return int(found[0]) if len(found) == 1 else None


def line_shown(screen):
    found = [line.strip() for line in screen if line.lstrip().startswith("set ")]
    return found[0] if found else None


class Tmux:
    """One tmux server of the test's own; each pane a shell command."""

    def __init__(self):
        self.servers = 0
        self.socket = str(WORK / "tmux-0.socket")

    def __call__(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], capture_output=True, text=True, check=check).stdout

    def start(self, command, width=80, height=24, env=""):
        # A server of its own each time: one that is still going away would
        # refuse the new session.
        self("kill-server", check=False)
        self.servers += 1
        self.socket = str(WORK / f"tmux-{self.servers}.socket")
        self("new-session", "-d", "-x", str(width), "-y", str(height), f"cd {WORK} && {env} {command}")

    def screen(self, escapes=False):
        return self("capture-pane", "-p", *(["-e"] if escapes else [])).split("\n")

    def cursor(self):
        x, y = self("display-message", "-p", "#{cursor_x} #{cursor_y}").split()
        return int(y), int(x)

    def keys(self, *keys):
        self("send-keys", *keys)

    def wait(self, condition, timeout=5.0):
        end = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if condition(screen) or time.monotonic() > end:
                return screen
            time.sleep(0.02)


tmux = Tmux()


def pick_in_tmux(arguments, env="", width=80, height=24, term=""):
    """The picker in a pane, its modes before and after, its output and status in files."""
    for name in ("before", "after", "out", "rc", "pid"):
        (WORK / name).unlink(missing_ok=True)
    tmux.start(f"sh -c 'stty -a > before; {env} sh -c \"echo \\$\\$ > pid; exec {PROGRAM} {arguments}\" > out; "
               f"echo $? > rc; stty -a > after; exec sleep 600'", width, height,
               env=f"env LANG=C.UTF-8 {term}")
    return tmux.wait(lambda s: line_shown(s) is not None or (WORK / "rc").exists())


def ended(timeout=5.0):
    end = time.monotonic() + timeout
    while not ((WORK / "after").exists() and (WORK / "after").stat().st_size) and time.monotonic() < end:
        time.sleep(0.02)
    rc = (WORK / "rc").read_text().strip() if (WORK / "rc").exists() else None
    out = (WORK / "out").read_text() if (WORK / "out").exists() else None
    return rc, out


def modes_kept(name):
    before = (WORK / "before").read_text() if (WORK / "before").exists() else "missing"
    after = (WORK / "after").read_text() if (WORK / "after").exists() else "missing"
    check(f"{name}: the terminal's modes as they were", after, before)


def focus_label(screen, cursor, captions):
    """What the cursor rests on: a box's caption, a level, or the line."""
    row, column = cursor
    text = screen[row]
    if text.lstrip().startswith("set ") and column == text.index("set "):
        return "line"
    if column >= 1 and text[column - 1:column + 2] in ("[ ]", "[x]"):
        caption = re.match(r"\[.\] (\S+(?: \S+)*)", text[column - 1:]).group(1)
        return caption if caption in captions else f"? {caption}"
    if column >= 1 and text[column - 1] == "(" and text[column + 1] == ")":
        return "level"
    return f"? {text[column - 1:column + 12]!r}"


def tab():
    """Tab, and the screen once the cursor has moved (or after 3 s)."""
    before = tmux.cursor()
    tmux.keys("Tab")
    end = time.monotonic() + 3
    while tmux.cursor() == before and time.monotonic() < end:
        time.sleep(0.01)
    return tmux.screen()


def tab_order():
    names = {}
    for line in subprocess.run([PRINT_LAYOUT, "96", "focus"], capture_output=True, text=True, check=True).stdout.splitlines():
        program, *order = line.split()
        names[program] = order
    for program, order in names.items():
        by_number = {f"Check{b['number']}": caption for caption, b in boxes(program).items()}
        expected = [by_number.get(n, "level" if n.startswith("Option") else "line") for n in order]
        screen = pick_in_tmux(f"pick {program}")
        seen = []
        for _ in expected:
            seen.append(focus_label(screen, tmux.cursor(), by_number.values()))
            screen = tab()
        check(f"{program}: Tab goes in the window's order, the cursor on each", seen, expected)
        check(f"{program}: Tab wraps to the first", focus_label(screen, tmux.cursor(), by_number.values()), expected[0])
        tmux.keys("BTab")
        time.sleep(0.1)
        check(f"{program}: Shift+Tab wraps to the last", focus_label(tmux.screen(), tmux.cursor(), by_number.values()),
              expected[-1])
        tmux.keys("Escape")
        rc, out = ended()
        check(f"{program}: Esc leaves with status 3 and prints nothing", (rc, out), ("3", ""))


def examples():
    """The worked examples every calculator reproduces, each step by keys."""
    text = (Path(SOURCE) / "tests" / "Examples.cpp").read_text()
    rows = re.findall(r'Row\("([^"]*)",\s*"(\w+)",\s*\{([^}]*)\},\s*"((?:[^"\\]|\\.)*)"\)', text)
    check("the example table is read", len(rows) > 30, True)
    for name, program, steps_text, line in rows:
        steps = re.findall(r'"([^"]*)"', steps_text)
        line = line.replace('\\"', '"')
        known = boxes(program)
        ticks, chosen = set(), 1
        screen = pick_in_tmux(f"pick {program}")
        wrong = []
        for step in steps:
            if step == "ALL":
                tmux.keys("a")
                ticks = set(known)
            elif step == "Reset":
                tmux.keys("r")
                ticks, chosen = set(), 1
            elif step.startswith("level:"):
                chosen = int(step[-1])
                tmux.keys(step[-1])
            else:
                for _ in range(60):  # Tab until the cursor rests on the box
                    if focus_label(screen, tmux.cursor(), known) == step:
                        break
                    screen = tab()
                tmux.keys("Space")
                ticks ^= {step}
            total = sum(known[c]["value"] for c in ticks)
            screen = tmux.wait(lambda s: ticked(s) == ticks and (line_shown(s) or "").endswith(f'"{total}"') and
                               (program != "tolvane" or level(s) == chosen))
            if ticked(screen) != ticks or (program == "tolvane" and level(screen) != chosen):
                wrong.append((step, sorted(ticked(screen)), level(screen)))
        check(f"{name}: after each key the boxes and level shown", wrong, [])
        check(f"{name}: the line shown", line_shown(screen), line)
        tmux.keys("Enter")
        rc, out = ended()
        check(f"{name}: Enter prints the line", (rc, out), ("0", line + "\n"))


def leaving():
    """Every way out gives the terminal back as it was, and prints nothing
    but an accepted line."""
    ways = [("Enter", "Enter", "0"), ("Esc", "Escape", "3"), ("q", "q", "3"), ("Ctrl-C", "C-c", "3"),
            ("SIGTERM", signal.SIGTERM, str(128 + signal.SIGTERM)), ("SIGHUP", signal.SIGHUP, str(128 + signal.SIGHUP)),
            ("SIGINT", signal.SIGINT, str(128 + signal.SIGINT))]
    for name, way, status in ways:
        pick_in_tmux("pick skerrin --value 40")
        tmux.keys("Space")
        tmux.wait(lambda s: "[x] Stun Baton" in "\n".join(s))
        if isinstance(way, str):
            tmux.keys(way)
        else:
            os.kill(int((WORK / "pid").read_text()), way)
        rc, out = ended()
        check(f"leaving by {name}: status and output", (rc, out),
              (status, 'set g_weaponDisable "42"\n' if status == "0" else ""))
        modes_kept(f"leaving by {name}")

    # Ctrl-Z and fg, from an interactive shell with job control.
    for name in ("before", "during", "after", "out", "rc"):
        (WORK / name).unlink(missing_ok=True)
    tmux.start("env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i")
    tmux.wait(lambda s: any(l.startswith("$") for l in s))
    # One job: the shell stops and continues the picker, and nothing after it runs meanwhile.
    tmux.keys(f"sh -c 'stty -a > before; {PROGRAM} pick skerrin > out; echo $? > rc; stty -a > after'", "Enter")
    tmux.wait(lambda s: line_shown(s) is not None)
    tmux.keys("Space")
    tmux.wait(lambda s: "[x] Stun Baton" in "\n".join(s))
    tmux.keys("C-z")
    stopped = tmux.wait(lambda s: any("Stopped" in l for l in s))
    check("Ctrl-Z: the shell says the picker stopped", any("Stopped" in l for l in stopped), True)
    tmux.keys("stty -a > during", "Enter")
    time.sleep(0.3)
    check("Ctrl-Z: the terminal is given back while stopped",
          (WORK / "during").read_text() if (WORK / "during").exists() else "missing", (WORK / "before").read_text())
    tmux.keys("clear; fg", "Enter")
    back = tmux.wait(lambda s: "[x] Stun Baton" in "\n".join(s) and line_shown(s) == 'set g_weaponDisable "2"')
    check("fg: the picker is drawn again whole, the tick kept",
          ("[x] Stun Baton" in "\n".join(back), line_shown(back), "Skerrin" in back[0]),
          (True, 'set g_weaponDisable "2"', True))
    tmux.keys("Enter")
    rc, out = ended()
    check("Ctrl-Z, fg and Enter: the line", (rc, out), ("0", 'set g_weaponDisable "2"\n'))
    modes_kept("Ctrl-Z and fg")


def terminals():
    """Sizes, resizes, TERM=dumb, no terminal at all, NO_COLOR and LANG=C."""
    small = pick_in_tmux("pick tolvane", width=60, height=20)
    check("60x20: the size it needs is said", any("needs a terminal of" in l for l in small), True)
    tmux.keys("Space", "a")
    tmux("resize-window", "-x", "80", "-y", "24")
    whole = tmux.wait(lambda s: line_shown(s) is not None)
    check("back to 80x24: the picker whole, the keys pressed while too small changed nothing",
          (line_shown(whole), ticked(whole)), ('set vk_adminControl1 "0"', set()))
    tmux.keys("Space")
    tmux.wait(lambda s: ticked(s) == {"AdminTele"})
    tmux("resize-window", "-x", "60", "-y", "20")
    tmux.wait(lambda s: any("needs a terminal of" in l for l in s))
    tmux("resize-window", "-x", "100", "-y", "30")
    wide = tmux.wait(lambda s: line_shown(s) is not None)
    check("resized again: redrawn with the tick kept", ticked(wide), {"AdminTele"})
    tmux.keys("Enter")
    check("resized: Enter prints the line", ended(), ("0", 'set vk_adminControl1 "1"\n'))

    pick_in_tmux("pick skerrin", env="env -u TERM")
    check("TERM unset: status 2", ended()[0], "2")
    dumb = pick_in_tmux("pick skerrin", term="TERM=dumb")
    rc, _ = ended()
    errors = subprocess.run(["env", "TERM=dumb", PROGRAM, "pick", "skerrin"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True)
    check("TERM=dumb: status 2", rc, "2")
    for name, arguments in (("pick", ["pick", "skerrin"]), ("edit", ["edit", str(WORK / "server.cfg"), "skerrin"]),
                            ("apply", ["apply", "127.0.0.1:9", "skerrin"])):
        (WORK / "server.cfg").write_text('set g_weaponDisable "40"\n')
        done = subprocess.run([PROGRAM, *arguments], stdin=subprocess.PIPE, capture_output=True, text=True,
                              env={**os.environ, "BITMASKCALC_RCON_PASSWORD": "x", "TERM": "xterm"}, timeout=20)
        check(f"{name} from a pipe: refused, status 2, nothing printed",
              (done.returncode, done.stdout, "needs a terminal" in done.stderr or "a terminal:" in done.stderr),
              (2, "", True))
        check(f"{name} from a pipe: the file untouched", (WORK / "server.cfg").read_text(), 'set g_weaponDisable "40"\n')

    for name, env, colour in (("colour", "", True), ("NO_COLOR", "NO_COLOR=1", False)):
        pick_in_tmux("pick skerrin", env=env, term="TERM=xterm-256color")
        escapes = "\n".join(tmux.screen(escapes=True))
        check(f"{name}: colour codes drawn", bool(re.search(r"\x1b\[(?:[0-9;]*;)?(?:3[0-7]|38;5;\d+)(?:;[0-9;]*)?m", escapes)),
              colour)
        if colour:  # Skerrin's heading is red in the window: red here too
            check("colour: the heading in its own colour", bool(re.search(r"\x1b\[(?:[0-9;]*;)?31(?:;[0-9;]*)?m(?:\x1b\[[0-9;]*m)*Skerrin", escapes)), True)
        tmux.keys("q")
        ended()
    # The rule under the heading spans the terminal's 80 cells, in characters, not bytes.
    for name, lang, marks in (("UTF-8", "C.UTF-8", ("(\u2022) Admin level1", "\u2500" * 80)),
                              ("LANG=C", "C", ("(*) Admin level1", "-" * 80))):
        screen = pick_in_tmux("pick tolvane", env=f"LANG={lang} LC_ALL={lang}")
        tmux.keys("Space")
        screen = tmux.wait(lambda s: "[x] AdminTele" in "\n".join(s))
        text = "\n".join(screen)
        check(f"{name}: boxes, level and rule drawn", ("[x] AdminTele" in text, "[ ] AdminKick" in text,
                                                      marks[0] in text, marks[1] in screen), (True, True, True, True))
        tmux.keys("q")
        ended()


def press(row, column):
    """A press and a release of the left button, as xterm reports them (1-based)."""
    return f"\x1b[<0;{column + 1};{row + 1}M\x1b[<0;{column + 1};{row + 1}m".encode()


class Pty:
    """The picker on a pseudo-terminal of the test's own, its screen read by pyte."""

    def __init__(self, arguments, env=None, columns=80, rows=24):
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        out = os.open(WORK / "pty.out", os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            os.dup2(out, 1)
            os.execve(PROGRAM, [PROGRAM, *arguments], {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color",
                                                       "LANG": "C.UTF-8", **(env or {})})
        os.close(out)
        self.status = None
        self.drain(lambda: line_shown(self.screen.display) is not None)

    def drain(self, condition=lambda: False, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end and not condition():
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    self.stream.feed(os.read(self.fd, 65536))
                except OSError:
                    break
        return self.screen.display

    def send(self, data):
        os.write(self.fd, data)

    def click(self, row, column):
        """A press and a release of the left button, as xterm reports them (1-based)."""
        self.send(press(row, column))

    def finish(self):
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status), (WORK / "pty.out").read_text()


def find(screen, text):
    for row, line in enumerate(screen):
        if text in line:
            return row, line.index(text)
    raise AssertionError(f"{text!r} not on screen:\n" + "\n".join(screen))


def clicks():
    """A click on a box or anywhere in its caption flips it; Reset and ALL
    are clicked too; a click between boxes does nothing."""
    term = Pty(["pick", "skerrin"])
    screen = term.screen.display
    row, column = find(screen, "Bryar Pistol")
    term.click(row, column + len("Bryar Pistol") - 1)  # the caption's last letter
    # Until the line too is drawn again: a slow build may be read between the two.
    screen = term.drain(lambda: "[x] Bryar Pistol" in "\n".join(term.screen.display)
                        and line_shown(term.screen.display) == 'set g_weaponDisable "16"')
    check("a click on a caption's last letter ticks its box", (ticked(screen), line_shown(screen)),
          ({"Bryar Pistol"}, 'set g_weaponDisable "16"'))
    row, column = find(screen, "[ ] Rocket Launcher")
    term.click(row, column)  # the mark's first cell
    screen = term.drain(lambda: "[x] Rocket Launcher" in "\n".join(term.screen.display))
    check("a click on a mark ticks its box", ticked(screen), {"Bryar Pistol", "Rocket Launcher"})
    row, column = find(screen, "Bryar Pistol")
    term.click(row, column + len("Bryar Pistol") + 1)  # the gap after the caption
    term.click(0, 0)
    screen = term.drain(timeout=0.3)
    check("clicks beside the boxes change nothing", ticked(screen), {"Bryar Pistol", "Rocket Launcher"})
    term.click(*find(screen, "[x] Bryar Pistol"))
    screen = term.drain(lambda: "[ ] Bryar Pistol" in "\n".join(term.screen.display))
    check("a second click unticks", ticked(screen), {"Rocket Launcher"})
    term.click(*find(screen, "ALL"))
    screen = term.drain(lambda: len(ticked(term.screen.display)) == 18
                        and line_shown(term.screen.display) == 'set g_weaponDisable "524286"')
    check("a click on ALL", line_shown(screen), 'set g_weaponDisable "524286"')
    row, column = find(screen, "Reset")
    term.click(row, column + 4)
    screen = term.drain(lambda: not ticked(term.screen.display)
                        and line_shown(term.screen.display) == 'set g_weaponDisable "0"')
    check("a click on Reset", line_shown(screen), 'set g_weaponDisable "0"')
    term.click(*find(screen, "[ ] Turret"))
    term.drain(lambda: "[x] Turret" in "\n".join(term.screen.display))
    term.send(b"\r")
    check("clicks, then Enter: the line", term.finish(), (0, 'set g_weaponDisable "262144"\n'))

    term = Pty(["pick", "tolvane"])
    term.click(*find(term.screen.display, "Admin level5"))
    # Until the line too is drawn again: on a loaded machine the screen may be read between the two.
    screen = term.drain(lambda: level(term.screen.display) == 5 and line_shown(term.screen.display) == 'set vk_adminControl5  "0"')
    check("a click on a level's caption chooses it", (level(screen), line_shown(screen)),
          (5, 'set vk_adminControl5  "0"'))
    term.send(b"\x1b")
    check("Esc after clicks: nothing printed, status 3", term.finish(), (3, ""))

    # Clicks that reach the picker in one burst (a loaded machine, a slow
    # link) each count, in the order made: the same box twice is no change.
    term = Pty(["pick", "skerrin", "--value", "40"])
    screen = term.screen.display
    saber, turret, melee = (find(screen, text) for text in ("[x] Saber", "[ ] Turret", "[ ] Melee"))
    term.send(press(*saber) + press(*turret) + press(*melee) + press(*melee))
    screen = term.drain(lambda: "[x] Turret" in "\n".join(term.screen.display) and
                        "[ ] Saber" in "\n".join(term.screen.display) and
                        line_shown(term.screen.display) == 'set g_weaponDisable "262176"')
    time.sleep(0.2)
    screen = term.drain()
    check("clicks in one burst: each counts, in order", (ticked(screen), line_shown(screen)),
          ({"Blaster", "Turret"}, 'set g_weaponDisable "262176"'))
    term.send(b"q")
    term.finish()


def edits():
    """edit FILE NAME without a change: the picker on the file's value; the
    boxes changed there, and only those, land; a change made to the file
    meanwhile is kept; a cancel or a signal writes nothing."""
    config = WORK / "server.cfg"
    config.write_text('// weapons\nset g_weaponDisable "40"\nset dmflags "8"\n')
    term = Pty(["edit", str(config), "skerrin"])
    check("edit: the picker opens on the file's value", ticked(term.screen.display), {"Saber", "Blaster"})
    config.write_text('// weapons\nset g_weaponDisable "44"\nset dmflags "8"\n')  # another program's Melee
    term.click(*find(term.screen.display, "[x] Saber"))
    term.click(*find(term.screen.display, "[ ] Turret"))
    term.drain(lambda: "[x] Turret" in "\n".join(term.screen.display))
    term.send(b"\r")
    status, out = term.finish()
    check("edit: status and what it says", (status, out),
          (0, f"{config}:2: g_weaponDisable = 44 -> 262180: -Saber, +Turret\n"))
    check("edit: only the boxes changed land, Melee kept", config.read_text(),
          '// weapons\nset g_weaponDisable "262180"\nset dmflags "8"\n')
    for way in ("q", signal.SIGHUP, signal.SIGTERM):
        term = Pty(["edit", str(config), "dunmerle"])
        term.send(b"a")
        term.drain(lambda: len(ticked(term.screen.display)) > 3)
        if isinstance(way, str):
            term.send(way.encode())
        else:
            os.kill(term.pid, way)
        status, out = term.finish()
        check(f"edit left by {way!s}: nothing written", (out, config.read_text()),
              ("", '// weapons\nset g_weaponDisable "262180"\nset dmflags "8"\n'))
    # Enter with no box changed: nothing written, not even the same value
    # again over another program's change made meanwhile.
    term = Pty(["edit", str(config), "skerrin"])
    config.write_text('// weapons\nset g_weaponDisable "262181"\nset dmflags "8"\n')
    term.send(b"\r")
    status, out = term.finish()
    check("edit: Enter with no box changed writes nothing", (status, out, config.read_text()),
          (0, f"{config}: g_weaponDisable: no box changed: nothing written\n",
           '// weapons\nset g_weaponDisable "262181"\nset dmflags "8"\n'))
    config.write_text('// weapons\nset g_weaponDisable "262180"\nset dmflags "8"\n')
    # The level is the variable edited: the picker keeps it, and says so.
    term = Pty(["edit", str(config), "tolvane", "--level", "3"])
    term.send(b"2")
    said = term.drain(lambda: any("vk_adminControl3 alone" in row for row in term.screen.display))
    term.send(b" ")
    screen = term.drain(lambda: "[x] AdminTele" in "\n".join(term.screen.display) and
                        line_shown(term.screen.display) == 'set vk_adminControl3  "1"')
    check("edit of a level: another level's key changes nothing, and says why",
          (line_shown(screen), any("vk_adminControl3 alone" in row for row in said)),
          ('set vk_adminControl3  "1"', True))
    term.send(b"\r")
    status, out = term.finish()
    check("edit of a level: that level's variable written", (status, config.read_text().endswith('seta vk_adminControl3 "1"\n')),
          (0, True))
    config.write_text('// weapons\nset g_weaponDisable "262180"\nset dmflags "8"\n')
    term = Pty(["edit", "--dry-run", str(config), "dunmerle"])
    term.send(b" \r")
    status, out = term.finish()
    check("edit --dry-run: the diff, nothing written", (status, '+set dmflags "40"' in out, config.read_text()),
          (0, True, '// weapons\nset g_weaponDisable "262180"\nset dmflags "8"\n'))


def latched():
    """apply's picker on a server that latches (a scripted server of the most
    common engine's dialect): it starts from the value for the next map, says
    so, and the change is made on that value."""
    import socket
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    server = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).parent / "dialect_server.py"), "maintained-new",
                               str(port), "picker-test"], stderr=subprocess.DEVNULL)
    try:
        (WORK / "run").mkdir(mode=0o700, exist_ok=True)
        env = {"BITMASKCALC_RCON_PASSWORD": "picker-test", "XDG_RUNTIME_DIR": str(WORK / "run")}
        for _ in range(5):  # until the server is up
            if subprocess.run([PROGRAM, "apply", f"127.0.0.1:{port}", "skerrin", "--value", "32", "--timeout", "2"],
                              env=env, capture_output=True, timeout=30).returncode == 0:
                break
        term = Pty(["apply", f"127.0.0.1:{port}", "skerrin"], env=env)
        screen = term.drain(lambda: "next map" in "\n".join(term.screen.display), timeout=2)
        check("apply on a latching server: the boxes of the value for the next map",
              (ticked(screen), any("waits for the next map" in row for row in screen)), ({"Blaster"}, True))
        term.send(b" \r")
        check("apply on a latching server: the change made on it", term.finish(),
              (0, f"127.0.0.1:{port}: g_weaponDisable = 32 -> 34 (from the next map): +Stun Baton\n"))
        # --dry-run: the command it would send, and nothing sent.
        term = Pty(["apply", "--dry-run", f"127.0.0.1:{port}", "skerrin"], env=env)
        term.drain(lambda: "next map" in "\n".join(term.screen.display), timeout=2)
        term.send(b" \r")
        check("apply --dry-run through the picker: the command, nothing sent", term.finish(),
              (0, f"127.0.0.1:{port}: g_weaponDisable = 34 -> 32: -Stun Baton "
                  f"(dry run: would send set g_weaponDisable \"32\")\n"))
        again = Pty(["apply", "--dry-run", f"127.0.0.1:{port}", "skerrin"], env=env)
        screen = again.drain(lambda: "next map" in "\n".join(again.screen.display), timeout=2)
        check("apply --dry-run through the picker: the server as it was", ticked(screen), {"Blaster", "Stun Baton"})
        again.send(b"q")
        again.finish()
        # Left with a box changed: status 3, nothing printed, nothing sent.
        left = Pty(["apply", f"127.0.0.1:{port}", "skerrin"], env=env)
        left.drain(lambda: "next map" in "\n".join(left.screen.display), timeout=2)
        left.send(b" ")
        left.drain(lambda: "[x] Stun Baton" not in "\n".join(left.screen.display), timeout=2)
        left.send(b"\x1b")
        check("apply's picker left with Esc: status 3, nothing printed", left.finish(), (3, ""))
        after = Pty(["apply", "--dry-run", f"127.0.0.1:{port}", "skerrin"], env=env)
        screen = after.drain(lambda: "next map" in "\n".join(after.screen.display), timeout=2)
        check("apply's picker left with Esc: nothing sent", ticked(screen), {"Blaster", "Stun Baton"})
        after.send(b"q")
        after.finish()
        several(port, env)
    finally:
        server.kill()


def several(first, env):
    """apply's picker on two servers: it starts from the first one's value,
    says how many servers the change goes to, and makes the boxes changed
    there, and those alone, on each."""
    import socket
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    server = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).parent / "dialect_server.py"), "original-new",
                               str(port), "picker-test", "g_weaponDisable=4"], stderr=subprocess.DEVNULL)
    try:
        for _ in range(5):  # until the server is up
            if subprocess.run([PROGRAM, "status", f"127.0.0.1:{port}", "--timeout", "2"],
                              env=env, capture_output=True, timeout=30).returncode == 0:
                break
        servers = f"127.0.0.1:{first},127.0.0.1:{port}"
        term = Pty(["apply", servers, "skerrin"], env=env)
        screen = term.drain(lambda: "2 servers" in "\n".join(term.screen.display), timeout=3)
        check("apply's picker on two servers: the first one's boxes, and the count said",
              (ticked(screen), any("the change goes to 2 servers" in row for row in screen)),
              ({"Blaster", "Stun Baton"}, True))
        term.send(b" \r")  # unticks the Stun Baton
        status, out = term.finish()
        # The second holds Melee alone: the Stun Baton unticked there is no change, and Melee stays.
        check("apply's picker on two servers: the boxes changed there, on each",
              (status, f"127.0.0.1:{first}: g_weaponDisable = 34 -> 32 (from the next map): -Stun Baton" in out,
               f"127.0.0.1:{port}: g_weaponDisable = 4 -> 4" in out or f"127.0.0.1:{port}: g_weaponDisable = 4, already so" in out),
              (0, True, True))
    finally:
        server.kill()


def gone_terminal():
    """A terminal that closes while no hangup reaches the picker (the shell
    in front of it traps SIGHUP, and the kernel tells only the shell): every
    read fails, and the picker ends as a hangup would end it, not spinning."""
    rc = WORK / "gone.rc"
    rc.unlink(missing_ok=True)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execve("/bin/sh", ["sh", "-c", f"trap '' HUP; '{PROGRAM}' pick skerrin; echo $? > '{rc}'"],
                  {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8"})
    screen = pyte.Screen(80, 24)
    stream = pyte.ByteStream(screen)
    end = time.monotonic() + 10
    while time.monotonic() < end and line_shown(screen.display) is None:
        if select.select([fd], [], [], 0.05)[0]:
            stream.feed(os.read(fd, 65536))
    os.close(fd)
    end = time.monotonic() + 20
    while time.monotonic() < end and not rc.exists():
        time.sleep(0.05)
    if not rc.exists():  # spinning: end it, and the shell in front of it
        os.killpg(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    check("a terminal gone without a hangup: the picker ends, as a hangup ends it",
          rc.read_text().strip() if rc.exists() else "still running", str(128 + signal.SIGHUP))


def signals_after_enter():
    """SIGTERM, SIGHUP or Ctrl-C half a second after Enter in apply's picker,
    while the change is under way with a server that went quiet after it:
    the program ends at once, as the signal would end it, not after the
    timeout."""
    for name, way in (("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP), ("Ctrl-C", b"\x03")):
        peer = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).parent / "udp_peers.py"), "fake", "deaf"],
                                stdout=subprocess.PIPE, text=True)
        try:
            port = peer.stdout.readline().strip()
            (WORK / "run").mkdir(mode=0o700, exist_ok=True)
            env = {"BITMASKCALC_RCON_PASSWORD": "picker-test", "XDG_RUNTIME_DIR": str(WORK / "run")}
            term = Pty(["apply", "--timeout", "60", f"127.0.0.1:{port}", "dunmerle"], env=env)
            term.send(b" \r")
            time.sleep(0.5)
            if isinstance(way, bytes):
                term.send(way)
            else:
                os.kill(term.pid, way)
            end = time.monotonic() + 15
            while time.monotonic() < end and os.waitpid(term.pid, os.WNOHANG) == (0, 0):
                time.sleep(0.05)
            ended_now = time.monotonic() < end
            if not ended_now:
                os.kill(term.pid, signal.SIGKILL)
            os.close(term.fd)
            check(f"{name} half a second after Enter in apply's picker: the program ends at once", ended_now, True)
        finally:
            peer.kill()


def unanswered():
    """apply's picker where the server never answers, or is no server at
    all: said, status 2, and no picker opened on a value never read."""
    silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    silent.bind(("127.0.0.1", 0))  # holds the port and answers nothing
    try:
        for name, server, says in (("a server that never answers", f"127.0.0.1:{silent.getsockname()[1]}", "answer"),
                                   ("no server (a port past 65535)", "127.0.0.1:70000", "127.0.0.1:70000: not a server")):
            term = Pty(["apply", "--timeout", "1", server, "skerrin"], env={"BITMASKCALC_RCON_PASSWORD": "x"})
            opened = line_shown(term.screen.display) is not None
            if opened:
                term.send(b"q")
            status, out = term.finish()
            check(f"apply's picker on {name}: said, status 2, no picker, nothing printed",
                  (status, opened, out, says in "\n".join(term.screen.display)), (2, False, "", True))
    finally:
        silent.close()


try:
    unanswered()
    latched()
    tab_order()
    examples()
    leaving()
    terminals()
    clicks()
    edits()
    gone_terminal()
    signals_after_enter()
finally:
    tmux("kill-server", check=False)
    shutil.rmtree(WORK, ignore_errors=True)
print(f"{failures} failures")
sys.exit(1 if failures else 0)
