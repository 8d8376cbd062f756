"""Runs `PROGRAM apply SERVER dunmerle --value 2` on a pseudo-terminal,
which stands for the user's terminal, and types KEYS at once when the
password prompt shows, as a fast typist or a paste would. Prints the exit
status (killed after 20 s of asking), whether the terminal echoes again
("echo: on"), then everything the terminal showed.

    type_password.py PROGRAM SERVER KEYS     (KEYS as bytes, e.g. $'pw\\n')"""
import os
import pty
import select
import sys
import termios
import time

program, server, keys = sys.argv[1], sys.argv[2], os.fsencode(sys.argv[3])
pid, fd = pty.fork()
if pid == 0:
    os.execv(program, [program, "apply", server, "dunmerle", "--value", "2"])
seen, typed, end = b"", False, time.time() + 20
while time.time() < end:
    if not select.select([fd], [], [], 0.2)[0]:
        continue
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
    if not typed and b"password" in seen:
        os.write(fd, keys)
        typed = True
done, status = 0, 0
for _ in range(50):  # the terminal closed: the program ends at once
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    time.sleep(0.1)
if not done:  # still asking: the keys were lost
    os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
print(os.waitstatus_to_exitcode(status))
print("echo:", "on" if termios.tcgetattr(fd)[3] & termios.ECHO else "off")
print(seen.decode(errors="replace"))
