"""A game server's out-of-band protocol in one of the five console dialects,
driven by a table, byte for byte: reads, sets (latching the weapon and
force-power variables where the engine does), print, cvarlist, unknown
commands, refusals, the status challenge, how output is cut into datagrams
and each engine's rate limit. Listens on 127.0.0.1 only and ends by itself.

    dialect_server.py [OPTIONS] DIALECT PORT PASSWORD [NAME=VALUE ...]   (NAME= : no such variable)
    dialect_server.py [OPTIONS] --many COUNT PASSWORD [NAME=VALUE ...]

OPTIONS, before the rest:
    --unpaced          the dialect's words without its pace: no rate limit
                       at all, for a test whose case is not the pace
    --no-rconpassword  no remote console password set: every remote
                       command is answered with the dialect's words for that
                       (PASSWORD is still given, and taken by none)
    --lifetime SECONDS how long it serves before it ends by itself (600)

--many stands up COUNT servers in this one process, each on a port of its
own that the system picks, the dialects in turn, each with dmflags set to
its number (1, 2, ...), so that an answer given to the wrong server shows;
it prints "DIALECT PORT" for each once all are listening, and logs nothing:
a fleet for a test or a bench at the cost of one process.

A server starts stock: dmflags and the two disable variables, no admin
levels; vk_adminControl1=0 ... on the command line stand for the add-on.

DIALECT: maintained-new, original-new, original-old, maintained-old, standin.
Every request received is logged to standard error as one line (its bytes
escaped), so tests can count what reached the server."""
import selectors
import socket
import sys
import time

MARK = b"\xff\xff\xff\xff"
LIFETIME = 600  # seconds: no server outlives a test
OURS = ["dmflags", "g_weaponDisable", "g_forcePowerDisable"]  # every stock server has these


def q(text):
    return text


def read_new(name, var):
    value, default, latched, _ = var
    text = f'^9Cvar ^7{name} = ^9"^7{value}^9"^7'
    text += ", ^7the default" if value == default else f', ^7default = ^9"^7{default}^9"^7'
    text += "\n"
    if latched is not None:
        text += f'     latched = ^9"^7{latched}^9"\n'
    return [text]


def read_original(name, var):
    value, default, latched, _ = var
    calls = [f'"{name}" is:"{value}^7" default:"{default}^7"\n']
    if latched is not None:
        calls.append(f'latched: "{latched}"\n')
    return calls


def read_old(name, var):
    value, default, latched, _ = var
    tail = "^7(the default)" if value == default else f'^7default:"{default}^7"'
    calls = [f'^7"{name}" is:"{value}^7" {tail}\n']
    if latched is not None:
        calls.append(f'^7latched: "{latched}"\n')
    return calls


def read_standin(name, var):
    value, default, latched, _ = var
    text = f'"{name}" is:"{value}^7"' + (", the default" if value == default else f' default:"{default}^7"') + "\n"
    if latched is not None:
        text += f'latched: "{latched}"\n'
    return [text]


def row_new(name, var, flags):
    value, _, latched, _ = var
    text = f'{flags}^7 {name} = ^9"^7{value}^9"^7'
    if latched is not None:
        text += f', latched = ^9"^7{latched}^9"^7'
    return [text + "\n"]


def row_original(name, var, flags):
    return list(flags) + [f' {name} "{var[0]}"\n']


def row_old(name, var, flags):
    return ["^7" + f for f in flags] + [f'^7 {name} "{var[0]}"\n']


def row_standin(name, var, flags):
    return list(flags) + [f' {name} "{var[0]}"\n']


def set_latched_plain(name, value, var):
    return [f"{name} will be changed upon restarting.\n"]


def set_latched_old(name, value, var):
    if var[2] == value:
        return [f'^7Cvar {name} is already latched to "{value}".\n']
    if value == var[0]:
        return [f'^7Cvar {name} is no longer latched to "{var[2]}".\n'] if var[2] is not None else []
    return [f'^7{name} will be changed to "{value}" upon restarting.\n']


LATCHING = {"g_weaponDisable", "g_forcePowerDisable"}
DIALECTS = {
    "maintained-new": dict(read=read_new, row=row_new, columns=9, set_latched=set_latched_plain, latching=LATCHING,
                           print_unknown="Cvar {} does not exist.\n", unknown_command=lambda words: [],
                           bad="Bad rconpassword.\n", none="No rconpassword set.\n", cut=1007, ends=False,
                           list_end=lambda shown, total: ["\n", f"{total} total cvars\n"], sorted="letters",
                           challenge="first", challenge_limit=128, rate="address"),
    "original-new": dict(read=read_original, row=row_original, columns=7, set_latched=set_latched_plain,
                         latching=LATCHING, print_unknown=None,
                         unknown_command=lambda words: [f'broadcast: print "server: {" ".join(words)}\\n"\n'],
                         bad="Bad rconpassword.\n", none="No rconpassword set.\n", cut=None, ends=True,
                         list_end=lambda shown, total: ["\n", f"{total} total cvars\n", f"{total} cvar indexes\n"],
                         sorted=False, challenge="first", challenge_limit=None, rate="global"),
    "maintained-old": dict(read=read_old, row=row_old, columns=7, set_latched=set_latched_old, latching=LATCHING,
                           print_unknown='^7Cvar "{}" does not exist.\n', print_flags=True,
                           unknown_command=lambda words: [f'^7broadcast: print "server: {" ".join(words)}\\n"\n'],
                           bad="^7Bad rconpassword.\n", none="^7No rconpassword set.\n", cut=1023, ends=False,
                           list_end=lambda shown, total: [f"^7\n{shown} total cvars\n", f"^7{total} cvar indexes\n"]
                           if shown else [], sorted="bytes", challenge="second", challenge_limit=None, rate="kind"),
    "standin": dict(read=read_standin, row=row_standin, columns=9, set_latched=set_latched_plain, latching=set(),
                    print_unknown="Cvar {} does not exist.\n", unknown_command=lambda words: [f"unknown command: {words[0]}\n"],
                    bad="Bad rconpassword.\n", none="No rconpassword set on the server.\n", cut=1007, ends=False,
                    list_end=lambda shown, total: ["\n", f"{total} total cvars\n", f"{total} cvar indexes\n"],
                    sorted=False, challenge="first", challenge_limit=128, rate="address", info="standin"),
}
DIALECTS["original-old"] = dict(DIALECTS["original-new"], unknown_command=lambda words: [])


def words_of(line):
    """The console's words: blanks split, "..." is one word, // ends the line."""
    words, i = [], 0
    while i < len(line):
        while i < len(line) and line[i] <= " ":
            i += 1
        if line.startswith("//", i) or i >= len(line):
            break
        if line[i] == '"':
            end = line.find('"', i + 1)
            end = len(line) if end < 0 else end
            words.append(line[i + 1:end])
            i = end + 1
        else:
            start = i
            while i < len(line) and line[i] > " " and not line.startswith("//", i):
                i += 1
            words.append(line[start:i])
    return words


class Server:
    def __init__(self, dialect, port, password, sets, log=True, paced=True, rconpassword=True):
        self.d = DIALECTS[dialect]
        self.paced = paced
        self.rconpassword = rconpassword
        self.name = dialect
        self.password = password
        self.vars = {}  # name -> [value, default, latched, flags]
        for name in OURS:
            self.create(name, "0")
        for i in range(60):  # enough rows for a cvarlist of several datagrams
            self.create(f"sv_filler{i:02d}", str(i), "S" if i % 3 == 0 else " ")
        for assignment in sets:  # NAME=VALUE, or NAME= for a variable this server lacks
            name, value = assignment.split("=", 1)
            if value:
                self.create(name, value)
            else:
                self.vars.pop(name, None)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", port))
        self.port = self.sock.getsockname()[1]
        self.log = log
        self.buckets = {}
        self.kinds = {}
        self.trusted = set()
        self.last_rcon = 0.0

    def create(self, name, value, flag=" "):
        flags = [flag] + [" "] * (self.d["columns"] - 2) + ["?" if self.d["columns"] == 9 else " "]
        self.vars[name] = [value, value, None, "".join(flags)]

    def find(self, name):
        for key in self.vars:
            if key.lower() == name.lower():
                return key
        return None

    def limited(self, sender, rcon, kind=None):
        if not self.paced:
            return False
        now = time.time()
        if self.d["rate"] == "kind" and kind is not None:
            # Beside each address's own: every kind of request, from all
            # addresses together, a burst of 20 then 20 a second; an address
            # that once gave the right password passes up to 40.
            count, at = self.kinds.get(kind, (0.0, now))
            count = max(0.0, count - (now - at) * 20)
            if count >= (40 if sender[0] in self.trusted else 20):
                self.kinds[kind] = (count, now)
                return True
            self.kinds[kind] = (count + 1, now)
        if self.d["rate"] == "global":
            if not rcon:
                return False
            if now - self.last_rcon < 0.5:
                return True
            self.last_rcon = now
            return False
        count, at = self.buckets.get(sender[0], (0, now))
        expired = int((now - at) / 1.0)
        count, at = (max(0, count - expired), at + expired) if expired <= count else (0, now)
        if count >= 10:
            self.buckets[sender[0]] = (count, at)
            return True
        self.buckets[sender[0]] = (count + 1, at)
        return False

    def send(self, sender, calls):
        if self.d["cut"] is None:
            for call in calls:
                self.sock.sendto(MARK + b"print\n" + call.encode(), sender)
            self.sock.sendto(MARK + b"print\n", sender)
            return
        buffer = ""
        for call in calls:
            if len(buffer) + len(call) > self.d["cut"]:
                self.sock.sendto(MARK + b"print\n" + buffer.encode(), sender)
                buffer = ""
            buffer += call
        self.sock.sendto(MARK + b"print\n" + buffer.encode(), sender)

    def command(self, words):
        d = self.d
        first = words[0] if words else ""
        if first.lower() == "set" and len(words) >= 3 and words[1].lower() == "rconpassword":
            self.password = words[2]
            return []
        if first.lower() == "set" and len(words) >= 3:
            key = self.find(words[1])
            if key is None:
                self.create(words[1], words[2])
                return []
            var = self.vars[key]
            if key in d["latching"]:
                if d["set_latched"] is set_latched_plain:
                    if var[2] is not None and words[2] == var[0]:
                        var[2] = None  # back to the running value: nothing waits any more
                        return []
                    if words[2] == (var[0] if var[2] is None else var[2]):
                        return []  # already so, or already waiting
                calls = d["set_latched"](key, words[2], var)
                var[2] = None if (self.name == "maintained-old" and words[2] == var[0]) else words[2]
                return calls
            var[0] = words[2]
            return []
        if first.lower() == "map_restart":
            for var in self.vars.values():
                if var[2] is not None:
                    var[0], var[2] = var[2], None
            return ["------- Server Initialization -------\n", "Server: test\n"]
        if first.lower() == "print" and d["print_unknown"] is not None and len(words) >= 2:
            key = self.find(words[1])
            if key is None:
                return [d["print_unknown"].format(words[1])]
            calls = d["read"](key, self.vars[key])
            if d.get("print_flags"):
                # Each variable's own flags, as the real server names them.
                flags = ("ARCHIVE, LATCH, SERVERINFO" if key in d["latching"] else
                         "ARCHIVE, SERVERINFO" if key == "dmflags" else "none")
                calls.append(f"^7Flags: {flags}\n")
            return calls
        if first.lower() == "cvarlist":
            names = [n for n in self.vars if len(words) < 2 or n.lower().startswith(words[1].rstrip("*").lower())]
            if d["sorted"] == "letters":
                names.sort(key=str.lower)
            elif d["sorted"] == "bytes":
                names.sort()
            calls = []
            for name in names:
                calls += d["row"](name, self.vars[name], self.vars[name][3])
            return calls + d["list_end"](len(names), len(self.vars))
        key = self.find(first)
        if key is not None and len(words) == 1:
            return d["read"](key, self.vars[key])
        return d["unknown_command"](words) if words else []

    def status(self, sender, challenge):
        d = self.d
        if d["challenge_limit"] and len(challenge) > d["challenge_limit"]:
            return
        echo = challenge and not any(c in challenge for c in '\\;"')
        keys = [("sv_hostname", "test server"), ("dmflags", self.vars["dmflags"][0])]
        if d["challenge"] == "second":
            # After the version; left out once the info string would reach 1024 bytes.
            head = [("version", "scripted 1.0 linux-x86_64"), ("scripted", "1")]
            keys = head[1:] + [("gamename", "scripted-game")] + keys
            info = "\\version\\" + head[0][1]
            pair = f"\\challenge\\{challenge}"
            if echo and len(info + pair + "".join(f"\\{k}\\{v}" for k, v in keys)) < 1024:
                info += pair
        else:
            info = f"\\challenge\\{challenge}" if echo else ""
        info += "".join(f"\\{k}\\{v}" for k, v in keys)
        self.sock.sendto(MARK + b"statusResponse\n" + info.encode() + b"\n", sender)

    def info(self, sender, challenge):
        """getinfo: each key set goes in front of those before it, so the
        challenge, set first, comes last."""
        if self.d["challenge_limit"] and len(challenge) > self.d["challenge_limit"]:
            return
        if self.d.get("info") == "standin":
            keys = [("challenge", challenge), ("gamename", "Quake3Arena"), ("protocol", "71"),
                    ("hostname", "noname"), ("mapname", "oa_dm1"), ("clients", "0"), ("g_humanplayers", "0"),
                    ("sv_maxclients", "8"), ("gametype", "0"), ("pure", "1"), ("g_needpass", "0"),
                    ("voip", "opus")]
        elif self.name == "maintained-new":
            keys = [("challenge", challenge), ("protocol", "26"), ("hostname", "test server"), ("mapname", "test"),
                    ("clients", "0"), ("g_humanplayers", "0"), ("sv_maxclients", "8"), ("gametype", "0"),
                    ("needpass", "0"), ("truejedi", "0"), ("wdisable", "0"), ("fdisable", "0"), ("autodemo", "0")]
        elif self.name == "maintained-old":
            keys = [("challenge", challenge), ("protocol", "16"), ("hostname", "test server"), ("mapname", "test"),
                    ("clients", "0"), ("sv_maxclients", "8"), ("gametype", "0"), ("needpass", "0"),
                    ("truejedi", "0"), ("wdisable", "0"), ("fdisable", "0"), ("sv_allowAnonymous", "0")]
        else:
            keys = [("challenge", challenge), ("protocol", "26"), ("hostname", "test server"),
                    ("mapname", "test_map"), ("clients", "0"), ("sv_maxclients", "8"), ("gametype", "0"),
                    ("needpass", "0")]
        # An empty challenge is no key at all, as the engines set info keys.
        if not challenge or any(c in challenge for c in '\\;"'):
            keys = keys[1:]
        text = "".join(f"\\{k}\\{v}" for k, v in reversed(keys))
        self.sock.sendto(MARK + b"infoResponse\n" + text.encode(), sender)

    def serve(self, lifetime=None):
        end = time.time() + (lifetime or LIFETIME)
        self.sock.settimeout(0.5)
        while time.time() < end:
            try:
                data, sender = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            self.handle(data, sender)

    def handle(self, data, sender):
        if self.log:
            print(repr(data), file=sys.stderr, flush=True)
        if not data.startswith(MARK):
            return
        line = data[4:1024 + 4].split(b"\n")[0].decode("latin-1").replace("%", ".")
        for kind, answer in (("getstatus", self.status), ("getinfo", self.info)):
            if line.startswith(kind) and line[len(kind):len(kind) + 1] in ("", " "):
                if not self.limited(sender, False, kind):
                    answer(sender, line[len(kind):].strip())
                break
        words = words_of(line)
        if not words or words[0].lower() != "rcon" or (words[0] != "rcon" and self.name != "maintained-old"):
            return
        if self.limited(sender, True, "rcon"):
            return
        if not self.rconpassword:  # the engines say so before they look at the password given
            self.send(sender, [self.d["none"]])
            return
        if len(words) < 2 or words[1] != self.password:
            self.send(sender, [self.d["bad"]])
            return
        self.trusted.add(sender[0])
        # The command is the line after the password, as the console reads it.
        rest = line[line.index(words[1], 4) + len(words[1]):]
        if rest.startswith('"'):  # a quoted password: the command starts after its closing quote
            rest = rest[1:]
        self.send(sender, self.command(words_of(rest)))


def serve_many(count, password, sets, lifetime=None, **options):
    """COUNT servers on one event loop: each socket is read as it has datagrams."""
    names = ["maintained-new", "maintained-old", "original-new", "original-old", "standin"]
    servers = [Server(names[i % len(names)], 0, password, [f"dmflags={i + 1}"] + sets, log=False, **options)
               for i in range(count)]
    choose = selectors.DefaultSelector()
    for server in servers:
        server.sock.setblocking(False)
        choose.register(server.sock, selectors.EVENT_READ, server)
    print("".join(f"{server.name} {server.port}\n" for server in servers), end="", flush=True)
    end = time.time() + (lifetime or LIFETIME)
    while time.time() < end:
        for key, _ in choose.select(0.5):
            server = key.data
            while True:
                try:
                    data, sender = server.sock.recvfrom(65536)
                except BlockingIOError:
                    break
                server.handle(data, sender)


if __name__ == "__main__":
    arguments, options, lifetime = sys.argv[1:], {}, None
    while arguments and arguments[0] in ("--unpaced", "--no-rconpassword", "--lifetime"):
        option = arguments.pop(0)
        if option == "--lifetime":
            lifetime = float(arguments.pop(0))
        else:
            options["paced" if option == "--unpaced" else "rconpassword"] = False
    if arguments[0] == "--many":
        count, password, *sets = arguments[1:]
        serve_many(int(count), password, sets, lifetime, **options)
    else:
        dialect, port, password, *sets = arguments
        Server(dialect, int(port), password, sets, **options).serve(lifetime)
