"""Many servers at once, against a model of them: a seeded random fleet of
scripted servers (several dialects, some latching, one dead, some behind
relays that lose, repeat or reorder), a random servers file (names, groups,
passwords from an entry, a file of their own or the environment, configs,
relative and absolute paths, the default place and --servers), and random
commands in every form (names, @GROUP, @all, lists, addresses, one server
under two spellings, --dry-run, --persist, --json, options before the command
and after it). After each command the model's predictions are held against
what happened: each server's value (read by the test's own exchange), each
config file's bytes, each line's server and each server's lines together in
the order given, the summary and the exit status, one --json record each,
and nothing sent where nothing should be.

    fleet_model_test.py BITMASKCALC     FLEET_MODEL_SEED=N replays a run;
                                        FLEET_MODEL_SECONDS (default 60) bounds it."""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

scripts = Path(__file__).resolve().parent
sys.path.insert(0, str(scripts))
os.environ["ASK_SPACING"] = "0"
import udp_peers  # noqa: E402  (the test's own exchange)

program = os.path.realpath(sys.argv[1])
seed = int(os.environ.get("FLEET_MODEL_SEED", random.randrange(1 << 30)))
seconds = float(os.environ.get("FLEET_MODEL_SECONDS", "60"))
print(f"seed {seed} (FLEET_MODEL_SEED={seed} replays this run)", flush=True)
rng = random.Random(seed)
failures = 0


def check(name, got, want):
    global failures
    if got == want:
        print(f"ok: {name}", flush=True)
    else:
        failures += 1
        print(f"FAIL: {name}: got {got!r}, expected {want!r} (seed {seed})", flush=True)


def boxes(calculator):
    shown = json.loads(subprocess.run([program, "show", calculator, "--json"], capture_output=True, text=True,
                                      check=True).stdout)
    return {box["caption"]: box["value"] for box in shown["boxes"]}


CALCULATORS = {"dunmerle": ("dmflags", boxes("dunmerle")), "skerrin": ("g_weaponDisable", boxes("skerrin"))}
LATCHING = {"maintained-new", "maintained-old"}  # the weapons wait for the next map there
work = Path(tempfile.mkdtemp(prefix="fleet-model-"))
processes = []


def free_port():
    import socket
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    sock.close()
    return port


def start(arguments, log):
    process = subprocess.Popen(["/usr/bin/python3", *arguments], stdout=subprocess.PIPE, stderr=log, text=True)
    processes.append(process)
    return process


class Server:
    def __init__(self, name, dialect, password, relay, dead):
        self.name, self.dialect, self.password, self.dead, self.relay = name, dialect, password, dead, relay
        self.values = {variable: rng.choice([0] + list(values)) | rng.choice([0] + list(values))
                       for variable, values in ((v, b.values()) for v, b in CALCULATORS.values())}
        self.log = work / f"{name}.requests"
        if dead:
            self.port = free_port()  # nothing answers there
            self.address = f"127.0.0.1:{self.port}"
            return
        self.port = free_port()
        start([str(scripts / "dialect_server.py"), dialect, str(self.port), password,
               *(f"{v}={n}" for v, n in self.values.items())], open(self.log, "w"))
        front = self.port
        if relay:
            peer = start([str(scripts / "udp_peers.py"), "relay", str(self.port), relay], subprocess.DEVNULL)
            front = int(peer.stdout.readline())
        self.address = f"127.0.0.1:{front}"

    def requests(self):
        return self.log.read_text().count("\n") if self.log.exists() else 0

    def held(self, variable):
        """What the server holds, the value waiting for the next map where one waits."""
        source = f"127.0.0.{rng.randrange(20, 250)}"
        text = b"".join(d[10:] for d in udp_peers.answer(self.port, source, f"rcon {self.password} {variable}"))
        value = latched = None
        for line in text.decode(errors="replace").split("\n"):
            if value is None and (m := udp_peers.VALUE.match(line)) and m.group(1).lower() == variable.lower():
                value = m.group(2)
            elif value is not None and (m := udp_peers.LATCHED.match(line)):
                latched = m.group(1)
        return int(latched if latched is not None else value) if value is not None else None


# The fleet: one server of each kind at least, one dead.
dialects = ["maintained-new", "maintained-old", "standin"]
relays = [None, None, "drop", "duplicate", "reorder"]
servers = []
count = rng.randint(4, 7)
for i in range(count):
    name = f"{rng.choice(['ffa', 'duel', 'ctf', 'siege', 'power'])}{i}"
    servers.append(Server(name, dialects[i % 3] if i < 3 else rng.choice(dialects), rng.choice(["shared", "own", "envpw"]),
                          rng.choice(relays), dead=(i == count - 1)))

# The servers file, at the default place: names, groups, each password's source, configs.
config_home = work / "home" / ".config"
folder = config_home / "bitmaskcalc"
folder.mkdir(parents=True)
(work / "elsewhere").mkdir()
groups = {server.name: rng.sample(["public", "usa", "eu"], rng.randint(0, 2)) for server in servers}
source_of, configs = {}, {}
lines = ["[passwords]", 'shared = "shared"', 'own = "own"', 'wrong = "not-it"', ""]
for server in servers:
    lines += [f"[servers.{server.name}]", f'address = "{server.address}"']
    if groups[server.name]:
        lines.append("groups = [" + ", ".join(f'"{g}"' for g in groups[server.name]) + "]")
    kind = rng.choice(["entry", "entry", "file", "none", "wrong"])
    if kind == "entry" and server.password in ("shared", "own"):
        lines.append(f'password = "{server.password}"')
        source_of[server.name] = server.password
    elif kind == "wrong":
        lines.append('password = "wrong"')
        source_of[server.name] = "not-it"
    elif kind == "file":
        relative = rng.random() < 0.5
        path = (folder / f"{server.name}.pw") if relative else (work / "elsewhere" / f"{server.name}.pw")
        path.write_bytes(server.password.encode() + rng.choice([b"\n", b"\r\n"]))
        path.chmod(0o600)
        lines.append(f'password-file = "{path.name if relative else path}"')
        source_of[server.name] = server.password
    else:
        source_of[server.name] = None  # the environment's, or none
    if rng.random() < 0.6:
        relative = rng.random() < 0.5
        path = (folder / f"{server.name}.cfg") if relative else (work / "elsewhere" / f"{server.name}.cfg")
        end = rng.choice(["\n", "\r\n"])
        text = f"// {server.name}'s settings{end}"
        for variable in ("dmflags", "g_weaponDisable"):
            if rng.random() < 0.6:
                text += f'seta {variable} "{rng.choice([server.values[variable], 0])}"{end}'
        path.write_bytes(text.encode())
        configs[server.name] = (path, end)
        lines.append(f'config = "{path.name if relative else path}"')
    lines.append("")
servers_file = folder / "servers.toml"
servers_file.write_text("\n".join(lines))
if os.environ.get("FLEET_MODEL_SHOW"):
    for server in servers:
        print(f"{server.name}: {server.dialect} {server.address} (server {server.port}) password {server.password} "
              f"relay {server.relay} {'dead' if server.dead else ''} source {source_of[server.name]}")
servers_file.chmod(0o600)
cli_password_file = work / "cli.pw"
cli_password_file.write_text("envpw\n")
cli_password_file.chmod(0o600)

by_name = {server.name: server for server in servers}
deadline = time.time() + 15
for server in servers:  # every live one up
    while not server.dead and server.held("dmflags") is None and time.time() < deadline:
        time.sleep(0.1)


def file_value(name, variable):
    """What the server's config sets the variable to, or None."""
    if name not in configs:
        return None
    found = re.findall(rf'^seta {variable} "(\d+)"', configs[name][0].read_bytes().decode(), re.M)
    return int(found[-1]) if found else None


def persisted(name, variable, change, before):
    """The config's bytes once the same change of boxes is made in its bytes
    before the command, on the value they set (0 where they set none): the
    line that sets the variable gets the new value, or a line is added in the
    file's own line end."""
    _, end = configs[name]
    text = before.decode()
    found = re.findall(rf'^seta {variable} "(\d+)"', text, re.M)
    value = change(int(found[-1]) if found else 0)
    if re.search(rf'^seta {variable} "\d+"', text, re.M):
        return re.sub(rf'^(seta {variable} ")\d+(")', rf"\g<1>{value}\g<2>", text, flags=re.M).encode()
    return (text + f'seta {variable} "{value}"{end}').encode()


def targets_of(words):
    """The servers the words name, in order, each once (by address), with the spelling shown."""
    chosen, seen = [], set()
    for word in words:
        for part in word.split(","):
            if part.startswith("@"):
                named = [s for s in servers if part == "@all" or part[1:] in groups[s.name]]
            elif part in by_name:
                named = [by_name[part]]
            else:
                named = [s for s in servers if s.address == part]
            for server in named:
                if server.address not in seen:
                    seen.add(server.address)
                    chosen.append((part if part == server.address else server.name, server))
    return chosen


def words_for():
    """A random way of naming some servers: names, a group, @all, a list, an address, one twice."""
    pick = rng.sample(servers, rng.randint(1, min(4, len(servers))))
    words = []
    for server in pick:
        words.append(server.address if rng.random() < 0.25 else server.name)
    if rng.random() < 0.3:
        words.append(rng.choice(pick).address)  # the same server again, as an address
    group = rng.choice(["@public", "@usa", "@eu", "@all", None, None])
    if group and any(group == "@all" or group[1:] in g for g in groups.values()):
        words.insert(rng.randrange(len(words) + 1), group)
    joined = [",".join(words)] if rng.random() < 0.5 else words
    return joined


def run_command(number):
    command = rng.choice(["apply", "apply", "status"])
    words = words_for()
    if command == "apply":
        words = [",".join(words)]  # apply takes one SERVER word
    chosen = targets_of(words)
    # The default wait: a relay that loses the first answer to each request costs 0.7 s a request.
    options = [["--timeout", "5"]]
    explicit = rng.random() < 0.4
    if explicit:
        options.append(["--servers", rng.choice([str(servers_file), os.path.relpath(servers_file, work)])])
    use_cli_file = rng.random() < 0.2
    if use_cli_file:
        options.append(["--password-file", str(cli_password_file)])
    env_password = rng.choice([None, "envpw"])
    dry = persist = as_json = False
    change = None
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
    env = {**os.environ, "XDG_RUNTIME_DIR": str(work / f"run{number}")}
    (work / f"run{number}").mkdir(mode=0o700)
    env.pop("BITMASKCALC_RCON_PASSWORD", None)
    if env_password:
        env["BITMASKCALC_RCON_PASSWORD"] = env_password
    if rng.random() < 0.5:
        env["XDG_CONFIG_HOME"] = str(config_home)
    else:
        env.pop("XDG_CONFIG_HOME", None)
        env["HOME"] = str(work / "home")
    aside = None
    if explicit:  # the default place empty: only --servers can name the file
        aside = servers_file.rename(servers_file.with_suffix(".aside"))
        argv = [a.replace(str(servers_file), str(aside)).replace(os.path.relpath(servers_file, work),
                                                                   os.path.relpath(aside, work)) for a in argv]
    label = f"#{number} {' '.join(argv[1:])}"

    # The model's predictions.
    before_requests = {s.name: s.requests() for s in servers}
    before_files = {n: p.read_bytes() for n, (p, _) in configs.items()}
    outcome = {}
    # A config comes with a server's entry: an address names none.
    has_config = lambda shown, server: shown == server.name and server.name in configs
    refused_whole = persist and any(not has_config(shown, s) for shown, s in chosen)
    for shown, server in chosen:
        # --password-file, else the entry's (a name has one, an address none), else the environment.
        entry = shown == server.name
        password = "envpw" if use_cli_file else (source_of[server.name] if entry else None)
        if password is None:
            password = env_password
        if server.dead:
            outcome[server.name] = 2
        elif password is None:
            outcome[server.name] = 0 if command == "status" else 2
        elif password != server.password:
            outcome[server.name] = 2
        else:
            outcome[server.name] = 0
    result = subprocess.run(argv, cwd=work, env=env, capture_output=True, text=True, timeout=60)
    after_requests = {s.name: s.requests() for s in servers}
    if aside:
        aside.rename(servers_file)
    if os.environ.get("FLEET_MODEL_SHOW"):
        print(f"{label} (environment's password {env_password})\n{result.stdout}{result.stderr}", flush=True)
    want_status = 2 if refused_whole else max(outcome.values())
    check(f"{label}: the exit status", result.returncode, want_status)

    changed = set()
    if command == "apply" and not refused_whole and not dry:
        for shown, server in chosen:
            if outcome[server.name] == 0:
                server.values[variable] = change(server.values[variable])
                changed.add(server.name)
                if persist:
                    before_files[server.name] = persisted(server.name, variable, change, before_files[server.name])
    # What each server holds, and each config's bytes.
    for server in servers:
        if server.dead:
            continue
        for name_of, value in server.values.items():
            held = server.held(name_of)
            check(f"{label}: {server.name} holds its {name_of}", held, value)
    for name, (path, _) in configs.items():
        check(f"{label}: {name}'s config, byte for byte", path.read_bytes(), before_files[name])
    # Nothing sent to a server the command did not name; nothing at all when refused whole.
    named = {s.name for _, s in chosen}
    for server in servers:
        if server.dead or (server.name in named and not refused_whole):
            continue
        check(f"{label}: nothing sent to {server.name}", after_requests[server.name] - before_requests[server.name], 0)
    if refused_whole:
        return
    # Every line names its server, each server's lines together, in the order given.
    order = [shown for shown, _ in chosen]
    if as_json:
        document = json.loads(result.stdout or "null")
        records = document["servers"] if len(chosen) > 1 else [document] if document else []
        check(f"{label}: one --json record a server, in order",
              [r.get("server") for r in records], order if len(chosen) > 1 else
              [order[0]] if outcome[chosen[0][1].name] == 0 else [])
    else:
        shown_lines = [line for line in result.stdout.split("\n") if line]
        owners = []
        for line in shown_lines:
            owner = next((s for s in order if line.startswith(s + ": ")), None)
            # --dry-run --persist shows each file's change as a unified diff,
            # under the server's own line, as patch reads it.
            if owner is None and dry and persist and owners and re.match(r"(--- |\+\+\+ |@@ |[ +-])", line):
                owner = owners[-1]
            owners.append(owner)
        check(f"{label}: every line names its server", None in owners, False)
        runs = [o for i, o in enumerate(owners) if i == 0 or owners[i - 1] != o]
        check(f"{label}: each server's lines together, in the order given", runs,
              [s for s in order if s in owners])
        if command == "status":
            for shown, server in chosen:
                if outcome[server.name] != 0:
                    continue
                line = next((l for l in shown_lines if l.startswith(f"{shown}: dmflags = ")), "")
                value = server.values["dmflags"]
                check(f"{label}: {shown}'s dmflags said", line[len(f"{shown}: dmflags = "):].split(":")[0], str(value))
                sets = file_value(server.name, "dmflags") if has_config(shown, server) else None
                if has_config(shown, server) and sets is not None and sets != value:
                    check(f"{label}: {shown}: the drift said", line.endswith(
                        f"(the file sets {sets}: a restart brings {sets} back)"), True)
                elif has_config(shown, server) and sets is None and value != 0:
                    check(f"{label}: {shown}: the unset value's drift said", line.endswith(
                        "(the file does not set it: a restart brings the server's default back)"), True)
                else:
                    check(f"{label}: {shown}: no drift said", "restart" in line, False)
    # The summary: how many were done, and which failed, in order.
    if len(chosen) > 1:
        last = result.stderr.rstrip("\n").split("\n")[-1]
        failed = [shown for shown, s in chosen if outcome[s.name] != 0]
        check(f"{label}: the summary's count", last.split(";")[0], f"{len(chosen) - len(failed)} of {len(chosen)} servers done")
        named_failed = re.findall(r"(?:failed: |, )([^\s(,]+) \(", last)
        check(f"{label}: the summary names the failed, in order", [n for n in named_failed if n in order], failed)


number = 0
end = time.time() + seconds
try:
    while time.time() < end:
        number += 1
        run_command(number)
finally:
    for process in processes:
        process.kill()
    shutil.rmtree(work, ignore_errors=True)
print(f"{number} commands; {failures} failures (seed {seed})")
sys.exit(1 if failures else 0)
