"""Many servers at once, against a model of them: seeded random fleets of
scripted servers, several fleets at once, each on its own servers and files
(several dialects, some latching, one dead, some behind relays that lose,
repeat or reorder; some without a remote console password, without a
variable, holding a value that is no value or the admin add-on; most serve
their dialect's words without its pace, a few keep it), a random servers
file each (names, groups, passwords from an entry, a file of their own, one
that others may read, one that is not there, or the environment, configs,
relative and absolute paths, the default place and --servers), and random
commands in every form (names, @GROUP, @all, lists, addresses, one server
under two spellings, --dry-run, --persist, --json, options before the
command and after it). After each command the model's predictions are held
against what happened: each server's value (read by the test's own
exchange), each config file's bytes, each line's server and each server's
lines together in the order given, what status says a server lacks, every
word on standard error (which failure each server met, in its own words,
and the summary), the exit status, one --json record each with its failure
or its findings, and nothing sent where nothing should be (nothing at all
without a password, no set where nothing changes, a wrong password once).

A helper of the test's own (a scripted server or a relay) that ends before
the run does fails the test as the harness's fault, said so: its fleet stops
there, and nothing it served is taken for the program's fault.

    fleet_model_test.py BITMASKCALC     FLEET_MODEL_SEED=N replays a run;
                                        FLEET_MODEL_SECONDS (default 60) bounds it;
                                        FLEET_MODEL_FLEETS (default 6) run at once;
                                        FLEET_MODEL_SHOW=1 prints each fleet and command."""
import json
import os
import random
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

scripts = Path(__file__).resolve().parent
sys.path.insert(0, str(scripts))
import udp_peers  # noqa: E402  (the test's own exchange)

seed = int(os.environ.get("FLEET_MODEL_SEED", random.randrange(1 << 30)))
seconds = float(os.environ.get("FLEET_MODEL_SECONDS", "60"))
fleet_count = int(os.environ.get("FLEET_MODEL_FLEETS", "6"))
show = bool(os.environ.get("FLEET_MODEL_SHOW"))
work = Path(tempfile.mkdtemp(prefix="fleet-model-"))
# One program for the whole run, whatever rebuilds it meanwhile: a copy taken as the run starts.
program = str(shutil.copy2(os.path.realpath(sys.argv[1]), work / "bitmaskcalc"))
# Every helper outlives the run: its commands, then the longest the last one may take.
lifetime = seconds + 180
print(f"seed {seed} (FLEET_MODEL_SEED={seed} replays this run)", flush=True)
output = threading.Lock()


def say(text):
    with output:
        print(text, flush=True)


def boxes(calculator):
    shown = json.loads(subprocess.run([program, "show", calculator, "--json"], capture_output=True, text=True,
                                      check=True).stdout)
    return {box["caption"]: box["value"] for box in shown["boxes"]}


CALCULATORS = {"dunmerle": ("dmflags", boxes("dunmerle")), "skerrin": ("g_weaponDisable", boxes("skerrin"))}
VARIABLES = [variable for variable, _ in CALCULATORS.values()]
LATCHING = {"maintained-new", "maintained-old", "original-new", "original-old"}  # the weapons wait for the next map
ORIGINALS = {"original-new", "original-old"}  # one console command each 500 ms, from anyone
NOT_VALUES = ["off", "-1", "1.5", "0x20", "2147483648", "12abc"]
ADDON = [f"vk_adminControl{level}=0" for level in range(1, 6)]
NEEDED = ("the remote console password is needed: set BITMASKCALC_RCON_PASSWORD, give --password-file FILE, "
          "or run it on a terminal")
REFUSED = "the server refused the remote console password (it was not sent again: servers throttle wrong ones)"
UNSET = "the server has no remote console password set (rconpassword), so it takes no remote commands"
SECONDS = "@SECONDS@"  # in a prediction: the seconds a dead server was waited for
# The password files the program cannot take, at a short path: its words show such a path whole.
short = Path(tempfile.mkdtemp(prefix="fm", dir="/tmp"))
processes, processes_lock = [], threading.Lock()


class HarnessFault(Exception):
    """A helper of the test's own ended: what it served can no longer be judged."""


class FleetStops(Exception):
    """The program left the fleet where the model can no longer follow it."""


def free_port():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    sock.close()
    return port


def pattern(text):
    return re.escape(text).replace(re.escape(SECONDS), r"(\d+\.\d)")


def readable(text):
    return text.replace(SECONDS, "N.N")


class Server:
    def __init__(self, fleet, name, dialect, password, relay, dead, paced=False, unset=False, lacks=(), addon=False,
                 not_value=None):
        rng = fleet.rng
        self.name, self.dialect, self.password, self.dead, self.relay = name, dialect, password, dead, relay
        self.paced, self.unset, self.lacks, self.addon = paced, unset, set(lacks), addon
        self.values = {variable: rng.choice([0] + list(values)) | rng.choice([0] + list(values))
                       for variable, values in ((v, b.values()) for v, b in CALCULATORS.values())}
        if not_value:
            self.values[not_value] = rng.choice(NOT_VALUES)
        # values: what it holds (the value waiting for the next map where one waits); running: what runs now.
        self.running = dict(self.values)
        self.last_console = 0.0  # the last console command it was sent, where it keeps its pace
        self.log = fleet.work / f"{name}.requests"
        self.port = free_port()
        self.address = f"127.0.0.1:{self.port}"
        if dead:
            return  # nothing answers there
        options = ["--lifetime", str(lifetime)] + ([] if paced else ["--unpaced"]) + \
            (["--no-rconpassword"] if unset else [])
        sets = [f"{v}={'' if v in self.lacks else n}" for v, n in self.values.items()] + (ADDON if addon else [])
        fleet.start(f"scripted {dialect} server of {name}",
                    [str(scripts / "dialect_server.py"), *options, dialect, str(self.port), password, *sets],
                    open(self.log, "w"))
        if relay:
            peer = fleet.start(f"{relay} relay in front of {name}",
                               [str(scripts / "udp_peers.py"), "relay", str(self.port), relay], subprocess.DEVNULL)
            front = peer.stdout.readline().strip()
            if not front.isdigit():
                raise HarnessFault(f"the {relay} relay in front of {name} never said its port")
            self.address = f"127.0.0.1:{front}"

    def requests(self):
        return self.log.read_text(errors="replace").splitlines() if self.log.exists() else []


class Fleet:
    def __init__(self, index):
        self.index = index
        self.rng = random.Random(f"{seed}/{index}")
        self.sources = random.Random(f"{seed}/{index}/sources")  # the test's own reads' addresses
        self.work = work / f"fleet{index}"
        self.work.mkdir()
        self.helpers = []
        self.commands = self.checks = self.failures = 0
        self.fault = None

    def start(self, what, arguments, log):
        process = subprocess.Popen(["/usr/bin/python3", *arguments], stdout=subprocess.PIPE, stderr=log, text=True,
                                   env={**os.environ, "UDP_PEERS_LIFETIME": str(lifetime)})
        with processes_lock:
            processes.append(process)
        self.helpers.append((what, process))
        return process

    def helpers_alive(self, when):
        """Every helper still running, else the harness's fault, not the program's."""
        for what, process in self.helpers:
            if process.poll() is not None:
                how = f"was ended by signal {-process.returncode}" if process.returncode < 0 else \
                    f"ended by itself (status {process.returncode})"
                raise HarnessFault(f"the test's own {what} (pid {process.pid}) {how} {when}")

    def check(self, name, got, want):
        self.checks += 1
        if got != want:
            self.failures += 1
            say(f"FAIL: fleet {self.index} {name}: got {got!r}, expected {want!r} (seed {seed})")
        return got == want

    def build(self):
        rng = self.rng
        # The fleet: one server of each kind at least, one dead; most without their dialect's pace.
        dialects = ["maintained-new", "maintained-old", "standin"]
        relays = [None, None, "drop", "duplicate", "reorder"]
        self.servers = []
        # In the first two fleets, one server more, in the pace of its engine: an original's, one console
        # command each 500 ms from anyone, which the program keeps to within a command (2 s a command); the
        # rest without it. (The others' limits count each address across commands, where only a pace shared
        # by the commands would keep to them, at a request a second.)
        count = rng.randint(4, 7) + (self.index < 2)
        paced = rng.randrange(3, count - 1) if self.index < 2 else None
        for i in range(count):
            name = f"{rng.choice(['ffa', 'duel', 'ctf', 'siege', 'power'])}{i}"
            dialect = dialects[i % 3] if i < 3 else rng.choice(dialects)
            if i == paced:
                dialect = sorted(ORIGINALS)[self.index]
            password = rng.choice(["shared", "own", "envpw"])
            relay = rng.choice(relays)
            if relay == "drop" and (i == paced or any(s.relay == "drop" for s in self.servers)):
                # One that loses is enough, and not in front of the pace: each loss costs a try's wait.
                relay = rng.choice([None, "duplicate", "reorder"])
            dead = i == count - 1
            trait = rng.choice([None, None, None, "unset", "lacks", "not_value", "addon"]) if not dead else None
            self.servers.append(Server(
                self, name, dialect, password, relay, dead, paced=i == paced, unset=trait == "unset",
                lacks=["g_weaponDisable"] if trait == "lacks" else [], addon=trait == "addon",
                not_value=rng.choice(VARIABLES) if trait == "not_value" else None))

        # The servers file, at the default place: names, groups, each password's source, configs.
        self.config_home = self.work / "home" / ".config"
        folder = self.config_home / "bitmaskcalc"
        folder.mkdir(parents=True)
        (self.work / "elsewhere").mkdir()
        self.groups = {server.name: rng.sample(["public", "usa", "eu"], rng.randint(0, 2)) for server in self.servers}
        # Each entry's password, or why there is none (kind "error"), or None: the environment's.
        self.source_of, self.configs = {}, {}
        lines = ["[passwords]", 'shared = "shared"', 'own = "own"', 'wrong = "not-it"', ""]
        for server in self.servers:
            lines += [f"[servers.{server.name}]", f'address = "{server.address}"']
            if self.groups[server.name]:
                lines.append("groups = [" + ", ".join(f'"{g}"' for g in self.groups[server.name]) + "]")
            kind = rng.choice(["entry", "entry", "file", "none", "wrong", "open", "missing"])
            if kind == "entry" and server.password in ("shared", "own"):
                lines.append(f'password = "{server.password}"')
                self.source_of[server.name] = ("password", server.password)
            elif kind == "wrong":
                lines.append('password = "wrong"')
                self.source_of[server.name] = ("password", "not-it")
            elif kind in ("file", "open", "missing"):
                relative = rng.random() < 0.5
                path = (folder / f"{server.name}.pw") if relative else (self.work / "elsewhere" / f"{server.name}.pw")
                if kind != "file":  # a path the messages show whole (see short)
                    relative, path = False, short / f"{self.index}-{server.name}.pw"
                ending = rng.choice([b"\n", b"\r\n"])
                if kind != "missing":
                    path.write_bytes(server.password.encode() + ending)
                    path.chmod(0o644 if kind == "open" else 0o600)
                lines.append(f'password-file = "{path.name if relative else path}"')
                self.source_of[server.name] = (
                    ("password", server.password) if kind == "file" else
                    ("error", f"the password file '{path}' may be read by others: chmod go-rwx '{path}'")
                    if kind == "open" else ("error", f"cannot read the password file '{path}'"))
            else:
                self.source_of[server.name] = None  # the environment's, or none
            if rng.random() < 0.6:
                relative = rng.random() < 0.5
                path = (folder / f"{server.name}.cfg") if relative else (self.work / "elsewhere" / f"{server.name}.cfg")
                end = rng.choice(["\n", "\r\n"])
                text = f"// {server.name}'s settings{end}"
                for variable in VARIABLES:
                    if rng.random() < 0.6:
                        value = server.values[variable] if isinstance(server.values[variable], int) else 0
                        text += f'seta {variable} "{rng.choice([value, 0])}"{end}'
                path.write_bytes(text.encode())
                self.configs[server.name] = (path, end)
                lines.append(f'config = "{path.name if relative else path}"')
            lines.append("")
        self.servers_file = folder / "servers.toml"
        self.servers_file.write_text("\n".join(lines))
        self.servers_file.chmod(0o600)
        self.cli_password_file = self.work / "cli.pw"
        self.cli_password_file.write_text("envpw\n")
        self.cli_password_file.chmod(0o600)
        self.by_name = {server.name: server for server in self.servers}
        if show:
            say("\n".join(
                f"fleet {self.index}: {s.name}: {s.dialect} {s.address} (server {s.port}) password {s.password} "
                f"relay {s.relay}{' dead' if s.dead else ''}{' paced' if s.paced else ''}"
                f"{' unset' if s.unset else ''}{' lacks ' + ','.join(s.lacks) if s.lacks else ''}"
                f"{' addon' if s.addon else ''} values {s.values} source {self.source_of[s.name]}"
                for s in self.servers))
        deadline = time.time() + 15
        for server in self.servers:  # every live one up
            while not server.dead and self.ask([(server, "dmflags", b"getstatus up")]).get((server.name, "dmflags")) \
                    is None:
                self.helpers_alive("while the fleet started")
                if time.time() > deadline:
                    raise HarnessFault(f"the test's own server of {server.name} never answered")

    def ask(self, asks):
        """Each request of asks (server, variable, datagram) from a socket of its own, all at once, straight to
        the server, again after a second of silence, up to four times: what each answered of its variable."""
        found, pending = {}, {}
        for server, variable, text in asks:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind((f"127.0.0.{self.sources.randrange(20, 250)}", 0))
            pending[sock] = (server, variable, text, [])
        try:
            for _ in range(4):
                for sock, (server, _, text, datagrams) in pending.items():
                    datagrams.clear()
                    sock.sendto(udp_peers.MARK + text, ("127.0.0.1", server.port))
                deadline = time.time() + 1.0
                while pending and time.time() < deadline:
                    readable_now, _, _ = select.select(list(pending), [], [], max(0.0, deadline - time.time()))
                    for sock in readable_now:
                        server, variable, text, datagrams = pending[sock]
                        datagrams.append(sock.recvfrom(65536)[0])
                        value = self.answered(server, variable, text, datagrams)
                        if value is not False:
                            found[(server.name, variable)] = value
                            del pending[sock]
                            sock.close()
                if not pending:
                    break
        finally:
            for sock in pending:
                sock.close()
        return found

    @staticmethod
    def answered(server, variable, text, datagrams):
        """The variable's text in a whole answer: what runs, and what it holds (the value waiting for the
        next map where one waits); None where the answer holds none, False while it is not whole yet."""
        if text.startswith(b"getstatus"):
            found = re.search(rb"\\dmflags\\([^\\\n]*)", datagrams[-1])
            return (found.group(1).decode(),) * 2 if found else None
        # An original's answer is a datagram a call, then an empty one; the others', one datagram.
        if server.dialect in ORIGINALS and datagrams[-1] != udp_peers.MARK + b"print\n":
            return False
        value = latched = None
        for line in b"".join(d[10:] for d in datagrams).decode(errors="replace").split("\n"):
            if value is None and (m := udp_peers.VALUE.match(line)) and m.group(1).lower() == variable.lower():
                value = m.group(2)
            elif value is not None and (m := udp_peers.LATCHED.match(line)):
                latched = m.group(1)
        return None if value is None else (value, latched if latched is not None else value)

    def held(self):
        """What every live server holds, read by the test's own exchange (dmflags from the status alone where
        the server takes no remote commands), one request at a time where the server keeps its pace."""
        asks = []
        for server in self.servers:
            if server.dead:
                continue
            if server.unset:
                asks.append((server, "dmflags", b"getstatus held"))
                continue
            asks += [(server, v, f"rcon {server.password} {v}".encode()) for v in VARIABLES if v not in server.lacks]
        slow = [a for a in asks if a[0].paced and not a[2].startswith(b"getstatus")]
        found = self.ask([a for a in asks if a not in slow])
        for one in slow:
            self.quiet(one[0])
            found.update(self.ask([one]))
            one[0].last_console = time.time()
        return found

    @staticmethod
    def quiet(server):
        """Once the server keeping its pace takes the next console command: 500 ms after the last, from anyone."""
        time.sleep(max(0.0, server.last_console + 0.55 - time.time()))

    def file_value(self, name, variable):
        """What the server's config sets the variable to, or None."""
        if name not in self.configs:
            return None
        found = re.findall(rf'^seta {variable} "(\d+)"', self.configs[name][0].read_bytes().decode(), re.M)
        return int(found[-1]) if found else None

    def persisted(self, name, variable, change, before):
        """The config's bytes once the same change of boxes is made in its bytes
        before the command, on the value they set (0 where they set none): the
        line that sets the variable gets the new value, or a line is added in the
        file's own line end."""
        _, end = self.configs[name]
        text = before.decode()
        found = re.findall(rf'^seta {variable} "(\d+)"', text, re.M)
        value = change(int(found[-1]) if found else 0)
        if re.search(rf'^seta {variable} "\d+"', text, re.M):
            return re.sub(rf'^(seta {variable} ")\d+(")', rf"\g<1>{value}\g<2>", text, flags=re.M).encode()
        return (text + f'seta {variable} "{value}"{end}').encode()

    def targets_of(self, words):
        """The servers the words name, in order, each once (by address), with the spelling shown."""
        chosen, seen = [], set()
        for word in words:
            for part in word.split(","):
                if part.startswith("@"):
                    named = [s for s in self.servers if part == "@all" or part[1:] in self.groups[s.name]]
                elif part in self.by_name:
                    named = [self.by_name[part]]
                else:
                    named = [s for s in self.servers if s.address == part]
                for server in named:
                    if server.address not in seen:
                        seen.add(server.address)
                        chosen.append((part if part == server.address else server.name, server))
        return chosen

    def words_for(self):
        """A random way of naming some servers: names, a group, @all, a list, an address, one twice."""
        rng = self.rng
        pick = rng.sample(self.servers, rng.randint(1, min(4, len(self.servers))))
        words = []
        for server in pick:
            words.append(server.address if rng.random() < 0.25 else server.name)
        if rng.random() < 0.3:
            words.append(rng.choice(pick).address)  # the same server again, as an address
        group = rng.choice(["@public", "@usa", "@eu", "@all", None, None])
        if group and any(group == "@all" or group[1:] in g for g in self.groups.values()):
            words.insert(rng.randrange(len(words) + 1), group)
        joined = [",".join(words)] if rng.random() < 0.5 else words
        return joined

    def predict(self, command, shown, server, password_file, env_password, variable):
        """What one server meets: its exit status, its lines on standard error,
        and its reason in the summary where it failed."""
        entry = shown == server.name  # an address names no entry
        source = None if password_file or not entry else self.source_of[server.name]
        password = "envpw" if password_file else source[1] if source and source[0] == "password" else None
        error = source[1] if source and source[0] == "error" else None
        if password is None and error is None:
            password = env_password or None  # an empty one is none
            if password is None and command == "apply":
                error = NEEDED  # and no terminal to ask on
        if error:
            self.unasked.add(server.name)
            return 2, [f"{shown}: {error}"], error
        reason = None
        if server.dead:
            reason = f"no answer from {server.address} in {SECONDS} s (is a server running there?)"
        elif command == "status" and password is None:  # the status alone, which has dmflags
            value = server.values["dmflags"]
            return (0, [], None) if isinstance(value, int) else (1, [f'{shown}: dmflags: "{value}" is not a value'],
                                                                 None)
        elif server.unset:
            reason = UNSET
        elif password != server.password:
            reason = REFUSED
        elif command == "apply" and variable in server.lacks:
            reason = f"the server does not know the variable {variable}"
        if reason:
            return 2, [f"{shown}: {reason}"], reason
        if command == "apply":
            value = server.values[variable]
            if not isinstance(value, int):
                return 1, [f'{shown}: {variable}: "{value}" is not a value: nothing sent (--value N replaces it)'], None
            return 0, [], None
        problems = [f'{shown}: {v}: "{server.values[v]}" is not a value' for v in ["g_weaponDisable", "dmflags"]
                    if v not in server.lacks and not isinstance(server.values[v], int)]
        return (1 if problems else 0), problems, None

    def run_command(self, number):
        rng = self.rng
        command = rng.choice(["apply", "apply", "status"])
        words = self.words_for()
        if command == "apply":
            words = [",".join(words)]  # apply takes one SERVER word
        chosen = self.targets_of(words)
        named = {s.name for _, s in chosen}
        # A dead server costs its whole timeout: a short one where every other server named answers well
        # within it (a status of the maintained new engine waits out the end of its list, 0.7 s); the default
        # where one loses answers (each loss costs a try's wait) or keeps its pace.
        slow = any(s.relay == "drop" or s.paced for _, s in chosen if not s.dead)
        listing = command == "status" and any(s.dialect == "maintained-new" for _, s in chosen)
        timeout = "5" if slow or not any(s.dead for _, s in chosen) else "2" if listing else "1"
        options = [["--timeout", timeout]]
        explicit = rng.random() < 0.4
        if explicit:
            options.append(["--servers", rng.choice([str(self.servers_file),
                                                     os.path.relpath(self.servers_file, self.work)])])
        use_cli_file = rng.random() < 0.2
        if use_cli_file:
            options.append(["--password-file", str(self.cli_password_file)])
        env_password = rng.choice([None, "", "envpw"])
        dry = persist = as_json = False
        change = variable = None
        if command == "apply":
            calculator = rng.choice(list(CALCULATORS))
            variable, captions = CALCULATORS[calculator]
            tick = rng.choice(list(captions))
            untick = rng.choice([None, rng.choice(list(captions))])
            if untick == tick:
                untick = None
            options.append(["--tick", tick])
            if untick:
                options.append(["--untick", untick])
            dry, persist = rng.random() < 0.2, rng.random() < 0.3
            if dry:
                options.append(["--dry-run"])
            if persist:
                options.append(["--persist"])
            change = lambda value: (value | captions[tick]) & ~(captions[untick] if untick else 0)
            positionals = [words[0], calculator]
        else:
            as_json = rng.random() < 0.4
            if as_json:
                options.append(["--json"])
            positionals = words
        # Options before the command's name and after it, in any order.
        rng.shuffle(options)
        before = [o for o in options if rng.random() < 0.3]
        after = [o for o in options if o not in before]
        argv = [program] + [w for o in before for w in o] + [command]
        # The positionals in their order, the options falling between them.
        items = [[p] for p in positionals]
        for option in after:
            items.insert(rng.randrange(len(items) + 1), option)
        argv += [w for item in items for w in item]
        # A runtime folder of the command's own, as on a machine just started: the program knows nothing yet
        # of any server's pace (and does not pace itself across commands for servers that keep none).
        runtime = self.work / f"run{number}"
        runtime.mkdir(mode=0o700)
        env = {**os.environ, "XDG_RUNTIME_DIR": str(runtime)}
        env.pop("BITMASKCALC_RCON_PASSWORD", None)
        if env_password is not None:
            env["BITMASKCALC_RCON_PASSWORD"] = env_password
        if rng.random() < 0.5:
            env["XDG_CONFIG_HOME"] = str(self.config_home)
        else:
            env.pop("XDG_CONFIG_HOME", None)
            env["HOME"] = str(self.work / "home")
        aside = None
        if explicit:  # the default place empty: only --servers can name the file
            aside = self.servers_file.rename(self.servers_file.with_suffix(".aside"))
            argv = [a.replace(str(self.servers_file), str(aside)).replace(
                os.path.relpath(self.servers_file, self.work), os.path.relpath(aside, self.work)) for a in argv]
        label = f"#{number} {' '.join(argv[1:])}"

        # The model's predictions.
        before_requests = {s.name: len(s.requests()) for s in self.servers}
        before_files = {n: p.read_bytes() for n, (p, _) in self.configs.items()}
        # A config comes with a server's entry: an address names none.
        has_config = lambda shown, server: shown == server.name and server.name in self.configs
        refused_whole = next((shown for shown, s in chosen if not has_config(shown, s)), None) if persist else None
        self.unasked = set()  # refused before anything is sent: no password to send
        predicted = {server.name: self.predict(command, shown, server, use_cli_file, env_password, variable)
                     for shown, server in chosen}
        self.helpers_alive(f"before command {label}")
        for _, server in chosen:
            if server.paced:
                self.quiet(server)  # the program knows nothing yet of our own reads
        try:
            result = subprocess.run(argv, cwd=self.work, env=env, capture_output=True, text=True, timeout=60,
                                    stdin=subprocess.DEVNULL, start_new_session=True)  # no terminal to ask on
        except subprocess.TimeoutExpired:
            self.check(f"{label}: the command ends", "still running after 60 s", "ended")
            raise FleetStops("a command that never ended leaves the servers in no state the model knows")
        self.helpers_alive(f"during command {label}: nothing of it is judged")
        for _, server in chosen:
            server.last_console = time.time()
        requests = {s.name: s.requests()[before_requests[s.name]:] for s in self.servers}
        if aside:
            aside.rename(self.servers_file)
        if show:
            say(f"fleet {self.index} {label} (environment's password {env_password!r})\n{result.stdout}{result.stderr}")
        status = {name: p[0] for name, p in predicted.items()}
        want_status = 2 if refused_whole else max(status.values())
        self.check(f"{label}: the exit status", result.returncode, want_status)

        # Every word on standard error: each server's, in the order given, then the summary; or the refusal.
        if refused_whole:
            want_err = (f"bitmaskcalc: --persist: the servers file names no config for '{refused_whole}': nothing "
                        "sent\nTry 'bitmaskcalc --help' for more information.\n")
        else:
            want_err = "".join(line + "\n" for _, server in chosen for line in predicted[server.name][1])
            if len(chosen) > 1:
                failed = [f"{shown} ({predicted[s.name][2]})" for shown, s in chosen if predicted[s.name][0] == 2]
                want_err += f"{len(chosen) - len(failed)} of {len(chosen)} servers done" + \
                    (f"; failed: {', '.join(failed)}" if failed else "") + "\n"
        if re.fullmatch(pattern(want_err), result.stderr):
            self.checks += 1
        else:
            self.check(f"{label}: every word on standard error", result.stderr, readable(want_err))

        # What was sent: nothing to a server not named, nothing at all when refused whole, nothing without a
        # password, no set where nothing changes, a wrong password once (twice where the relay lost the refusal).
        changes = {}
        if command == "apply" and not refused_whole:
            for _, server in chosen:
                if status[server.name] == 0:
                    changes[server.name] = (server.values[variable], change(server.values[variable]))
        # Refused before anything is sent: no password to send, said on the server's own line.
        unasked = self.unasked
        for server in self.servers:
            if server.dead:
                continue
            sent = requests[server.name]
            if server.name not in named or refused_whole or server.name in unasked:
                self.check(f"{label}: nothing sent to {server.name}", len(sent), 0)
                continue
            sets = sum(1 for line in sent if re.search(r"rcon \S+ set ", line))
            was, now = changes.get(server.name, (None, None))
            self.check(f"{label}: {server.name} sent a set", sets > 0, not dry and was != now)
            if predicted[server.name][2] == REFUSED and not server.paced:
                self.check(f"{label}: {server.name}'s wrong password sent once",
                           sum(1 for line in sent if "rcon " in line), 2 if server.relay == "drop" else 1)

        if command == "apply" and not refused_whole and not dry:
            for shown, server in chosen:
                if server.name in changes:
                    value = changes[server.name][1]
                    server.values[variable] = value
                    # Where the weapons wait for the next map, what runs stays as it was till then.
                    if not (server.dialect in LATCHING and variable == "g_weaponDisable"):
                        server.running[variable] = value
                    if persist:
                        before_files[server.name] = self.persisted(server.name, variable, change,
                                                                   before_files[server.name])
        # What each server holds, and each config's bytes.
        held = self.held()
        self.helpers_alive(f"while the test read what the servers hold after {label}")
        for server in self.servers:
            for name_of, value in server.values.items():
                if server.dead or name_of in server.lacks or server.unset and name_of != "dmflags":
                    continue
                got = held.get((server.name, name_of))
                if not self.check(f"{label}: {server.name} holds its {name_of}", got and got[1], str(value)) and got:
                    # Said once: the commands after it are judged on what the server holds.
                    server.running[name_of], server.values[name_of] = (
                        int(text) if text.isdigit() and int(text) <= 2147483647 else text for text in got)
        for name, (path, _) in self.configs.items():
            self.check(f"{label}: {name}'s config, byte for byte", path.read_bytes(), before_files[name])
        if refused_whole:
            return
        # Every line names its server, each server's lines together, in the order given.
        order = [shown for shown, _ in chosen]
        shown_lines = [line for line in result.stdout.split("\n") if line]
        if as_json:
            document = json.loads(result.stdout or "null")
            records = document["servers"] if len(chosen) > 1 else [document] if document else []
            self.check(f"{label}: one --json record a server, in order", [r.get("server") for r in records],
                       order if len(chosen) > 1 else [order[0]] if status[chosen[0][1].name] != 2 else [])
            for record, (shown, server) in zip(records, chosen):
                self.json_record(label, record, shown, server, predicted[server.name], use_cli_file, env_password)
        else:
            owners = []
            for line in shown_lines:
                owner = next((s for s in order if line.startswith(s + ": ")), None)
                # --dry-run --persist shows each file's change as a unified diff,
                # under the server's own line, as patch reads it.
                if owner is None and dry and persist and owners and re.match(r"(--- |\+\+\+ |@@ |[ +-])", line):
                    owner = owners[-1]
                owners.append(owner)
            self.check(f"{label}: every line names its server", None in owners, False)
            runs = [o for i, o in enumerate(owners) if i == 0 or owners[i - 1] != o]
            self.check(f"{label}: each server's lines together, in the order given", runs,
                       [s for s in order if s in owners])
        for shown, server in chosen:
            if command == "apply" and server.name in changes:
                was, now = changes[server.name]
                said = [line for line in shown_lines if line.startswith(f"{shown}: {variable} = ")]
                if was == now:
                    self.check(f"{label}: {shown}: already so, said", said[:1],
                               [f"{shown}: {variable} = {was}, already so: nothing sent"])
                elif dry:
                    self.check(f"{label}: {shown}: the change it would make, said", bool(said) and said[0].startswith(
                        f"{shown}: {variable} = {was} -> {now}: ") and said[0].endswith(
                        f'(dry run: would send set {variable} "{now}")'), True)
                else:
                    waits = server.dialect in LATCHING and variable == "g_weaponDisable" and \
                        now != server.running[variable]
                    self.check(f"{label}: {shown}: the change said", bool(said) and said[0].startswith(
                        f"{shown}: {variable} = {was} -> {now}{' (from the next map)' if waits else ''}: "), True)
            if command != "status" or status[server.name] == 2 or as_json:
                continue
            console = self.console(shown, server, use_cli_file, env_password)
            absent = [line for line in shown_lines if line.startswith(f"{shown}: ") and
                      line.endswith(": not on this server")]
            self.check(f"{label}: {shown}: what it lacks, said", absent, [] if not console else
                       ([] if server.addon else [f"{shown}: vk_adminControl1..5: not on this server"]) +
                       [f"{shown}: {v}: not on this server" for v in ["g_weaponDisable"] if v in server.lacks])
            value = server.values["dmflags"]
            line = next((l for l in shown_lines if l.startswith(f"{shown}: dmflags = ")), "")
            if not isinstance(value, int):
                self.check(f"{label}: {shown}: no dmflags line for what is no value", line, "")
                continue
            self.check(f"{label}: {shown}'s dmflags said", line[len(f"{shown}: dmflags = "):].split(":")[0], str(value))
            sets = self.file_value(server.name, "dmflags") if has_config(shown, server) else None
            if has_config(shown, server) and sets is not None and sets != value:
                self.check(f"{label}: {shown}: the drift said", line.endswith(
                    f"(the file sets {sets}: a restart brings {sets} back)"), True)
            elif has_config(shown, server) and sets is None and value != 0:
                self.check(f"{label}: {shown}: the unset value's drift said", line.endswith(
                    "(the file does not set it: a restart brings the server's default back)"), True)
            else:
                self.check(f"{label}: {shown}: no drift said", "restart" in line, False)

    def console(self, shown, server, use_cli_file, env_password):
        """Whether status has a password for the server's remote console, beside its status."""
        return bool(use_cli_file or shown == server.name and self.source_of[server.name] or env_password)

    def json_record(self, label, record, shown, server, predicted, use_cli_file, env_password):
        """A server's --json record: its failure in its own words, else what it lacks, each problem and its
        dmflags."""
        status, problems, reason = predicted
        if status == 2:
            self.check(f"{label}: {shown}'s record is its failure", sorted(record), ["failure", "server"])
            if re.fullmatch(pattern(reason), record.get("failure", "")):
                self.checks += 1
            else:
                self.check(f"{label}: {shown}'s failure, in its record", record.get("failure"), readable(reason))
            return
        findings = record.get("findings", [])
        lacks = [] if not self.console(shown, server, use_cli_file, env_password) else \
            ([] if server.addon else [f"vk_adminControl{n}" for n in range(1, 6)]) + sorted(server.lacks)
        self.check(f"{label}: {shown}'s record: what it lacks",
                   sorted(f["variable"] for f in findings if f.get("absent")), sorted(lacks))
        self.check(f"{label}: {shown}'s record: its problems",
                   [f"{shown}: {f['variable']}: {f['problem']}" for f in findings if "problem" in f], problems)
        dmflags = [f.get("value") for f in findings if f.get("variable") == "dmflags" and "problem" not in f]
        value = server.values["dmflags"]
        self.check(f"{label}: {shown}'s record: its dmflags", dmflags, [value] if isinstance(value, int) else [])

    def run(self, end):
        try:
            self.build()
            while time.time() < end:
                self.commands += 1
                checks, failures = self.checks, self.failures
                self.run_command(self.commands)
                if self.failures == failures:
                    say(f"ok: fleet {self.index} #{self.commands} ({self.checks - checks} checks)")
        except FleetStops as stop:
            say(f"fleet {self.index} stops: {stop}")
        except HarnessFault as fault:
            self.fault = str(fault)
            say(f"FAIL (the harness's fault, not the program's): fleet {self.index}: {fault}; this fleet stops "
                f"here (seed {seed})")
        except Exception:
            self.fault = "the test itself failed"
            say(f"FAIL (the test's own fault, not the program's): fleet {self.index}:\n{traceback.format_exc()}")


fleets = [Fleet(i) for i in range(fleet_count)]
started = time.time()
end = started + seconds
threads = [threading.Thread(target=fleet.run, args=(end,)) for fleet in fleets]
try:
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
finally:
    with processes_lock:
        for process in processes:
            process.kill()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(short, ignore_errors=True)
elapsed = time.time() - started
commands = sum(f.commands - (1 if f.fault and f.commands else 0) for f in fleets)
failures = sum(f.failures for f in fleets)
faults = [f for f in fleets if f.fault]
print(f"{commands} commands in {elapsed:.0f} s ({commands * 60 / elapsed:.0f} a minute) on {fleet_count} fleets at "
      f"once ({', '.join(str(f.commands) for f in fleets)}); {sum(f.checks for f in fleets)} checks; "
      f"{failures} failures of the program"
      f"{f'; {len(faults)} stopped by the harness' if faults else ''} (seed {seed})")
sys.exit(1 if failures or faults else 0)
