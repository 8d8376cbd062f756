"""The page of `bitmaskcalc serve` as an admin meets it, in three engines
(Chromium, WebKitGTK, Firefox ESR, all Debian's), driven by real clicks and
keys. For each engine a fleet of its own: scripted servers of every dialect,
one address where nothing answers, a servers file (passwords in
passwords.toml and a password file beside it, one server with none), and
`bitmaskcalc serve` on a free loopback port. Every check reads what the
page shows, or what a server holds by the test's own exchange, or a file's
bytes, or what reached a server.

    serve_test.py WORK SOURCE_DIR BITMASKCALC [AXE_JS]

WEB_ENGINES (default "chromium webkit firefox") picks engines;
FIREFOX_NODE_PREFIX is where puppeteer-core is installed. Prints
"ok: ..." or "FAIL: ..." a line; exits 1 on any failure."""
import http.client
import http.server
import json
import os
import re
import socket
import subprocess
import sys
import threading
import time

import engines

work, source, bitmaskcalc = sys.argv[1:4]
axe = sys.argv[4] if len(sys.argv) > 4 else None
wanted = os.environ.get("WEB_ENGINES", "chromium webkit firefox").split()
scripts = f"{source}/tests/scripts"
failures = 0
TIMEOUT = 6  # serve's --timeout: what the address where nothing answers costs


def check(name, got, want):
    global failures
    if got == want:
        print(f"ok: {name}", flush=True)
    else:
        failures += 1
        print(f"FAIL: {name}: got {got!r}, expected {want!r}", flush=True)


def fail(name, why):
    global failures
    failures += 1
    print(f"FAIL: {name}: {why}", flush=True)


# The fleet: name, dialect (None: the address where nothing answers), its
# password and where the program finds it, its groups, its config's bytes,
# what it holds at the start. ffa alone has the admin add-on.
ADDON = [f"vk_adminControl{n}=0" for n in range(1, 6)]
FLEET = [
    ("ffa", "maintained-new", "Community-Pw-1", "community", ["public", "eu"],
     b'// the FFA server\nseta dmflags "8"     // no fall damage\n', ["dmflags=8"] + ADDON),
    ("down", None, "Community-Pw-1", "community", ["public"], None, []),
    ("duel", "original-new", "Duel-Pw-2", "file", ["public"], None, []),
    ("ctf", "maintained-old", "Ctf-Pw-3", "ctf", ["public", "eu"], b'set dmflags "8"\r\n// the CTF server\r\n', []),
    ("old", "original-old", "Community-Pw-1", "community", ["classic"], None, []),
    ("lone", "standin", "Lone-Pw-4", None, [], None, []),
]
PASSWORDS = {name: password for name, _, password, *_ in FLEET}
WRONG = "Wrong-Pw-0"  # typed into the page first, for the server without one
SECRETS = sorted(set(PASSWORDS.values()) | {WRONG})


class Fleet:
    """The scripted servers, the files and `bitmaskcalc serve`, in a folder of their own."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(f"{folder}/config/bitmaskcalc", exist_ok=True)
        self.port, self.processes, self.logs, self.seen = {}, [], {}, {}
        self.silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)  # bound, never read: nothing answers
        self.silent.bind(("127.0.0.1", 0))
        toml = "# The test's servers.\n"
        for name, dialect, password, where, groups, config, sets in FLEET:
            if dialect:
                probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                probe.bind(("127.0.0.1", 0))
                self.port[name] = probe.getsockname()[1]
                probe.close()
                self.logs[name] = f"{folder}/{name}.log"
                self.seen[name] = 0
                self.processes.append(subprocess.Popen(
                    [sys.executable, f"{scripts}/dialect_server.py", "--lifetime", "900", dialect, str(self.port[name]),
                     password] + sets, stderr=open(self.logs[name], "w")))
            else:
                self.port[name] = self.silent.getsockname()[1]
            toml += f'\n[servers.{name}]\naddress = "127.0.0.1:{self.port[name]}"\ngroups = {json.dumps(groups)}\n'
            if where == "file":
                with open(f"{folder}/{name}.pw", "w") as out:
                    out.write(password + "\n")
                os.chmod(f"{folder}/{name}.pw", 0o600)
                toml += f'password-file = "{folder}/{name}.pw"\n'
            elif where:
                toml += f'password = "{where}"\n'
            if config is not None:
                with open(f"{folder}/{name}.cfg", "wb") as out:
                    out.write(config)
                toml += f'config = "{name}.cfg"\n'
        self.servers_file = f"{folder}/servers.toml"
        with open(self.servers_file, "w") as out:
            out.write(toml)
        passwords = f"{folder}/config/bitmaskcalc/passwords.toml"
        with open(passwords, "w") as out:
            out.write(f'[passwords]\ncommunity = "{PASSWORDS["ffa"]}"\nctf = "{PASSWORDS["ctf"]}"\n')
        os.chmod(passwords, 0o600)
        for name in self.logs:
            self.up(name)
        self.env = {k: v for k, v in os.environ.items() if k != "BITMASKCALC_RCON_PASSWORD"}
        self.env.update(HOME=folder, XDG_CONFIG_HOME=f"{folder}/config", XDG_RUNTIME_DIR=folder)
        self.serve_log = f"{folder}/serve.log"
        # Named from the folder it runs in, as an admin names it: the
        # configs' paths read from it, as apply prints them.
        self.serve = subprocess.Popen([bitmaskcalc, "serve", "--servers", "servers.toml", "--listen", "127.0.0.1:0",
                                       "--timeout", str(TIMEOUT)], stdout=subprocess.PIPE, text=True,
                                      stderr=open(self.serve_log, "w"), env=self.env, cwd=folder)
        self.first_line = self.serve.stdout.readline().rstrip("\n")
        found = re.fullmatch(r"bitmaskcalc serve: (http://127\.0\.0\.1:(\d+))/\?token=([0-9a-f]{32})", self.first_line)
        if not found:
            raise RuntimeError(f"bitmaskcalc serve said {self.first_line!r}; its log: {open(self.serve_log).read()}")
        self.origin, self.http_port, self.token = found.group(1), int(found.group(2)), found.group(3)
        self.address = self.first_line.split(": ", 1)[1]

    def up(self, name):
        ask = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        ask.bind(("127.0.0.1", 0))
        ask.settimeout(0.2)
        for _ in range(100):
            ask.sendto(b"\xff\xff\xff\xffgetstatus", ("127.0.0.1", self.port[name]))
            try:
                ask.recvfrom(65536)
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError(f"the scripted server {name} did not start")

    def held(self, name, variable):
        """What a server holds, by the test's own exchange: VALUE, VALUE>LATCHED, or None."""
        done = subprocess.run([sys.executable, f"{scripts}/udp_peers.py", "read", str(self.port[name]),
                               f"127.0.0.{hash((name, variable, time.time())) % 200 + 20}", PASSWORDS[name], variable],
                              capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else None

    def holds(self, pairs):
        """held() of several (name, variable) at once: the originals take a
        console command each 500 ms, so each server is asked in turn, the
        servers side by side."""
        results = {}
        by_server = {}
        for name, variable in pairs:
            by_server.setdefault(name, []).append(variable)

        def ask(name):
            for variable in by_server[name]:
                results[(name, variable)] = self.held(name, variable)
        threads = [threading.Thread(target=ask, args=(name,)) for name in by_server]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        return [results[pair] for pair in pairs]

    def sent(self, name):
        """The requests that reached a server since the last call."""
        with open(self.logs[name]) as log:
            lines = log.read().splitlines()
        new, self.seen[name] = lines[self.seen[name]:], len(lines)
        return new

    def quiet(self):
        for name in self.logs:
            self.sent(name)

    def request(self, method, path, headers=None, body=None, host=None):
        """One request of the test's own: status, headers (lower-case names), body."""
        connection = http.client.HTTPConnection("127.0.0.1", self.http_port, timeout=60)
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        connection.putheader("Host", host or f"127.0.0.1:{self.http_port}")
        for key, value in (headers or {}).items():
            connection.putheader(key, value)
        if body is not None:
            connection.putheader("Content-Length", str(len(body)))
        connection.endheaders(body)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, {k.lower(): v for k, v in response.getheaders()}, data

    def cookie(self):
        return {"Cookie": f"bitmaskcalc_token={self.token}"}

    def post_headers(self):
        return {**self.cookie(), "Origin": self.origin, "Content-Type": "application/json"}

    def log(self):
        with open(self.serve_log) as log:
            return log.read().splitlines()

    def stop(self):
        self.serve.terminate()
        try:
            self.serve.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.serve.kill()
        for process in self.processes:
            process.kill()
            process.wait()
        self.silent.close()


def events(data):
    """A stream of server-sent events: (name, JSON data) pairs."""
    found = []
    for block in data.decode().replace("\r\n", "\n").split("\n\n"):
        name, lines = "message", []
        for line in block.split("\n"):
            if line.startswith("event:"):
                name = line[6:].strip()
            elif line.startswith("data:"):
                lines.append(line[5:].removeprefix(" "))
        if lines:
            found.append((name, json.loads("\n".join(lines))))
    return found


# ---- What the page shows ----

ROWS_JS = """
const rows = {};
for (const row of document.querySelectorAll('#rows tr')) {
    const cells = row.querySelectorAll('td, th');
    rows[row.dataset.server] = {
        busy: row.getAttribute('aria-busy') === 'true',
        lines: [...row.querySelectorAll('td.held li')].map((li) => [li.classList.contains('err') ? 'err' : '', li.textContent]),
        waiting: row.querySelector('td.held .waiting')?.textContent ?? null,
        drift: [...row.querySelectorAll('td.held .drift')].map((span) => span.textContent),
        address: cells[2].textContent, groups: cells[3].textContent,
        password: row.querySelector('td.password').firstChild?.textContent ?? '',
    };
}
return rows;"""
OUTCOME_JS = """
return {lines: [...document.querySelectorAll('#outcome-lines li')].map((li) => [li.classList.contains('err') ? 'err' : '', li.textContent]),
        summary: [...document.querySelectorAll('#outcome .summary')].map((p) => p.textContent),
        errors: window.pageErrors || []};"""
BOXES_JS = """
return [...document.querySelectorAll('#box-choices label')].map((label) => {
    const input = label.querySelector('input');
    return [label.textContent.trim(), input.type, input.checked ? 'ticked' : input.indeterminate ? 'mixed' : 'unticked'];
});"""
RECT_JS = """
const node = document.querySelector(arguments[0]);
if (!node) return null;
node.scrollIntoView({block: 'center'});
const r = node.getBoundingClientRect();
return [r.left, r.top, r.width, r.height];"""
# The focused control, named as a user hears it: its label, else its text.
FOCUS_JS = """
const a = document.activeElement;
if (!a || a === document.body) return null;
const label = a.labels && a.labels.length ? a.labels[0].textContent.trim() : '';
return `${a.tagName.toLowerCase()}${a.type ? ':' + a.type : ''} ${label || a.textContent.trim()}`;"""
# Every control the keyboard should reach, in the page's order: each
# enabled, shown input and button, a radio group once (at its ticked one).
CONTROLS_JS = """
const seen = new Set();
return [...document.querySelectorAll('input, button, select, textarea')].filter((a) => {
    if (a.disabled || !a.getClientRects().length) return false;
    if (a.type === 'radio') {
        const group = document.querySelectorAll(`input[type=radio][name="${a.name}"]`);
        const stop = [...group].find((r) => r.checked) || group[0];
        return stop === a;
    }
    return true;
}).map((a) => {
    const label = a.labels && a.labels.length ? a.labels[0].textContent.trim() : '';
    return `${a.tagName.toLowerCase()}${a.type ? ':' + a.type : ''} ${label || a.textContent.trim()}`;
});"""


def wait_for(browser, body, done, seconds=60, what="the page"):
    deadline = time.time() + seconds
    while True:
        now = browser.js(body)
        if done(now):
            return now
        if time.time() > deadline:
            raise RuntimeError(f"{browser.name}: {what} never came: {now!r}")
        time.sleep(0.1)


def settled(browser, body, unlike, seconds=5):
    """What a script reads once it differs from unlike, or after a few seconds."""
    deadline = time.time() + seconds
    while (now := browser.js(body)) == unlike and time.time() < deadline:
        time.sleep(0.02)
    return now


def press(browser, selector):
    """A real click in the middle of an element."""
    rect = browser.js(RECT_JS, selector)
    if rect is None:
        raise RuntimeError(f"{browser.name}: nothing on the page is {selector}")
    left, top, width, height = rect
    browser.click(left + width / 2, top + height / 2)


def type_text(browser, text):
    """Real key presses into the focused field."""
    if isinstance(browser, engines.Firefox):
        for character in text:
            browser._ask(op="key", key=character)
    else:
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(browser.driver).send_keys(text).perform()


def choose(browser, group, words):
    """A real click on the input of the label in a group that reads words."""
    index = browser.js(f"return [...document.querySelectorAll('{group} label')].findIndex("
                       "(l) => l.textContent.trim() === arguments[0]);", words)
    if index < 0:
        raise RuntimeError(f"{browser.name}: no {words!r} in {group}: " +
                           str(browser.js(f"return [...document.querySelectorAll('{group} label')].map((l) => l.textContent.trim())")))
    press(browser, f"{group} label:nth-child({index + 1}) input")


def filled(rows, names):
    return all(not rows[name]["busy"] and rows[name]["lines"] for name in names)


def applied(browser, label):
    """Waits for an apply's summary; what showed while it went on, and at the end."""
    streamed = None
    deadline = time.time() + 90
    while True:
        now = browser.js(OUTCOME_JS)
        if now["summary"]:
            return streamed, now
        if now["lines"] and streamed is None:
            streamed = now["lines"]
        if time.time() > deadline:
            raise RuntimeError(f"{browser.name}: {label}: no summary: {now!r}")
        time.sleep(0.05)


def reread(browser, names):
    """Waits for the rows an apply read again (the page starts reading them
    as it shows the summary)."""
    return wait_for(browser, ROWS_JS, lambda rows: filled(rows, names), 60, "the rows read again")


NO_ADDON = ["vk_adminControl1..5: not on this server"]
ADMIN = [f"vk_adminControl{n} = 0: none" for n in range(1, 6)]
STOCK = ["g_weaponDisable = 0: none", "g_forcePowerDisable = 0: none"]


def out(lines):
    return [["", line] for line in lines]


def no_answer(fleet):
    return f"no answer from 127.0.0.1:{fleet.port['down']} in {TIMEOUT}.0 s (is a server running there?)"


def run_engine(browser, fleet):
    name = browser.name
    fleet.quiet()
    browser.goto(fleet.address)
    check(f"{name}: the token's address leads to the page itself, without the token in it",
          browser.js("return location.pathname + location.search"), "/")

    # At load: every server's row, the others filled while the dead one is
    # still being waited for, then the dead one said.
    others = [n for n, dialect, *_ in FLEET if dialect]
    rows = wait_for(browser, ROWS_JS, lambda rows: filled(rows, others), 60, "the live servers' rows")
    check(f"{name}: the live servers' rows are filled while the one that never answers is still waited for",
          (rows["down"]["busy"], rows["down"]["waiting"]), (True, "Reading…"))
    rows = wait_for(browser, ROWS_JS, lambda rows: filled(rows, ["down"]), 60, "the dead server's row")
    check(f"{name}: each row's address, groups and whether a password is known",
          {n: (r["address"], r["groups"], r["password"]) for n, r in rows.items()},
          {n: (f"127.0.0.1:{fleet.port[n]}", " ".join(f"@{g}" for g in groups) or "none",
               "yes" if where else "no: only its public status")
           for n, _, _, where, groups, _, _ in FLEET})
    check(f"{name}: the table's headers: a column's each, and each row's its server's name", browser.js(
        "return [[...document.querySelectorAll('#servers thead th')].map((th) => th.scope), "
        "[...document.querySelectorAll('#rows tr')].map((tr) => tr.querySelector('th[scope=row]')?.textContent)]"),
        [["col"] * 6, [n for n, *_ in FLEET]])
    held = fleet.holds([("ffa", "dmflags"), ("duel", "dmflags"), ("ctf", "dmflags"), ("old", "dmflags"),
                        ("lone", "dmflags"), ("ffa", "vk_adminControl3"), ("ctf", "g_weaponDisable")])
    check(f"{name}: the test's own read of the servers at load", held, ["8", "0", "0", "0", "0", "0", "0"])
    check(f"{name}: at load, each row shows what its server holds, as status says it, and a failure's words", {
        n: r["lines"] for n, r in rows.items()}, {
        "ffa": out(ADMIN + STOCK + ["dmflags = 8: No Fall Damage"]),
        "down": [["err", no_answer(fleet)]],
        "duel": out(NO_ADDON + STOCK + ["dmflags = 0: none"]),
        "ctf": out(NO_ADDON + STOCK + ["dmflags = 0: none (the file sets 8: a restart brings 8 back)"]),
        "old": out(NO_ADDON + STOCK + ["dmflags = 0: none"]),
        "lone": out(["dmflags = 0: none"]),
    })
    check(f"{name}: the drift from the server's file is marked", {n: r["drift"] for n, r in rows.items() if r["drift"]},
          {"ctf": [" (the file sets 8: a restart brings 8 back)"]})
    if name == "chromium":
        # The words status itself prints for each server, its name in front
        # (the same in every engine: once is enough).
        said = subprocess.run([bitmaskcalc, "status", "--servers", "servers.toml", "--timeout", str(TIMEOUT), "@all"],
                              capture_output=True, text=True, env=fleet.env, cwd=fleet.folder)
        printed = {n: [] for n in rows}
        for kind, lines in (("", said.stdout), ("err", said.stderr)):
            for line in lines.splitlines():
                server, _, words = line.partition(": ")
                if server in printed:
                    printed[server].append([kind, words])
        check(f"{name}: each row says what bitmaskcalc status prints for its server",
              {n: r["lines"] for n, r in rows.items()}, printed)

    # The calculators: every box a real check box, captions and order as
    # the program shows them; Tolvane's levels five options.
    for program in ("tolvane", "skerrin", "pallowen", "dunmerle"):
        shown = json.loads(subprocess.run([bitmaskcalc, "show", program, "--json"], capture_output=True, text=True,
                                          check=True).stdout)
        press(browser, f"#calculator-choices input[value={program}]")
        boxes = browser.js(BOXES_JS)
        check(f"{name}: {program}: one check box a box, captions in the window's order",
              [(caption, kind) for caption, kind, _ in boxes], [(box["caption"], "checkbox") for box in shown["boxes"]])
        levels = browser.js("const f = document.getElementById('levels'); return f.hidden ? [] : "
                            "[...f.querySelectorAll('label')].map((l) => [l.textContent.trim(), l.querySelector('input').type])")
        check(f"{name}: {program}: its levels", levels,
              [[f"Admin level{n}", "radio"] for n in range(1, 6)] if program == "tolvane" else [])

    # The keyboard: Space ticks a box; Tab from the first control reaches
    # every control in the page's order, each with its focus drawn (last:
    # in Firefox the focus then leaves the page).
    press(browser, "#calculator-choices input[value=dunmerle]")
    choose(browser, "#target-choices", "The group @eu: ffa, ctf")
    check(f"{name}: for @eu, a box both servers lack shows unticked, one only one has shows neither",
          {c: s for c, _, s in browser.js(BOXES_JS)[:2]}, {"No Fall Damage": "mixed", "Fixed FOV": "unticked"})
    browser.js("[...document.querySelectorAll('#box-choices input')].find((i) => "
               "i.dataset.caption === 'Fixed FOV').focus()")
    said = "return [document.querySelector('#box-choices input').checked === false && " \
           "[...document.querySelectorAll('#box-choices input')][1].checked, " \
           "document.getElementById('change-said').textContent]"
    before = browser.js(said)
    browser.key("Space")
    check(f"{name}: Space ticks the focused box, and the page says the change it would send",
          settled(browser, said, before), [True, "To send: dmflags on ffa, ctf: +Fixed FOV."])
    press(browser, "#clear")
    controls = browser.js(CONTROLS_JS)
    browser.js("document.getElementById('choose-0').focus()")
    reached, outlines = [browser.js(FOCUS_JS)], set()
    for _ in range(len(controls) + 2):
        outlines.add(browser.js("return getComputedStyle(document.activeElement).outlineStyle"))
        before = reached[-1]
        browser.key("Tab")
        now = settled(browser, FOCUS_JS, before)
        if now is None or now == reached[0]:
            break
        reached.append(now)
    check(f"{name}: Tab reaches every control, in the page's order", reached, controls)
    check(f"{name}: the focus is drawn on each control Tab reaches", outlines, {"solid"})

    # A box ticked for a group: each server of it changed, each one's line
    # shown as it comes, as apply prints it, the one that never answers
    # said last and in its words, each server read again.
    choose(browser, "#target-choices", "The group @public: ffa, down, duel, ctf")
    choose(browser, "#box-choices", "Fixed FOV")
    fleet.quiet()
    press(browser, "#apply")
    streamed, now = applied(browser, "apply @public")
    check(f"{name}: apply @public: the servers that answer are shown before the one that never does ends",
          bool(streamed) and all(kind == "" for kind, _ in streamed), True)
    check(f"{name}: apply @public: each server's line as apply prints it, the failure last", (
        sorted(now["lines"][:-1]), now["lines"][-1:], now["summary"]), (
        sorted(out(["ffa: dmflags = 8 -> 24: +Fixed FOV", "duel: dmflags = 0 -> 16: +Fixed FOV",
                    "ctf: dmflags = 0 -> 16: +Fixed FOV"])),
        [["err", f"down: {no_answer(fleet)}"]],
        [f"3 of 4 servers done; failed: down ({no_answer(fleet)})"]))
    check(f"{name}: what the servers said is in a polite live region, for a screen reader to say as it comes",
          browser.js("return document.getElementById('outcome-lines').closest('[aria-live]')?.getAttribute('aria-live')"),
          "polite")
    check(f"{name}: apply @public: the servers hold it, and the server outside the group does not",
          fleet.holds([("ffa", "dmflags"), ("duel", "dmflags"), ("ctf", "dmflags"), ("old", "dmflags")]),
          ["24", "16", "16", "0"])
    rows = reread(browser, ["ffa", "duel", "ctf", "down"])
    check(f"{name}: after the apply, the group's rows read again, the drift where the file sets another value",
          {n: rows[n]["lines"][-1] for n in ("ffa", "duel", "ctf", "down")}, {
              "ffa": ["", "dmflags = 24: No Fall Damage, Fixed FOV (the file sets 8: a restart brings 8 back)"],
              "duel": ["", "dmflags = 16: Fixed FOV"],
              "ctf": ["", "dmflags = 16: Fixed FOV (the file sets 8: a restart brings 8 back)"],
              "down": ["err", no_answer(fleet)]})

    # One server by its check box, a box unticked: a dry run with persist
    # says the change and the file's diff, and sends and writes nothing; then
    # with persist alone, the server and its file both change.
    press(browser, "#choose-0")
    check(f"{name}: ticking a server's row chooses the servers ticked",
          browser.js("return document.querySelector('input[name=targets]:checked').value"), "ticked")
    check(f"{name}: for ffa alone, the boxes as it holds them",
          {c: s for c, _, s in browser.js(BOXES_JS)[:3]},
          {"No Fall Damage": "ticked", "Fixed FOV": "ticked", "No Footsteps": "unticked"})
    choose(browser, "#box-choices", "No Fall Damage")
    press(browser, "#persist")
    press(browser, "#dry-run")
    config = f"{fleet.folder}/ffa.cfg"
    before = open(config, "rb").read()
    fleet.quiet()
    press(browser, "#apply")
    _, now = applied(browser, "dry run")
    check(f"{name}: a dry run with persist: the change, the command it would send, the file's diff", now["lines"], out([
        'ffa: dmflags = 24 -> 16: -No Fall Damage (dry run: would send set dmflags "16")',
        "--- ffa.cfg", "+++ ffa.cfg", "@@ -1,2 +1,2 @@", " // the FFA server",
        '-seta dmflags "8"     // no fall damage', '+seta dmflags "0"     // no fall damage']))
    reread(browser, ["ffa"])
    check(f"{name}: a dry run: no set sent, the file as it was",
          ([line for line in fleet.sent("ffa") if " set " in line], open(config, "rb").read()), ([], before))
    check(f"{name}: a dry run keeps the boxes changed", {c: s for c, _, s in browser.js(BOXES_JS)[:2]},
          {"No Fall Damage": "unticked", "Fixed FOV": "ticked"})
    press(browser, "#dry-run")
    press(browser, "#apply")
    _, now = applied(browser, "persist")
    check(f"{name}: apply with persist: the server's line and its file's", now["lines"], out([
        "ffa: dmflags = 24 -> 16: -No Fall Damage", "ffa: ffa.cfg:2: dmflags = 8 -> 0: -No Fall Damage"]))
    check(f"{name}: apply with persist: the file's bytes", open(config, "rb").read(),
          b'// the FFA server\nseta dmflags "0"     // no fall damage\n')
    check(f"{name}: apply with persist: the server holds it", fleet.holds([("ffa", "dmflags")]), ["16"])
    rows = reread(browser, ["ffa"])
    check(f"{name}: the drift read again from the file as persist left it", rows["ffa"]["drift"],
          [" (the file sets 0: a restart brings 0 back)"])
    press(browser, "#persist")

    # Tolvane's level chosen: the boxes set that level's variable alone.
    press(browser, "#calculator-choices input[value=tolvane]")
    choose(browser, "#level-choices", "Admin level3")
    choose(browser, "#box-choices", "Freeze")
    choose(browser, "#box-choices", "Silence")
    press(browser, "#apply")
    _, now = applied(browser, "tolvane level 3")
    check(f"{name}: Tolvane at level 3: its line", now["lines"], out(["ffa: vk_adminControl3 = 0 -> 6: +Freeze, +Silence"]))
    check(f"{name}: Tolvane at level 3: the server holds it at that level alone",
          fleet.holds([("ffa", f"vk_adminControl{n}") for n in range(1, 6)]), ["0", "0", "6", "0", "0"])
    reread(browser, ["ffa"])
    ticked = lambda: sorted(c for c, _, s in browser.js(BOXES_JS) if s == "ticked")
    at3 = ticked()
    choose(browser, "#level-choices", "Admin level1")
    check(f"{name}: Tolvane's boxes follow the level chosen", (at3, ticked()), (["Freeze", "Silence"], []))

    # A box of a variable that waits for the next map: said so, held so,
    # and the box shown as it will be.
    press(browser, "#calculator-choices input[value=skerrin]")
    choose(browser, "#box-choices", "Blaster")
    press(browser, "#apply")
    _, now = applied(browser, "skerrin")
    check(f"{name}: a change that waits for the next map: its line, what the server holds",
          (now["lines"], fleet.holds([("ffa", "g_weaponDisable")])),
          (out(["ffa: g_weaponDisable = 0 -> 32 (from the next map): +Blaster"]), ["0>32"]))
    rows = reread(browser, ["ffa"])
    check(f"{name}: the row says the value from the next map, and the box shows it", (
        [text for _, text in rows["ffa"]["lines"] if text.startswith("g_weaponDisable")],
        [c for c, _, s in browser.js(BOXES_JS) if s == "ticked"]), (
        ["g_weaponDisable = 0: none; from the next map 32: Blaster"
         " (the file does not set it: a restart brings the server's default back)"], ["Blaster"]))

    # A value typed, to a server of the earlier game's original engine.
    press(browser, "#choose-0")
    press(browser, "#choose-4")
    press(browser, "#calculator-choices input[value=dunmerle]")
    press(browser, "#value")
    type_text(browser, "40")
    check(f"{name}: a value typed: the boxes wait", browser.js("return document.getElementById('boxes').disabled"), True)
    press(browser, "#apply")
    _, now = applied(browser, "a value")
    check(f"{name}: a value typed: its line", now["lines"], out(["old: dmflags = 0 -> 40: +No Fall Damage, +No Footsteps"]))
    check(f"{name}: a value typed: the server holds it", fleet.holds([("old", "dmflags")]), ["40"])
    reread(browser, ["old"])

    # A password typed for the server without one: sent once, the field
    # emptied, the server read again with it; a wrong one said as status
    # says it, and another typed in its place; a change made with it.
    typed_field = ("return [...document.querySelectorAll('input')].filter((i) => ['text', 'password'].includes(i.type))"
                   ".map((i) => i.value).filter(Boolean)")
    for password, lines in ((WRONG, [["err", "the server refused the remote console password"
                                             " (it was not sent again: servers throttle wrong ones)"]]),
                            (PASSWORDS["lone"], out(NO_ADDON + STOCK + ["dmflags = 0: none"]))):
        before = browser.js(ROWS_JS)["lone"]["lines"]
        press(browser, "#password-5")
        type_text(browser, password)
        press(browser, "tr[data-server=lone] form.password button")
        rows = wait_for(browser, ROWS_JS, lambda rows: filled(rows, ["lone"]) and rows["lone"]["lines"] != before,
                        60, "the row read with the password typed")
        check(f"{name}: the password {'refused' if password == WRONG else 'right'}: the field emptied, the row read with it",
              (browser.js(typed_field), rows["lone"]["password"], rows["lone"]["lines"]),
              ([], "yes: typed here, kept by the program till it ends", lines))
    press(browser, "#choose-4")
    press(browser, "#choose-5")
    choose(browser, "#box-choices", "No Footsteps")
    press(browser, "#apply")
    _, now = applied(browser, "lone")
    check(f"{name}: a change to the server with the password typed", (now["lines"], fleet.holds([("lone", "dmflags")])),
          (out(["lone: dmflags = 0 -> 32: +No Footsteps"]), ["32"]))
    reread(browser, ["lone"])

    if name == "chromium":
        fleet.quiet()
        before = browser.js(ROWS_JS)
        press(browser, "#reread")
        rows = wait_for(browser, ROWS_JS, lambda rows: filled(rows, rows.keys()), 60, "every row read again")
        check(f"{name}: read every server again: each server asked, each row as before",
              ([n for n in fleet.logs if not any("getstatus" in line for line in fleet.sent(n))],
               {n: r["lines"] for n, r in rows.items()}), ([], {n: r["lines"] for n, r in before.items()}))

    # Each read ends with its summary: the page asks no more of it (an
    # EventSource left open asks again by itself, a few seconds on).
    logged = len(fleet.log())
    time.sleep(5)
    check(f"{name}: once read, no server is asked again unasked",
          [line for line in fleet.log()[logged:] if line.startswith("GET /api/v1/status")], [])

    # A page of another origin, opened in the same browser once the token's
    # cookie is set, that tries to change every server and to read the list:
    # refused, and nothing reaches any server.
    check(f"{name}: no password anywhere in the page",
          [s for s in SECRETS if s in browser.js("return document.documentElement.outerHTML")], [])
    fleet.quiet()
    logged = len(fleet.log())
    browser.goto(f"{other}/other.html?{fleet.http_port}")
    said = wait_for(browser, "return document.title", lambda title: title.startswith("done"), 30, "the other page's tries")
    check(f"{name}: another origin cannot read the servers", said, "done: read refused")
    time.sleep(1)
    tries = [line for line in fleet.log()[logged:] if line.startswith("POST ")]
    check(f"{name}: another origin's POST reaches the program and is refused",
          [re.sub(r" (403|415)$", " refused", line) for line in tries], ["POST /api/v1/apply refused"])
    check(f"{name}: another origin's POST: nothing sent to any server", {n: fleet.sent(n) for n in fleet.logs},
          {n: [] for n in fleet.logs})
    check(f"{name}: another origin's POST: the servers hold what they held",
          fleet.holds([("ffa", "dmflags"), ("old", "dmflags")]), ["16", "40"])


# A second origin on loopback: a page that tries the API of the port in its
# address with the browser's cookie.
OTHER_PAGE = b"""<!DOCTYPE html><html><head><title>waiting</title></head><body><script>
const target = `http://127.0.0.1:${location.search.slice(1)}`;
fetch(`${target}/api/v1/apply`, {method: 'POST', mode: 'no-cors', credentials: 'include',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({servers: '@all', calculator: 'dunmerle', value: 1234})})
    .catch(() => null)
    .then(() => fetch(`${target}/api/v1/servers`, {credentials: 'include'}))
    .then((r) => r.text().then((t) => { document.title = 'done: read ' + t.length; }),
          () => { document.title = 'done: read refused'; });
</script></body></html>"""


class Other(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(OTHER_PAGE)))
        self.end_headers()
        self.wfile.write(OTHER_PAGE)

    def log_message(self, *arguments):
        pass


other_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Other)
threading.Thread(target=other_server.serve_forever, daemon=True).start()
other = f"http://127.0.0.1:{other_server.server_address[1]}"

CSP = ("default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
       "form-action 'none'; frame-ancestors 'none'; base-uri 'none'")


def run_gate(fleet):
    """The program's gate, by requests of the test's own: each refusal, the
    headers of every answer, the token never logged, and no password in any
    answer, a password typed for a server among them."""
    port, token = fleet.http_port, fleet.token
    body = json.dumps({"servers": "ffa", "calculator": "dunmerle", "tick": ["No Footsteps"]}).encode()
    big = json.dumps({"servers": "ffa", "calculator": "dunmerle", "tick": ["x" * 70000]}).encode()
    cases = [  # what, method, path, headers, body, host, status
        ("no token", "GET", "/api/v1/servers", {}, None, None, 403),
        ("a wrong token", "GET", "/api/v1/servers", {"Cookie": "bitmaskcalc_token=" + "0" * 32}, None, None, 403),
        ("the token in the address", "GET", f"/api/v1/servers?token={token}", {}, None, None, 200),
        ("another Host (a name rebound to loopback)", "GET", "/api/v1/servers", fleet.cookie(), None,
         f"rebound.example:{port}", 421),
        ("localhost as the Host", "GET", "/api/v1/servers", fleet.cookie(), None, f"localhost:{port}", 200),
        ("a POST from another origin", "POST", "/api/v1/apply", {**fleet.post_headers(), "Origin": other}, body, None, 403),
        ("a POST without an Origin", "POST", "/api/v1/apply",
         {k: v for k, v in fleet.post_headers().items() if k != "Origin"}, body, None, 403),
        ("a POST that is not JSON", "POST", "/api/v1/apply", {**fleet.post_headers(), "Content-Type": "text/plain"},
         body, None, 415),
        ("a body over 64 KiB", "POST", "/api/v1/apply", fleet.post_headers(), big, None, 413),
        ("a head over 16 KiB", "GET", "/api/v1/servers", {**fleet.cookie(), "X-Filler": "x" * 17000}, None, None, 413),
        ("the page", "GET", "/", fleet.cookie(), None, None, 200),
        ("the script", "GET", "/servers.js", fleet.cookie(), None, None, 200),
        ("the style", "GET", "/servers.css", fleet.cookie(), None, None, 200),
    ]
    fleet.quiet()
    answers = []
    for what, method, path, headers, data, host, status in cases:
        got, head, answer = fleet.request(method, path, headers, data, host)
        answers.append(answer)
        check(f"gate: {what}: {status}", got, status)
        if status in (403, 413, 415, 421) and path.startswith("/api/"):
            try:
                document = json.loads(answer)
                check(f"gate: {what}: the API's error document", (document.get("version"), bool(document.get("error"))),
                      (1, True))
            except ValueError:
                fail(f"gate: {what}: the API's error document", answer[:200])
        check(f"gate: {what}: the answer's headers", (
            head.get("content-security-policy"), head.get("x-content-type-options"), head.get("referrer-policy"),
            head.get("cache-control"), sorted(k for k in head if k.startswith("access-control-"))),
            (CSP, "nosniff", "no-referrer", "no-store", []))
    check("gate: nothing of the refused requests reached a server", {n: fleet.sent(n) for n in fleet.logs},
          {n: [] for n in fleet.logs})
    got, head, _ = fleet.request("GET", f"/?token={token}")
    check("gate: the token's address: 303 to the page, the token in a strict cookie",
          (got, head.get("location"), head.get("set-cookie")),
          (303, "/", f"bitmaskcalc_token={token}; HttpOnly; SameSite=Strict; Path=/"))
    for path, kind in (("/", "text/html"), ("/servers.js", "javascript"), ("/servers.css", "text/css")):
        got, head, _ = fleet.request("GET", path, fleet.cookie())
        check(f"gate: {path} is served as {kind}", kind in head.get("content-type", ""), True)
    # The API's documents, read as the page reads them, the status of
    # every server and a change among them: no password in any.
    got, _, listed = fleet.request("GET", "/api/v1/servers", fleet.cookie())
    answers.append(listed)
    document = json.loads(listed)
    check("gate: the servers listed, each with whether a password is known",
          [(s["name"], s["address"], s["groups"], s["config"], s["password"]) for s in document["servers"]],
          [(n, f"127.0.0.1:{fleet.port[n]}", groups, f"{n}.cfg" if config else None, where is not None)
           for n, _, _, where, groups, config, _ in FLEET])
    check("gate: the calculators listed, as the program shows them",
          [(c["name"], c["variables"], [b["caption"] for b in c["boxes"]]) for c in document["calculators"]],
          [(c, shown["variables"] if isinstance(shown["variables"], list) else [shown["variables"]],
            [b["caption"] for b in shown["boxes"]])
           for c in ("tolvane", "skerrin", "pallowen", "dunmerle")
           for shown in [json.loads(subprocess.run([bitmaskcalc, "show", c, "--json"], capture_output=True,
                                                   text=True, check=True).stdout)]])
    got, _, _ = fleet.request("POST", "/api/v1/password", fleet.post_headers(),
                              json.dumps({"server": "lone", "password": PASSWORDS["lone"]}).encode())
    check("gate: a password given for the server without one: 204", got, 204)
    for path in ("/api/v1/status?servers=lone,ffa", "/api/v1/status?servers=%40eu", "/api/v1/status?servers=nosuch"):
        got, head, answer = fleet.request("GET", path, fleet.cookie())
        answers.append(answer)
        check(f"gate: {path}: a stream of events", (got, head.get("content-type", "").split(";")[0]),
              (200, "text/event-stream"))
        found = events(answer)
        check(f"gate: {path}: a server event each, then done",
              sorted(d["server"] for e, d in found if e == "server"),
            {"lone,ffa": ["ffa", "lone"], "%40eu": ["ctf", "ffa"], "nosuch": []}[path.split("=")[1]])
        done = [d for e, d in found if e == "done"]
        if path.endswith("nosuch"):
            check("gate: an unknown name: done at once, status 2, the command's words",
                  [(d.get("status"), '"nosuch" is no server of' in d.get("error", "")) for d in done], [(2, True)])
        else:
            check(f"gate: {path}: done, with the summary", [(d["version"], d["summary"]) for d in done],
                  [(1, "2 of 2 servers done")])
    got, head, answer = fleet.request("POST", "/api/v1/apply", fleet.post_headers(), json.dumps(
        {"servers": "lone", "calculator": "dunmerle", "tick": ["No Footsteps"], "persist": False, "dry_run": True}).encode())
    answers.append(answer)
    check("gate: a dry run to the server with the password given", [(e, d.get("out")) for e, d in events(answer)], [
        ("server", ['lone: dmflags = 0 -> 32: +No Footsteps (dry run: would send set dmflags "32")']), ("done", None)])
    check("gate: no password in any answer", [s for s in SECRETS for a in answers if s.encode() in a], [])
    log = fleet.log()
    check("gate: the token in no line of the log", [line for line in log if token in line], [])
    # After the line that says what it is: a request a line, "- -" where
    # its head was never read whole.
    check("gate: each request logged as METHOD PATH STATUS",
          [line for line in log[1:] if not re.fullmatch(r"(GET|POST) /[^ ?]* \d{3}|- - 413", line)], [])




def run_mistake(browser):
    """A servers file with a mistake: the page says the words the commands
    print, and lists no server."""
    folder = f"{work}/mistake"
    os.makedirs(folder)
    with open(f"{folder}/servers.toml", "w") as out:
        out.write('[servers.ffa]\nadress = "127.0.0.1:1"\n')
    said = subprocess.run([bitmaskcalc, "servers", "--servers", "servers.toml"], capture_output=True, text=True,
                          cwd=folder).stderr.strip().removeprefix("bitmaskcalc: ")
    serve = subprocess.Popen([bitmaskcalc, "serve", "--servers", "servers.toml", "--listen", "127.0.0.1:0"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, cwd=folder)
    try:
        browser.goto(serve.stdout.readline().split(": ", 1)[1].strip())
        shown = wait_for(browser, "return [document.getElementById('file-error').hidden, "
                         "document.getElementById('file-error').textContent, document.querySelectorAll('#rows tr').length]",
                         lambda shown: not shown[0], 30, "the servers file's mistake")
        check("chromium: a servers file with a mistake: its words, no server listed", shown[1:], [said, 0])
    finally:
        serve.terminate()
        serve.wait()


for engine in [n for n in ("chromium", "webkit", "firefox") if n in wanted]:
    start = time.time()
    fleet = Fleet(f"{work}/{engine}")
    try:
        if engine == "chromium":
            run_gate(fleet)
            fleet.stop()
            fleet = Fleet(f"{work}/{engine}-page")
        browser = engines.webkit() if engine == "webkit" else engines.Firefox(os.environ["FIREFOX_NODE_PREFIX"]) \
            if engine == "firefox" else engines.chromium()
        try:
            run_engine(browser, fleet)
            if engine == "chromium":
                run_mistake(browser)
            if engine == "chromium" and axe:
                browser.goto(fleet.address)
                wait_for(browser, ROWS_JS, lambda rows: filled(rows, rows.keys()), 60, "every row")
                browser.js(open(axe).read())
                violations = browser.driver.execute_async_script(
                    "const done = arguments[0]; axe.run().then((r) => done(r.violations.map((v) => [v.id, v.impact])));")
                check("chromium: the accessibility audit (axe-core) finds nothing", violations, [])
            elif engine == "chromium":
                print("skipped: the accessibility audit (no axe-core)")
        finally:
            browser.quit()
    except Exception as error:  # one engine's failure leaves the others to run
        fail(f"{engine}", f"{type(error).__name__}: {error}")
    finally:
        fleet.stop()
    print(f"  ({engine}: {time.time() - start:.0f} s)", flush=True)
other_server.shutdown()
print(f"{failures} failures")
sys.exit(1 if failures else 0)
