"""The remote console test's own UDP peers, on loopback addresses only, each
ending by itself after a bounded time (300 s, or UDP_PEERS_LIFETIME seconds
for a test that runs longer). Each prints the port it listens on.

    udp_peers.py relay SERVER_PORT MODE   between the companion and a real server
    udp_peers.py fake MODE                a server that sends what no real one does
    udp_peers.py ask PORT SOURCE TEXT     one request from a source address; prints the answer's text
    udp_peers.py read PORT SOURCE PASSWORD NAME
                                          the value a server holds, in any dialect: VALUE or VALUE>LATCHED
    udp_peers.py readmany PORTS SOURCE PASSWORD NAME
                                          the same of every server whose port is a line of the file PORTS,
                                          asked all at once: PORT VALUE, one line each
    udp_peers.py transcript PORT PASSWORD the datagrams a fixed set of exchanges brings, one line each
    udp_peers.py barrier COUNT            COUNT servers (their ports on one line) that answer nothing
                                          until every one of them has been asked: a client that asks
                                          one after another never gets an answer
    udp_peers.py recorded PORT PASSWORD DIALECT FIXTURE
                                          the recorded answers of a real server of DIALECT, asked again

A relay gives every client a socket of its own towards the server, from
an address of its own (127.0.0.2, .3, ...): the server's rate limit counts
each address, so every command the test runs starts with a full allowance.
Relay modes: plain; drop (the first datagram of the answer to each request
is lost, the answer to the same request sent again gets through);
droplist:N (of the datagrams that answer a client's cvarlist, the Nth is
lost, and no other); duplicate (every answer twice); reorder (answers held back and sent late,
the later first); forge (a forged answer from another port comes first); forgehost (the same from
another address on the relay's own port).
Fake modes: slow (answers a read after a second), silent, huge (70 KB for any request), endless (prints that
never end a list), escapes (a status whose values hold terminal escapes),
latched (a variable whose new value waits for the next map), restless (a value
that changes at every read, as under another writer that never stops),
overwritten (another machine's change, made on the value before the first
set, lands just after that set's first read-back: only a read after a quiet
spell sees it), forgetful (after a set, its first read-back is answered and
every later read is lost on the way back), deaf (after a set, every read is
lost on the way back)."""
import os
import re
import select
import socket
import sys
import time

MARK = b"\xff\xff\xff\xff"
LIFETIME = float(os.environ.get("UDP_PEERS_LIFETIME") or 300)  # seconds: no peer outlives a test


def listening():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    print(sock.getsockname()[1], flush=True)
    return sock


def relay(server_port, mode):
    front = listening()
    forger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    # forgehost: from another host on the server's own port.
    forger.bind(("127.0.0.2", front.getsockname()[1]) if mode == "forgehost" else ("127.0.0.1", 0))
    upstream = {}  # client address -> socket towards the server
    client_of = {}
    held = []
    answered = set()
    asked = {}  # client -> the request it sent last
    dropped = set()  # (client, request) whose answer lost a datagram
    listed = {}  # droplist: client -> datagrams of cvarlist answers it was sent
    next_host = 2
    end = time.time() + LIFETIME
    while time.time() < end:
        readable, _, _ = select.select([front, *upstream.values()], [], [], 0.01)
        for sock in readable:
            data, sender = sock.recvfrom(65536)
            if sock is front:
                if sender not in upstream:
                    up = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    up.bind((f"127.0.0.{next_host}", 0))
                    next_host = next_host % 250 + 2
                    upstream[sender], client_of[up] = up, sender
                upstream[sender].sendto(data, ("127.0.0.1", server_port))
                if mode in ("forge", "forgehost"):
                    name = re.search(rb"^\xff{4}rcon \S+ (?:set |print )?(\w+)", data)
                    if name:
                        forger.sendto(MARK + b'print\n"' + name.group(1) + b'" is:"999^7", the default\n', sender)
                answered.discard(sender)
                asked[sender] = data
            else:
                client = client_of[sock]
                if mode == "drop" and client not in answered:
                    answered.add(client)
                    if (client, asked.get(client)) not in dropped:
                        dropped.add((client, asked.get(client)))
                        continue
                if mode.startswith("droplist:") and b" cvarlist" in asked.get(client, b""):
                    listed[client] = listed.get(client, 0) + 1
                    if listed[client] == int(mode.split(":")[1]):
                        continue
                copies = 2 if mode == "duplicate" else 1
                if mode == "reorder":
                    held.append((time.time() + 0.03, data, client))
                    continue
                for _ in range(copies):
                    front.sendto(data, client)
        if held and (len(held) > 1 or held[0][0] < time.time()):
            # The later first: what was held longest goes last.
            for _, data, client in reversed(held):
                front.sendto(data, client)
            held.clear()


def fake(mode):
    sock = listening()
    value, latched = b"0", None
    overwrites, landing = 1, None
    sets, reads_left = 0, 0  # forgetful and deaf: the reads answered since the last set
    pending = []  # (when, datagram, to): the slow one's answers
    end = time.time() + LIFETIME
    while time.time() < end:
        for due in [p for p in pending if p[0] <= time.time()]:
            sock.sendto(due[1], due[2])
            pending.remove(due)
        readable, _, _ = select.select([sock], [], [], 0.05)
        if not readable:
            continue
        data, sender = sock.recvfrom(65536)
        text = data[4:]
        if mode == "silent":
            continue
        if mode == "huge":
            for _ in range(70):
                sock.sendto(MARK + b"print\n" + b"x" * 1000, sender)
        elif mode == "endless":
            stop = min(end, time.time() + 30)
            while time.time() < stop:
                sock.sendto(MARK + b"print\n          sv_filler \"1\"\n", sender)
                time.sleep(0.01)
        elif mode == "escapes" and text.startswith(b"getstatus"):
            challenge = text.split(b" ")[-1]
            sock.sendto(MARK + b"statusResponse\n\\challenge\\" + challenge +
                        b"\\sv_hostname\\\x1b]0;owned\x07\\dmflags\\2\x1b[2J4\n", sender)
        elif mode == "restless" and text.startswith(b"rcon"):
            # Another writer that never stops: every read shows a new value.
            if not text.split(b" ")[2:3] == [b"set"]:
                value = str(int(value) + 1).encode()
                name = text.split(b" ")[-1]
                sock.sendto(MARK + b'print\n"' + name + b'" is:"' + value + b'^7", the default\n', sender)
            else:
                sock.sendto(MARK + b"print\n", sender)
        elif mode == "overwritten" and text.startswith(b"rcon"):
            words = text.split(b" ")
            if words[2:3] == [b"set"]:
                if overwrites:
                    landing = str(int(value) | 8).encode()  # the other's tick, on the value it read
                    overwrites -= 1
                value = words[4].strip(b'"')
                sock.sendto(MARK + b"print\n", sender)
            else:
                sock.sendto(MARK + b'print\n"' + words[-1] + b'" is:"' + value + b'^7", the default\n', sender)
                if landing:
                    value, landing = landing, None
        elif mode in ("forgetful", "deaf") and text.startswith(b"rcon"):
            words = text.split(b" ")
            if words[2:3] == [b"set"]:
                value = words[4].strip(b'"')
                sets, reads_left = sets + 1, 1 if mode == "forgetful" else 0
                sock.sendto(MARK + b"print\n", sender)
            elif sets == 0 or reads_left > 0:
                reads_left -= 1 if sets else 0
                sock.sendto(MARK + b'print\n"' + words[-1] + b'" is:"' + value + b'^7", the default\n', sender)
        elif mode == "slow" and text.startswith(b"rcon"):
            # Every read answered after a second: later than a try waits.
            name = text.split(b" ")[-1]
            pending.append((time.time() + 1.0, MARK + b'print\n"' + name + b'" is:"8^7", the default\n', sender))
        elif mode == "latched":
            command = re.match(rb"rcon \S+ (set (\w+) \"(\d+)\"|(?:print )?(\w+))$", text)
            if command and command.group(1).startswith(b"set "):
                latched = command.group(3)
                sock.sendto(MARK + b"print\n" + command.group(2) + b" will be changed upon restarting.\n", sender)
            elif command:
                name = command.group(4)
                answer = b'"' + name + b'" is:"' + value + b'^7", the default\n'
                if latched:
                    answer += b'latched: "' + latched + b'"\n'
                sock.sendto(MARK + b"print\n" + answer, sender)


def barrier(count):
    """Servers that answer a status only once all of them have been asked."""
    socks = []
    for _ in range(int(count)):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind(("127.0.0.1", 0))
        socks.append(sock)
    print(" ".join(str(sock.getsockname()[1]) for sock in socks), flush=True)
    asked, waiting = set(), []
    end = time.time() + LIFETIME
    while time.time() < end:
        readable, _, _ = select.select(socks, [], [], 0.05)
        for sock in readable:
            data, sender = sock.recvfrom(65536)
            text = data[4:].decode(errors="replace")
            if not text.startswith("getstatus"):
                continue
            asked.add(sock)
            challenge = text[len("getstatus"):].strip()
            waiting.append((sock, sender, MARK + b"statusResponse\n\\challenge\\" + challenge.encode() +
                            b"\\sv_hostname\\barrier\\dmflags\\8\n"))
        if len(asked) == len(socks):
            for sock, sender, datagram in waiting:
                sock.sendto(datagram, sender)
            waiting = []


def answer(port, source, text, wait=0.15):
    """Every datagram of one request's answer, until the server has been quiet a while."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((source, 0))
    for _ in range(4):
        # The originals take one console command each 500 ms, from anyone.
        time.sleep(float(os.environ.get("ASK_SPACING", "0.6")))
        sock.sendto(MARK + text.encode(), ("127.0.0.1", int(port)))
        datagrams = []
        sock.settimeout(1.0)
        try:
            while True:
                datagrams.append(sock.recvfrom(65536)[0])
                sock.settimeout(wait)
        except socket.timeout:
            pass
        if datagrams:
            return datagrams
    return []


VALUE = re.compile(r'^(?:\^9Cvar \^7|\^7"|")(\w+)(?:"? is:"| = \^9"\^7)(.*?)(?:\^7"|\^9")')
LATCHED = re.compile(r'^(?:     latched = \^9"\^7|\^7latched: "|latched: ")(.*?)(?:\^9)?"$')


def read(port, source, password, name):
    text = b"".join(d[10:] for d in answer(port, source, f"rcon {password} {name}")).decode(errors="replace")
    value = latched = None
    for line in text.split("\n"):
        if value is None and (m := VALUE.match(line)) and m.group(1).lower() == name.lower():
            value = m.group(2)
        elif value is not None and (m := LATCHED.match(line)):
            latched = m.group(1)
    if value is None:
        sys.exit(1)
    print(value + (">" + latched if latched is not None else ""))


def readmany(ports_file, source, password, name):
    """read for a fleet: each server asked once from one socket, again after
    a second of silence, up to four times."""
    ports = [int(line.split()[-1]) for line in open(ports_file) if line.strip()]
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    sock.bind((source, 0))
    values = {}
    for _ in range(4):
        time.sleep(0.6)  # the originals take one console command each 500 ms, from anyone
        for port in ports:
            if port not in values:
                sock.sendto(MARK + f"rcon {password} {name}".encode(), ("127.0.0.1", port))
        sock.settimeout(1.0)
        try:
            while len(values) < len(ports):
                datagram, (_, port) = sock.recvfrom(65536)
                for line in datagram[10:].decode(errors="replace").split("\n"):
                    if (m := VALUE.match(line)) and m.group(1).lower() == name.lower():
                        values.setdefault(port, m.group(2))
        except socket.timeout:
            pass
        if len(values) == len(ports):
            break
    for port in ports:
        print(port, values.get(port, "?"))


def transcript(port, password):
    """The same exchanges for a real server and a scripted one: equal lines, equal bytes.
    Counts in cvarlist's closing lines differ with the variables each has, and
    the map's name with the map each was started on."""
    for text in [f"rcon {password} dmflags", f"rcon {password} set dmflags 8", f"rcon {password} dmflags",
                 f"rcon {password} set g_weaponDisable 48", f"rcon {password} g_weaponDisable",
                 f"rcon {password} set g_weaponDisable 48", f"rcon {password} vk_adminControl3",
                 f"rcon {password} nosuchvariable", f"rcon {password} print nosuchvariable",
                 f"rcon {password} print dmflags", "rcon wrong-password dmflags",
                 f"rcon {password} cvarlist vk_adminControl1", f"rcon {password} set dmflags \"0\"",
                 f"rcon {password} set g_weaponDisable 0", "getinfo abc", "getinfo a\\b"]:
        for datagram in answer(port, "127.0.0.98", text):
            # The map is whatever the server was started on: its name is no dialect's.
            datagram = re.sub(rb"\\mapname\\[^\\]*", rb"\\mapname\\MAP", datagram)
            print(text.split(" ", 2)[-1], re.sub(rb"\d+ (total cvars|cvar indexes)", rb"N \1", datagram))


def recorded(port, password, dialect, fixture):
    """Each recorded answer of a real server of this dialect, asked of this
    one: ok or FAIL a line, and a status of 1 where any differs."""
    differing = 0
    for line in open(fixture, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        kind, request, want = line.rstrip("\n").split("\t")
        if kind != dialect:
            continue
        want = re.sub(r"\\(.)", lambda m: {"n": "\n", "\\": "\\"}[m.group(1)], want).encode()
        got = b"".join(d[4:] for d in answer(port, "127.0.0.97", request.replace("PW", password)))
        if got == want:
            print(f"ok: the scripted {dialect} answers {request!r} as the real one did")
        else:
            differing += 1
            print(f"FAIL: the scripted {dialect} answers {request!r}: {got!r}, the real one {want!r}")
    sys.exit(1 if differing else 0)


def ask(port, source, text):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((source, 0))
    sock.settimeout(2)
    for _ in range(3):
        sock.sendto(MARK + text.encode(), ("127.0.0.1", int(port)))
        try:
            print(sock.recvfrom(65536)[0][4:].decode(errors="replace"), end="")
            return
        except socket.timeout:
            continue
    sys.exit(1)


if __name__ == "__main__":
    kind, *arguments = sys.argv[1:]
    {"relay": lambda: relay(int(arguments[0]), arguments[1]), "fake": lambda: fake(arguments[0]),
     "readmany": lambda: readmany(*arguments),
     "ask": lambda: ask(*arguments), "read": lambda: read(*arguments),
     "transcript": lambda: transcript(*arguments), "recorded": lambda: recorded(*arguments),
     "barrier": lambda: barrier(*arguments)}[kind]()
