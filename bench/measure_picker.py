#!/usr/bin/env python3
"""The picker's speed as a user over SSH feels it, on a pseudo-terminal of
80x24 read by pyte: from exec to the first full screen (the line along the
bottom drawn), beside bitmaskcalc encode's start-up (from exec to its line
on the same kind of terminal), the two alternating, medians; and the bytes written to the terminal for one Space
and one Tab, which cross the network on every key.
    bench/measure_picker.py [BUILD_DIR]     RUNS=21 by default"""
import os
import pathlib
import subprocess
import pty
import select
import statistics
import struct
import sys
import fcntl
import termios
import time

import pyte

# Any calculator would do: the one timed, and a caption of it, are this bench's data.
TIMED, CAPTION = "skerrin", "blaster"

build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
program = os.path.realpath(os.path.join(build, "cli", "bitmaskcalc"))
runs = int(os.environ.get("RUNS", "21"))
environment = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8"}


def line_drawn(screen):
    return any(row.lstrip().startswith("set ") for row in screen.display)


def read_until(fd, stream, done, timeout=5.0, quiet=None):
    """Feeds the screen until done() holds (or, with quiet, no byte came for
    that long); the bytes read."""
    count = 0
    end = time.monotonic() + timeout
    while time.monotonic() < end and not (done and done()):
        ready, _, _ = select.select([fd], [], [], quiet if quiet else 0.05)
        if not ready:
            if quiet:
                break
            continue
        data = os.read(fd, 65536)
        count += len(data)
        stream.feed(data)
    return count


def on_pty(arguments, quiet_stdout):
    """The program on a fresh pseudo-terminal; the time until a line that
    starts with "set " shows on its screen."""
    screen = pyte.Screen(80, 24)
    stream = pyte.ByteStream(screen)
    started = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        if quiet_stdout:
            os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        os.execve(program, [program, *arguments], environment)
    read_until(fd, stream, lambda: line_drawn(screen))
    return pid, fd, screen, stream, time.perf_counter() - started


def open_picker(name):
    return on_pty(["pick", name], True)


def close_picker(pid, fd):
    os.write(fd, b"q")
    os.waitpid(pid, 0)
    os.close(fd)


def encode_run():
    """encode's line on the same kind of terminal, read the same way."""
    pid, fd, _, _, seconds = on_pty(["encode", TIMED, CAPTION], False)
    os.waitpid(pid, 0)
    os.close(fd)
    return seconds


picker, encode = [], []
for _ in range(runs):
    encode.append(encode_run())
    pid, fd, _, _, seconds = open_picker(TIMED)
    picker.append(seconds)
    close_picker(pid, fd)
p, e = statistics.median(picker), statistics.median(encode)
print(f"exec to the first full screen ({TIMED}): {p * 1000:.1f} ms; encode's line {e * 1000:.1f} ms; "
      f"{p / e:.2f}x (medians of {runs})")

print(f"{'calculator':<10} {'Space':>6} {'Tab':>5}  bytes written to the terminal for one key (the most of 5 Spaces)")
for name in subprocess.run([str(pathlib.Path(__file__).resolve().parent.parent / "scripts/calculators")],
                            capture_output=True, text=True, check=True).stdout.split():
    pid, fd, screen, stream, _ = open_picker(name)
    read_until(fd, stream, None, quiet=0.3)  # anything after the line
    space_bytes = []
    for _ in range(5):
        os.write(fd, b" ")
        space_bytes.append(read_until(fd, stream, None, quiet=0.3))
    os.write(fd, b"\t")
    tab = read_until(fd, stream, None, quiet=0.3)
    close_picker(pid, fd)
    print(f"{name:<10} {max(space_bytes):>6} {tab:>5}")
