Files on another machine, [USER@]HOST:PATH, wherever a command takes a
file. ssh is the stand-in beside this transcript: each machine is a folder
of $TESTTMP/machines, that login's home, and every start of ssh is logged.

  $ . "$TESTDIR/setup.sh"
  $ export BITMASKCALC_SSH="$TESTDIR/ssh-standin"
  $ machine() { mkdir -p "$TESTTMP/machines/$1"; }
  $ started() { [ -f "$TESTTMP/ssh.log" ] && shown <"$TESTTMP/ssh.log"; : >"$TESTTMP/ssh.log"; }
  $ machine gamebox
  $ printf 'set g_weaponDisable "8"\n// the first\nset dmflags "0"\n' >machines/gamebox/server.cfg
  $ chmod 640 machines/gamebox/server.cfg

This machine has a server.cfg of its own, in the folder the command runs
in, which is also this user's home: a far path read here would show 4.

  $ printf 'set g_weaponDisable "4"\n' >server.cfg

A relative PATH is from the far login's home, and so is ~/; an absolute
one is itself; USER@ reaches that user. ssh's words, exactly:

  $ bitmaskcalc explain gamebox:server.cfg
  gamebox:server.cfg:1: g_weaponDisable = 8: Saber
  gamebox:server.cfg:3: dmflags = 0: none
  $ bitmaskcalc explain 'gamebox:~/server.cfg'
  gamebox:~/server.cfg:1: g_weaponDisable = 8: Saber
  gamebox:~/server.cfg:3: dmflags = 0: none
  $ bitmaskcalc explain "gamebox:$TESTTMP/machines/gamebox/server.cfg"
  gamebox:$TESTTMP/machines/gamebox/server.cfg:1: g_weaponDisable = 8: Saber
  gamebox:$TESTTMP/machines/gamebox/server.cfg:3: dmflags = 0: none
  $ bitmaskcalc explain oa@gamebox:server.cfg
  oa@gamebox:server.cfg:1: g_weaponDisable = 8: Saber
  oa@gamebox:server.cfg:3: dmflags = 0: none
  $ bitmaskcalc explain --effective --json gamebox:server.cfg
  {"file": "gamebox:server.cfg", "findings": [
    {"calculator":"skerrin","captions":["Saber"],"line":1,"unknown_bits":[],"value":8,"variable":"g_weaponDisable"},
    {"calculator":"dunmerle","captions":[],"line":3,"unknown_bits":[],"value":0,"variable":"dmflags"}
  ]}
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- oa@gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"

An IPv6 address goes in brackets, with a user or without; ssh is given it
bare.

  $ machine ::1
  $ printf 'seta dmflags "24"\n' >machines/::1/server.cfg
  $ bitmaskcalc explain 'oa@[::1]:server.cfg'
  oa@[::1]:server.cfg:1: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc explain '[::1]:server.cfg'
  [::1]:server.cfg:1: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc explain '[::1]:'
  ! bitmaskcalc: cannot read '[::1]:': an empty path names the login's home, a folder, not a file
  [2]
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- oa@::1 "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- ::1 "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- ::1 "bitmaskcalc far 1"

Names that stay on this machine: a '/' or '\' before the first colon, a
single letter there (a Windows drive), ./a:b, brackets without a ':' right
after them. ssh is never started.

  $ mkdir sub
  $ printf 'set dmflags 8\n' >sub/a:b
  $ printf 'set dmflags 16\n' >'C:\srv\server.cfg'
  $ printf 'set dmflags 24\n' >a:b
  $ printf 'set dmflags 0\n' >'a\b:c'
  $ bitmaskcalc explain sub/a:b
  sub/a:b:1: dmflags = 8: No Fall Damage
  $ bitmaskcalc explain 'C:\srv\server.cfg'
  C:\srv\server.cfg:1: dmflags = 16: Fixed FOV
  $ bitmaskcalc explain ./a:b
  ./a:b:1: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc explain a:b
  a:b:1: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc explain 'a\b:c'
  a\b:c:1: dmflags = 0: none
  $ printf 'set dmflags 8\n' >'[::1]'
  $ printf 'set dmflags 16\n' >'[::1]x:y.cfg'
  $ bitmaskcalc explain '[::1]'
  [::1]:1: dmflags = 8: No Fall Damage
  $ bitmaskcalc explain '[::1]x:y.cfg'
  [::1]x:y.cfg:1: dmflags = 16: Fixed FOV
  $ bitmaskcalc explain 'oa@[::1:y.cfg'
  ! bitmaskcalc: cannot read 'oa@[::1:y.cfg': No such file or directory
  [2]
  $ bitmaskcalc edit ./a:b dunmerle --untick 'fixed fov'
  ./a:b:1: dmflags = 24 -> 8: -Fixed FOV
  $ bytes a:b
  -rw-r--r--
  set dmflags 8$
  $ started

A machine's name that ssh would read as an option, or that holds a blank
or a quote, is no machine's name: refused, status 2, ssh never started.

  $ for name in '-oProxyCommand=nc attacker 22:x' '-ladmin@gamebox:x' 'admin@-oX:x' 'admin@:x' \
  >     'game box:x' "game'box:x" 'game"box:x'; do
  >     bitmaskcalc explain -- "$name"; echo "status $?"
  > done
  ! bitmaskcalc: cannot read '-oProxyCommand=nc attacker 22:x': "-oProxyCommand=nc attacker 22" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read '-ladmin@gamebox:x': "-ladmin@gamebox" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read 'admin@-oX:x': "admin@-oX" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read 'admin@:x': "admin@" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read 'game box:x': "game box" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read 'game'box:x': "game'box" is not a machine's name
  status 2
  ! bitmaskcalc: cannot read 'game"box:x': "game"box" is not a machine's name
  status 2

A control character in a machine's name (an escape that would retitle the
terminal, a tab) is no machine's name either, and is never shown as itself:

  $ bitmaskcalc explain "$(printf 'game\033]0;owned\007box:x')" 2>&1 | od -An -c | grep -c '033'
  0
  [1]
  $ bitmaskcalc explain "$(printf 'game\tbox:x')"
  ! bitmaskcalc: cannot read 'game?box:x': "game\x09box" is not a machine's name
  [2]
  $ bitmaskcalc explain "$(printf 'game\033[31mbox:x')"
  ! bitmaskcalc: cannot read 'game?[31mbox:x': "game\x1b[31mbox" is not a machine's name
  [2]
  $ bitmaskcalc edit --value 8 -- '-oProxyCommand=nc attacker 22:x' dunmerle
  ! bitmaskcalc: cannot edit '-oProxyCommand=nc attacker 22:x': "-oProxyCommand=nc attacker 22" is not a machine's name
  [2]
  $ bitmaskcalc edit --dry-run --value 8 -- 'game box:x' dunmerle
  ! bitmaskcalc: cannot edit 'game box:x': "game box" is not a machine's name
  [2]
  $ started

Each way a machine cannot be reached, in its own words, status 2: a name
that does not resolve, a refused connection, a host key not known yet, a
host key that changed, a login without bitmaskcalc.

  $ machine downbox
  $ echo 'ssh: connect to host downbox port 22: Connection refused' >machines/downbox.refuses
  $ machine newbox
  $ printf '%s\n' 'No ED25519 host key is known for newbox and you have requested strict checking.' \
  >     'Host key verification failed.' >machines/newbox.refuses
  $ machine changedbox
  $ printf '%s\n' '@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@' \
  >     '@    WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED!     @' \
  >     '@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@' \
  >     'IT IS POSSIBLE THAT SOMEONE IS DOING SOMETHING NASTY!' \
  >     'Host key for changedbox has changed and you have requested strict checking.' \
  >     'Host key verification failed.' >machines/changedbox.refuses
  $ machine nobmc
  $ mkdir empty-bin
  $ echo "$TESTTMP/empty-bin" >machines/nobmc.path
  $ for machine in nowhere downbox newbox changedbox nobmc; do
  >     bitmaskcalc explain "$machine:server.cfg"; echo "status $?"
  > done
  ! bitmaskcalc: cannot read 'nowhere:server.cfg': cannot reach nowhere over ssh: ssh: Could not resolve hostname nowhere: Name or service not known
  status 2
  ! bitmaskcalc: cannot read 'downbox:server.cfg': cannot reach downbox over ssh: ssh: connect to host downbox port 22: Connection refused
  status 2
  ! bitmaskcalc: cannot read 'newbox:server.cfg': the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again
  status 2
  ! bitmaskcalc: cannot read 'changedbox:server.cfg': the host key of changedbox is not the one known here: ssh refuses it (run "ssh changedbox" to see why)
  status 2
  ! bitmaskcalc: cannot read 'nobmc:server.cfg': nobmc has no bitmaskcalc where that login looks for programs: install the bitmaskcalc package there
  status 2
  $ bitmaskcalc edit newbox:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'newbox:server.cfg': the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again
  [2]
  $ bitmaskcalc edit --dry-run nobmc:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'nobmc:server.cfg': nobmc has no bitmaskcalc where that login looks for programs: install the bitmaskcalc package there
  [2]

What answers as bitmaskcalc there may not be this one's far side: one from
before there was any (no far command), one that speaks only an older
interface, or only newer ones, something else, one that refuses without
saying why, one whose connection goes, one that ends at what it was sent
(its words shown), and ones whose answer to a read is no file: no bytes,
two blocks, or bytes without its "ok".

  $ far_side() {  # MACHINE SCRIPT: what that login runs as bitmaskcalc
  >     machine "$1"
  >     mkdir -p "far-bin/$1"
  >     printf '#!/bin/bash\n%s\n' "$2" >"far-bin/$1/bitmaskcalc"
  >     chmod 755 "far-bin/$1/bitmaskcalc"
  >     echo "$TESTTMP/far-bin/$1:/usr/bin:/bin" >"machines/$1.path"
  > }
  $ far_side ancientbmc "echo \"bitmaskcalc: unknown command 'far' (one of: list, show, encode, decode, explain, edit)\" >&2; exit 2"
  $ far_side oldbmc "echo '{\"bitmaskcalc-far\": [0], \"version\": \"0.9.0\"}'"
  $ far_side newbmc "echo '{\"bitmaskcalc-far\": [\"future\", 2], \"version\": \"9.0.0\"}'"
  $ far_side strangebox "echo '{\"hello\": \"world\"}'"
  $ far_side refuserbox "echo '{\"bitmaskcalc-far\": [1], \"version\": \"1.0.0\"}'; while read -r line; do echo '{\"ok\": false}'; done"
  $ far_side dropbox "echo '{\"bitmaskcalc-far\": [1], \"version\": \"1.0.0\"}'; read -r line; echo 'Connection to dropbox closed by remote host.' >&2; exit 255"
  $ far_side junkbox "printf 'junk\\n' | \"\$BITMASKCALC\" \"\$@\""
  $ far_side blockless "echo '{\"bitmaskcalc-far\": [1], \"version\": \"1.0.0\"}'; while read -r line; do echo '{\"ok\": true}'; done"
  $ far_side twoblocks "echo '{\"bitmaskcalc-far\": [1], \"version\": \"1.0.0\"}'; while read -r line; do printf '{\"ok\": true, \"blocks\": [1, 1]}\\nab'; done"
  $ far_side okless "echo '{\"bitmaskcalc-far\": [1], \"version\": \"1.0.0\"}'; while read -r line; do printf '{\"blocks\": [3]}\\nabc'; done"
  $ for machine in ancientbmc oldbmc newbmc strangebox refuserbox dropbox junkbox blockless twoblocks okless; do
  >     bitmaskcalc explain "$machine:server.cfg"; echo "status $?"
  > done
  ! bitmaskcalc: cannot read 'ancientbmc:server.cfg': the bitmaskcalc on ancientbmc is too old to serve files from there (it has no far command): install a newer bitmaskcalc package there
  status 2
  ! bitmaskcalc: cannot read 'oldbmc:server.cfg': the bitmaskcalc on oldbmc (0.9.0) is too old to serve files to this one: install a newer bitmaskcalc package there
  status 2
  ! bitmaskcalc: cannot read 'newbmc:server.cfg': the bitmaskcalc on newbmc (9.0.0) is newer than this one and no longer serves its files this way: install the same version here
  status 2
  ! bitmaskcalc: cannot read 'strangebox:server.cfg': what runs as bitmaskcalc on strangebox is not bitmaskcalc's far side
  status 2
  ! bitmaskcalc: cannot read 'refuserbox:server.cfg': refused
  status 2
  ! bitmaskcalc: cannot read 'dropbox:server.cfg': the connection to dropbox was lost (Connection to dropbox closed by remote host.)
  status 2
  ! bitmaskcalc: cannot read 'junkbox:server.cfg': the connection to junkbox was lost (bitmaskcalc far: a line that is no message: junk)
  status 2
  ! bitmaskcalc: cannot read 'blockless:server.cfg': the bitmaskcalc on blockless answered with no file's bytes
  status 2
  ! bitmaskcalc: cannot read 'twoblocks:server.cfg': the bitmaskcalc on twoblocks answered with no file's bytes
  status 2
  ! bitmaskcalc: cannot read 'okless:server.cfg': refused
  status 2
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- nowhere "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- downbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- newbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- changedbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- nobmc "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- newbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- nobmc "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- ancientbmc "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- oldbmc "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- newbmc "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- strangebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- refuserbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- dropbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- junkbox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- blockless "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- twoblocks "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- okless "bitmaskcalc far 1"

A far side that answers and then never ends (a login whose shell waits
on): five seconds after it is done there, the command ends it, and
itself, with what it read.

  $ stuck="sleep 29.$$"  # a command line of this run's alone
  $ far_side stuckbox '"$BITMASKCALC" "$@"; exec '"$stuck"
  $ printf 'set dmflags "8"\n' >machines/stuckbox/server.cfg
  $ timeout 20 "$BITMASKCALC" explain stuckbox:server.cfg; echo "status $?"
  stuckbox:server.cfg:1: dmflags = 8: No Fall Damage
  status 0
  $ sleep 0.5; pgrep -f -x "$stuck" || echo "its ssh was ended"
  its ssh was ended
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- stuckbox "bitmaskcalc far 1"

No ssh here, or one that cannot be started:

  $ BITMASKCALC_SSH="$TESTTMP/no-such-ssh" bitmaskcalc explain gamebox:server.cfg
  ! bitmaskcalc: cannot read 'gamebox:server.cfg': no $TESTTMP/no-such-ssh here to reach gamebox: install OpenSSH's client (on Windows, the optional feature "OpenSSH Client"), or name another in BITMASKCALC_SSH
  [2]
  $ printf '#!/bin/sh\n' >not-executable
  $ BITMASKCALC_SSH="$TESTTMP/not-executable" bitmaskcalc edit gamebox:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'gamebox:server.cfg': cannot start $TESTTMP/not-executable: Permission denied
  [2]

BITMASKCALC_SSH's words are split at blanks; its options come first.

  $ BITMASKCALC_SSH="$TESTDIR/ssh-standin -F $TESTTMP/ssh_config -q" bitmaskcalc explain gamebox:server.cfg
  gamebox:server.cfg:1: g_weaponDisable = 8: Saber
  gamebox:server.cfg:3: dmflags = 0: none
  $ started
  -F $TESTTMP/ssh_config -q -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"

A far file that does not exist, a folder, and an empty PATH (the far
login's home, as scp reads it):

  $ bitmaskcalc explain gamebox:nothing.cfg
  ! bitmaskcalc: cannot read 'gamebox:nothing.cfg': No such file or directory
  [2]
  $ bitmaskcalc edit gamebox:nothing.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'gamebox:nothing.cfg': No such file or directory
  [2]
  $ bitmaskcalc explain gamebox:.
  ! bitmaskcalc: cannot read 'gamebox:.': it is a directory
  [2]
  $ bitmaskcalc edit gamebox:. dunmerle --value 8
  ! bitmaskcalc: cannot edit 'gamebox:.': it is a directory
  [2]
  $ bitmaskcalc explain gamebox:
  ! bitmaskcalc: cannot read 'gamebox:': an empty path names the login's home, a folder, not a file
  [2]
  $ bitmaskcalc edit gamebox: dunmerle --value 8
  ! bitmaskcalc: cannot edit 'gamebox:': an empty path names the login's home, a folder, not a file
  [2]

edit: only the value's characters change there, the mode kept; --dry-run
prints the diff and writes nothing; a value already so writes nothing.

  $ bitmaskcalc edit gamebox:server.cfg skerrin --tick Blaster
  gamebox:server.cfg:1: g_weaponDisable = 8 -> 40: +Blaster
  $ bytes machines/gamebox/server.cfg
  -rw-r-----
  set g_weaponDisable "40"$
  // the first$
  set dmflags "0"$
  $ bitmaskcalc edit --dry-run 'gamebox:~/server.cfg' skerrin --untick Blaster
  --- gamebox:~/server.cfg
  +++ gamebox:~/server.cfg
  @@ -1,3 +1,3 @@
  -set g_weaponDisable "40"
  +set g_weaponDisable "8"
   // the first
   set dmflags "0"
  $ bytes machines/gamebox/server.cfg
  -rw-r-----
  set g_weaponDisable "40"$
  // the first$
  set dmflags "0"$
  $ bitmaskcalc edit oa@gamebox:server.cfg skerrin --tick blaster
  oa@gamebox:server.cfg:1: g_weaponDisable = 40, already so: nothing written
  $ bitmaskcalc edit "gamebox:$TESTTMP/machines/gamebox/server.cfg" dunmerle --value 8
  gamebox:$TESTTMP/machines/gamebox/server.cfg:3: dmflags = 0 -> 8: +No Fall Damage
  $ bytes machines/gamebox/server.cfg
  -rw-r-----
  set g_weaponDisable "40"$
  // the first$
  set dmflags "8"$
  $ bitmaskcalc edit 'oa@[::1]:server.cfg' dunmerle --untick 'no fall damage'
  oa@[::1]:server.cfg:1: dmflags = 24 -> 16: -No Fall Damage
  $ bytes machines/::1/server.cfg
  -rw-r--r--
  seta dmflags "16"$

With its standard output closed, as a job's may be: ssh still gets pipes
of its own, not the descriptor numbers left free. The edit is made; the
line it could not print fails the command.

  $ "$BITMASKCALC" edit gamebox:server.cfg dunmerle --value 24 >&-; echo "status $?"
  bitmaskcalc: its output could not be written
  status 2
  $ bytes machines/gamebox/server.cfg
  -rw-r-----
  set g_weaponDisable "40"$
  // the first$
  set dmflags "24"$
  $ bytes server.cfg
  -rw-r--r--
  set g_weaponDisable "4"$

A CRLF file keeps its line ends, and a line added at the end takes them.

  $ printf 'seta dmflags "0"\r\n' >machines/gamebox/crlf.cfg
  $ bitmaskcalc edit gamebox:crlf.cfg skerrin --value 4
  gamebox:crlf.cfg:2: g_weaponDisable = (unset) -> 4: +Melee
  $ bytes machines/gamebox/crlf.cfg
  -rw-r--r--
  seta dmflags "0"^M$
  seta g_weaponDisable "4"^M$

An edit there is refused as one here is, in the same words: a file with
two names (the far side's refusal), UTF-16 text.

  $ printf 'set dmflags "0"\n' >machines/gamebox/linked.cfg
  $ ln machines/gamebox/linked.cfg machines/gamebox/other-name.cfg
  $ bitmaskcalc edit gamebox:linked.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'gamebox:linked.cfg': it has 2 hard links, and a new file in its place would part it from the other names: edit it by hand; it is unchanged
  [2]
  $ bytes machines/gamebox/linked.cfg
  -rw-r--r--
  set dmflags "0"$
  $ printf '\xff\xfes\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0\n\0' >machines/gamebox/wide.cfg
  $ bitmaskcalc edit gamebox:wide.cfg dunmerle --value 8
  ! gamebox:wide.cfg:1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII: nothing written
  [2]

Another program changes the far file while the edit is made: its change
stays, the edit writes nothing. The connection lost while the new bytes
were on their way: before the far side had them all (as it was), and
after it wrote them but before its answer came (wholly changed).

  $ cat >far-wrapper.py <<'EOF'
  > # What meddle, cutbefore and cutafter run as bitmaskcalc: the real far
  > # side, with each request passed on as it comes, but at a write.
  > import json, os, subprocess, sys
  > how = sys.argv[1]
  > far = subprocess.Popen([os.environ["BITMASKCALC"]] + sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
  > def answer():
  >     line = far.stdout.readline()
  >     body = far.stdout.read(sum(json.loads(line).get("blocks", [])))
  >     sys.stdout.buffer.write(line + body)
  >     sys.stdout.buffer.flush()
  > answer()
  > for line in sys.stdin.buffer:
  >     request = json.loads(line)
  >     body = sys.stdin.buffer.read(sum(request.get("blocks", [])))
  >     if request["op"] == "write" and how == "meddle":
  >         with open(request["path"], "a") as file:
  >             file.write('set sv_hostname "theirs"\n')
  >     if request["op"] == "write" and how != "meddle":
  >         far.stdin.write(line + (body[:-3] if how == "cutbefore" else body))
  >         far.stdin.flush()
  >         if how == "cutafter":
  >             far.stdout.readline()
  >         else:
  >             far.stdin.close()
  >         far.kill()
  >         print("Connection to %s closed by remote host." % how, file=sys.stderr)
  >         sys.exit(255)
  >     far.stdin.write(line + body)
  >     far.stdin.flush()
  >     answer()
  > EOF
  $ for how in meddle cutbefore cutafter; do
  >     far_side "$how" "exec /usr/bin/python3 '$TESTTMP/far-wrapper.py' $how \"\$@\""
  >     printf 'set dmflags "0"\n' >"machines/$how/server.cfg"
  > done
  $ bitmaskcalc edit meddle:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'meddle:server.cfg': it changed while this edit was made; it is unchanged
  [2]
  $ bytes machines/meddle/server.cfg
  -rw-r--r--
  set dmflags "0"$
  set sv_hostname "theirs"$
  $ bitmaskcalc edit cutbefore:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'cutbefore:server.cfg': the connection to cutbefore was lost (Connection to cutbefore closed by remote host.): the file there is either as it was or wholly changed, never half: "bitmaskcalc explain cutbefore:server.cfg" shows which
  [2]
  $ bytes machines/cutbefore/server.cfg
  -rw-r--r--
  set dmflags "0"$
  $ bitmaskcalc edit cutafter:server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'cutafter:server.cfg': the connection to cutafter was lost (Connection to cutafter closed by remote host.): the file there is either as it was or wholly changed, never half: "bitmaskcalc explain cutafter:server.cfg" shows which
  [2]
  $ bytes machines/cutafter/server.cfg
  -rw-r--r--
  set dmflags "8"$
  $ bitmaskcalc explain cutafter:server.cfg
  cutafter:server.cfg:1: dmflags = 8: No Fall Damage
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- oa@gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- oa@::1 "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- meddle "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- cutbefore "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- cutafter "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- cutafter "bitmaskcalc far 1"

A servers file's config on another machine: status says each server's
drift against its far file, apply --persist changes it there. Two servers
with files on one machine: one ssh session for the command.

  $ server one maintained-new pw dmflags=8
  $ server two maintained-new pw
  $ printf 'pw\n' >pw && chmod 600 pw
  $ printf 'set dmflags "0"\n' >machines/gamebox/one.cfg
  $ printf '// two\r\nseta dmflags "16"\r\n' >machines/gamebox/two.cfg
  $ cat >servers.toml <<EOF
  > [servers.one]
  > address = "127.0.0.1:$one"
  > password-file = "pw"
  > config = "gamebox:one.cfg"
  > 
  > [servers.two]
  > address = "127.0.0.1:$two"
  > password-file = "pw"
  > config = "gamebox:~/two.cfg"
  > EOF
  $ started
  $ bitmaskcalc status one,two --servers servers.toml
  one: vk_adminControl1..5: not on this server
  one: g_weaponDisable = 0: none
  one: g_forcePowerDisable = 0: none
  one: dmflags = 8: No Fall Damage (the file sets 0: a restart brings 0 back)
  two: vk_adminControl1..5: not on this server
  two: g_weaponDisable = 0: none
  two: g_forcePowerDisable = 0: none
  two: dmflags = 0: none (the file sets 16: a restart brings 16 back)
  ! 2 of 2 servers done
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  $ bitmaskcalc status two --json --servers servers.toml
  {
    "findings": [
      {
        "absent": true,
        "calculator": "tolvane",
        "variable": "vk_adminControl1"
      },
      {
        "absent": true,
        "calculator": "tolvane",
        "variable": "vk_adminControl2"
      },
      {
        "absent": true,
        "calculator": "tolvane",
        "variable": "vk_adminControl3"
      },
      {
        "absent": true,
        "calculator": "tolvane",
        "variable": "vk_adminControl4"
      },
      {
        "absent": true,
        "calculator": "tolvane",
        "variable": "vk_adminControl5"
      },
      {
        "calculator": "skerrin",
        "captions": [],
        "file": {
          "differs": false,
          "line": null,
          "path": "gamebox:~/two.cfg",
          "value": null
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [],
        "file": {
          "differs": false,
          "line": null,
          "path": "gamebox:~/two.cfg",
          "value": null
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [],
        "file": {
          "differs": true,
          "line": 2,
          "path": "gamebox:~/two.cfg",
          "value": 16
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "dmflags"
      }
    ],
    "server": "two"
  }
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  $ bitmaskcalc apply --persist one,two dunmerle --tick 'fixed fov' --servers servers.toml
  one: dmflags = 8 -> 24: +Fixed FOV
  one: gamebox:one.cfg:1: dmflags = 0 -> 16: +Fixed FOV
  two: dmflags = 0 -> 16: +Fixed FOV
  two: gamebox:~/two.cfg:2: dmflags = 16, already so: nothing written
  ! 2 of 2 servers done
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  $ bytes machines/gamebox/one.cfg
  -rw-r--r--
  set dmflags "16"$
  $ bytes machines/gamebox/two.cfg
  -rw-r--r--
  // two^M$
  seta dmflags "16"^M$
  $ holds one dmflags
  24
  $ holds two dmflags
  16
  $ bitmaskcalc apply --persist --dry-run one dunmerle --untick 'fixed fov' --servers servers.toml
  one: dmflags = 24 -> 8: -Fixed FOV (dry run: would send set dmflags "8")
  --- gamebox:one.cfg
  +++ gamebox:one.cfg
  @@ -1,1 +1,1 @@
  -set dmflags "16"
  +set dmflags "0"
  $ bytes machines/gamebox/one.cfg
  -rw-r--r--
  set dmflags "16"$
  $ holds one dmflags
  24
  $ started
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"

A machine that fails beside one that works, in one command: each said, the
other's file read and changed, the command ends.

  $ cat >>servers.toml <<EOF
  > 
  > [servers.three]
  > address = "127.0.0.1:$two"
  > password-file = "pw"
  > config = "newbox:server.cfg"
  > 
  > [servers.four]
  > address = "127.0.0.1:$one"
  > password-file = "pw"
  > config = "-oProxyCommand=sh:server.cfg"
  > EOF
  $ bitmaskcalc status three,one --servers servers.toml
  three: vk_adminControl1..5: not on this server
  three: g_weaponDisable = 0: none (the file cannot tell what a restart brings: cannot read it: the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again)
  three: g_forcePowerDisable = 0: none (the file cannot tell what a restart brings: cannot read it: the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again)
  three: dmflags = 16: Fixed FOV (the file cannot tell what a restart brings: cannot read it: the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again)
  one: vk_adminControl1..5: not on this server
  one: g_weaponDisable = 0: none
  one: g_forcePowerDisable = 0: none
  one: dmflags = 24: No Fall Damage, Fixed FOV (the file sets 16: a restart brings 16 back)
  ! 2 of 2 servers done
  $ started | sort
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- newbox "bitmaskcalc far 1"
  $ bitmaskcalc apply --persist three,one dunmerle --untick 'fixed fov' --servers servers.toml
  three: dmflags = 16 -> 0: -Fixed FOV
  one: dmflags = 24 -> 8: -Fixed FOV
  one: gamebox:one.cfg:1: dmflags = 16 -> 0: -Fixed FOV
  ! three: cannot edit 'newbox:server.cfg': the host key of newbox is not known here yet: run "ssh newbox" once to check it and accept it, then run this again
  ! three: dmflags: the server holds the change, but its file does not: the next restart undoes it
  ! 1 of 2 servers done; failed: three (dmflags: the server holds the change, but its file does not: the next restart undoes it)
  [2]
  $ started | sort
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- gamebox "bitmaskcalc far 1"
  -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -T -- newbox "bitmaskcalc far 1"
  $ bytes machines/gamebox/one.cfg
  -rw-r--r--
  set dmflags "0"$
  $ holds one dmflags
  8
  $ holds two dmflags
  0
  $ bitmaskcalc status four --servers servers.toml
  four: vk_adminControl1..5: not on this server
  four: g_weaponDisable = 0: none (the file cannot tell what a restart brings: cannot read it: "-oProxyCommand=sh" is not a machine's name)
  four: g_forcePowerDisable = 0: none (the file cannot tell what a restart brings: cannot read it: "-oProxyCommand=sh" is not a machine's name)
  four: dmflags = 8: No Fall Damage (the file cannot tell what a restart brings: cannot read it: "-oProxyCommand=sh" is not a machine's name)
  $ bitmaskcalc apply --persist four dunmerle --value 24 --servers servers.toml
  ! bitmaskcalc: --persist: the config of 'four' cannot be edited: "-oProxyCommand=sh" is not a machine's name: nothing sent
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ holds one dmflags
  8
  $ holds one dmflags
  8
  $ started
