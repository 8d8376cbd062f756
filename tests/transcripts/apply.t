What apply does to running servers: a box ticked, unticked, a value
given, several boxes at once, Tolvane's levels, a value already so, a dry
run, a value that waits for the next map, and each refusal in its words.
After each change, what the server holds (by the test's own exchange) and
exactly what it was sent: one read, the set, and the reads back.

  $ . "$TESTDIR/setup.sh"
  $ eval "$(declare -f holds | sed '1s/^holds/asked_holds/')"
  $ holds() {  # NAME VARIABLE: as setup.sh's, its own requests kept out of what sent shows next
  >     ASK_SPACING=${ASK_SPACING:-0} asked_holds "$@"
  >     sent "$1" >/dev/null
  > }
  $ levels='vk_adminControl1=0 vk_adminControl2=0 vk_adminControl3=5 vk_adminControl4=0 vk_adminControl5=0'
  $ server ticks maintained-new secret
  $ server values standin secret dmflags=3
  $ server dry maintained-new secret dmflags=8
  $ server admin standin secret $levels
  $ server stock standin secret
  $ server latch maintained-new secret
  $ server text maintained-new secret dmflags=abc
  $ server locked maintained-new secret
  $ server one maintained-new secret
  $ server two standin secret dmflags=16
  $ server three maintained-new secret dmflags=8
  $ silent dead
  $ export BITMASKCALC_RCON_PASSWORD=secret

A box ticked: the value read, the set, then the value read back, and once
more after a short quiet spell.

  $ bitmaskcalc apply 127.0.0.1:$ticks dunmerle --tick "no fall damage"
  127.0.0.1:$ticks: dmflags = 0 -> 8: +No Fall Damage
  $ sent ticks
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "8"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds ticks dmflags
  8

Already so (captions in any letter case): said, and only the read sent.

  $ bitmaskcalc apply 127.0.0.1:$ticks dunmerle --tick "NO FALL DAMAGE"
  127.0.0.1:$ticks: dmflags = 8, already so: nothing sent
  $ sent ticks
  rcon PASSWORD print dmflags
  $ holds ticks dmflags
  8

Several boxes at once, ticked and unticked; the change says each one, in
box order:

  $ bitmaskcalc apply 127.0.0.1:$ticks dunmerle --tick "fixed fov" --untick "no fall damage" --tick "no footsteps"
  127.0.0.1:$ticks: dmflags = 8 -> 48: -No Fall Damage, +Fixed FOV, +No Footsteps
  $ sent ticks
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "48"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds ticks dmflags
  48

Bits that no box has are kept, and said; --value replaces the whole value.

  $ bitmaskcalc apply 127.0.0.1:$values dunmerle --tick "fixed fov"
  127.0.0.1:$values: dmflags = 3 -> 19: +Fixed FOV
  ! 127.0.0.1:$values: dmflags = 19: no box of dunmerle has the bit values 1, 2; kept
  $ sent values
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "19"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds values dmflags
  19
  $ bitmaskcalc apply 127.0.0.1:$values dunmerle --value 8
  127.0.0.1:$values: dmflags = 19 -> 8: +No Fall Damage, -Fixed FOV
  $ sent values
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "8"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds values dmflags
  8

--dry-run says the change and the command it would send, and sends only
the read:

  $ bitmaskcalc apply --dry-run 127.0.0.1:$dry dunmerle --value 0
  127.0.0.1:$dry: dmflags = 8 -> 0: -No Fall Damage (dry run: would send set dmflags "0")
  $ bitmaskcalc apply 127.0.0.1:$dry dunmerle --tick "fixed fov" --dry-run
  127.0.0.1:$dry: dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags "24")
  $ bitmaskcalc apply --dry-run 127.0.0.1:$dry dunmerle --tick "no fall damage"
  127.0.0.1:$dry: dmflags = 8, already so: nothing sent
  $ sent dry
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds dry dmflags
  8

Tolvane's variable is the level's, vk_adminControlK for --level K, level 1
without it:

  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --tick slay
  127.0.0.1:$admin: vk_adminControl1 = 0 -> 8192: +Slay
  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --level 3 --tick slay --tick "who ip"
  127.0.0.1:$admin: vk_adminControl3 = 5 -> 1073750021: +Slay, +Who IP
  $ sent admin
  rcon PASSWORD print vk_adminControl1
  rcon PASSWORD set vk_adminControl1 "8192"
  rcon PASSWORD print vk_adminControl1
  rcon PASSWORD print vk_adminControl1
  rcon PASSWORD print vk_adminControl3
  rcon PASSWORD set vk_adminControl3 "1073750021"
  rcon PASSWORD print vk_adminControl3
  rcon PASSWORD print vk_adminControl3
  $ holds admin vk_adminControl1; holds admin vk_adminControl3; holds admin vk_adminControl2
  8192
  1073750021
  0

A level the server lacks (a server without the add-on) is a variable it
does not know: exit status 2, nothing set.

  $ bitmaskcalc apply 127.0.0.1:$stock tolvane --level 2 --tick slay
  ! 127.0.0.1:$stock: the server does not know the variable vk_adminControl2
  [2]
  $ sent stock
  rcon PASSWORD print vk_adminControl2

A level that is none, and --level where the calculator has no levels, are
refused before anything is sent:

  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --level 6 --tick slay
  ! bitmaskcalc: level 6 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --level 0 --tick slay
  ! bitmaskcalc: level 0 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --level three --tick slay
  ! bitmaskcalc: Could not convert: --level = three
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$admin tolvane --level 2 --level 4 --tick slay
  ! bitmaskcalc: --level: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$admin skerrin --level 1 --tick blaster
  ! bitmaskcalc: skerrin has no levels: --level is for tolvane
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent admin

Weapons wait for the next map on this engine: said so, and the waiting
value is the one the next change starts from (the first change's boxes
kept). Setting the running value back ends the wait.

  $ bitmaskcalc apply 127.0.0.1:$latch skerrin --tick blaster
  127.0.0.1:$latch: g_weaponDisable = 0 -> 32 (from the next map): +Blaster
  $ sent latch
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD set g_weaponDisable "32"
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD print g_weaponDisable
  $ holds latch g_weaponDisable
  0>32
  $ bitmaskcalc apply 127.0.0.1:$latch skerrin --tick blaster
  127.0.0.1:$latch: g_weaponDisable = 32, already so: nothing sent
  $ bitmaskcalc apply 127.0.0.1:$latch skerrin --tick "bryar pistol"
  127.0.0.1:$latch: g_weaponDisable = 32 -> 48 (from the next map): +Bryar Pistol
  $ sent latch
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD set g_weaponDisable "48"
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD print g_weaponDisable
  $ holds latch g_weaponDisable
  0>48
  $ bitmaskcalc apply 127.0.0.1:$latch skerrin --value 0
  127.0.0.1:$latch: g_weaponDisable = 48 -> 0: -Bryar Pistol, -Blaster
  $ holds latch g_weaponDisable
  0

A value that is not a number: ticking from it is refused, exit status 1,
nothing sent but the read; --value replaces it.

  $ bitmaskcalc apply 127.0.0.1:$text dunmerle --tick "fixed fov"
  ! 127.0.0.1:$text: dmflags: "abc" is not a value: nothing sent (--value N replaces it)
  [1]
  $ bitmaskcalc apply --dry-run 127.0.0.1:$text dunmerle --value 16
  127.0.0.1:$text: dmflags = "abc" -> 16: +Fixed FOV (dry run: would send set dmflags "16")
  $ sent text
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds text dmflags
  abc
  $ bitmaskcalc apply 127.0.0.1:$text dunmerle --value 16
  127.0.0.1:$text: dmflags = "abc" -> 16: +Fixed FOV
  $ sent text
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "16"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds text dmflags
  16

A wrong password: refused, sent once and never again, nothing changed.

  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc apply 127.0.0.1:$locked dunmerle --tick "fixed fov"
  ! 127.0.0.1:$locked: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent locked
  rcon wrong print dmflags
  $ holds locked dmflags
  0

A server with no remote console password set refuses every command, in its
own words (a stand-in that says only that):

  $ norcon() {  # NAME: every remote command answered "No rconpassword set."
  >     timeout 120 /usr/bin/python3 -c '
  > import socket, sys
  > sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
  > sock.bind(("127.0.0.1", 0))
  > print(sock.getsockname()[1], flush=True)
  > while True:
  >     data, peer = sock.recvfrom(65536)
  >     print(repr(data), file=sys.stderr, flush=True)
  >     if data.startswith(b"\xff\xff\xff\xffrcon "):
  >         sock.sendto(b"\xff\xff\xff\xffprint\nNo rconpassword set.\n", peer)' \
  >         >"$TESTTMP/.servers/$1.port" 2>"$TESTTMP/.servers/$1.log" &
  >     transcript_pids+=($!)
  >     for _ in $(seq 100); do [ -s "$TESTTMP/.servers/$1.port" ] && break; sleep 0.05; done
  >     transcript_ports[$1]=$(cat "$TESTTMP/.servers/$1.port")
  >     printf -v "$1" %s "${transcript_ports[$1]}"
  >     echo 0 >"$TESTTMP/.servers/$1.seen"
  >     : >"$TESTTMP/.servers/$1.password"
  > }
  $ norcon open
  $ bitmaskcalc apply 127.0.0.1:$open dunmerle --tick "fixed fov"
  ! 127.0.0.1:$open: the server has no remote console password set (rconpassword), so it takes no remote commands
  [2]
  $ sent open
  rcon secret print dmflags

No password at all: apply would ask on a terminal, and there is none.

  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc apply 127.0.0.1:$locked dunmerle --tick "fixed fov"
  ! 127.0.0.1:$locked: the remote console password is needed: set BITMASKCALC_RCON_PASSWORD, give --password-file FILE, or run it on a terminal
  [2]

The password from --password-file (relative or absolute) goes before the
environment's:

  $ echo secret >pw; chmod 600 pw
  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc apply --password-file pw 127.0.0.1:$locked dunmerle --tick "fixed fov"
  127.0.0.1:$locked: dmflags = 0 -> 16: +Fixed FOV
  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc apply --password-file "$TESTTMP/pw" 127.0.0.1:$locked dunmerle --untick "fixed fov"
  127.0.0.1:$locked: dmflags = 16 -> 0: -Fixed FOV
  $ sent locked
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "16"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "0"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds locked dmflags
  0

Mistakes in the change, each refused before anything is sent, with its
words and exit status 2:

  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --tick "no fall"
  ! bitmaskcalc: unknown caption 'no fall' for dunmerle (bitmaskcalc show dunmerle lists them)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --untick blaster
  ! bitmaskcalc: unknown caption 'blaster' for dunmerle (bitmaskcalc show dunmerle lists them)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked weapons --tick blaster
  ! bitmaskcalc: unknown calculator 'weapons' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --tick "fixed fov" --value 16
  ! bitmaskcalc: --value replaces the whole value: give it without --tick and --untick
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --tick "fixed fov" --untick "Fixed FOV"
  ! bitmaskcalc: 'Fixed FOV' is both ticked and unticked
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value 2147483648
  ! bitmaskcalc: '2147483648' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value -8
  ! bitmaskcalc: '-8' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value ''
  ! bitmaskcalc: '' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value 8 --value 16
  ! bitmaskcalc: --value: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value
  ! bitmaskcalc: --value: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle
  ! bitmaskcalc: nothing to change: give --tick CAPTION, --untick CAPTION or --value N (the picker, which opens without them, needs a terminal: standard input is not a terminal)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked 127.0.0.1:$one dunmerle --value 8
  ! bitmaskcalc: The following argument was not expected: dunmerle
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply --json 127.0.0.1:$locked dunmerle --value 8
  ! bitmaskcalc: --json is not an option of apply: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$locked dunmerle --value 8 --timeout 0.01
  ! bitmaskcalc: --timeout: 0.01 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent locked; sent one

Several servers, joined by ',': the same change of boxes on each, each read
first; a dead one among them, and the others still changed. The last line
says how many were done and which failed, with the reason.

  $ bitmaskcalc apply 127.0.0.1:$one,127.0.0.1:$dead,127.0.0.1:$two,127.0.0.1:$three --timeout 2 dunmerle --tick "no fall damage"
  127.0.0.1:$one: dmflags = 0 -> 8: +No Fall Damage
  127.0.0.1:$two: dmflags = 16 -> 24: +No Fall Damage
  127.0.0.1:$three: dmflags = 8, already so: nothing sent
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 3 of 4 servers done; failed: 127.0.0.1:$dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ sent one; sent two; sent three
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "8"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds one dmflags; holds two dmflags; holds three dmflags
  8
  24
  8

From the servers file: a group, each server with its own password; one
that refuses its password beside the others, which still get the change.

  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [passwords]
  > community = "secret"
  > other = "wrong"
  > 
  > [servers.one]
  > address = "127.0.0.1:$one"
  > groups = ["public"]
  > password = "community"
  > 
  > [servers.locked]
  > address = "127.0.0.1:$locked"
  > groups = ["public"]
  > password = "other"
  > 
  > [servers.two]
  > address = "127.0.0.1:$two"
  > groups = ["public"]
  > password = "community"
  > EOF
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/servers.toml"
  $ unset BITMASKCALC_RCON_PASSWORD
  $ bitmaskcalc apply @public dunmerle --untick "no fall damage" --tick "no footsteps"
  one: dmflags = 8 -> 32: -No Fall Damage, +No Footsteps
  two: dmflags = 24 -> 48: -No Fall Damage, +No Footsteps
  ! locked: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  ! 2 of 3 servers done; failed: locked (the server refused the remote console password (it was not sent again: servers throttle wrong ones))
  [2]
  $ sent one; sent locked; sent two
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "32"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon wrong print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "48"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds one dmflags; holds locked dmflags; holds two dmflags
  32
  0
  48

Every server done: the summary alone, status 0. A server named twice is
changed once.

  $ bitmaskcalc apply one,two,one --dry-run dunmerle --value 0
  one: dmflags = 32 -> 0: -No Footsteps (dry run: would send set dmflags "0")
  two: dmflags = 48 -> 0: -Fixed FOV, -No Footsteps (dry run: would send set dmflags "0")
  ! 2 of 2 servers done
  $ sent one; sent two
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags

A name the file does not have is refused before anything is sent:

  $ bitmaskcalc apply one,nosuch dunmerle --value 0
  ! bitmaskcalc: "nosuch" is no server of $TESTTMP/.config/bitmaskcalc/servers.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent one

On the originals (the later game's here), each read is a bare name once a
print has told which kind of server it is, and the weapons wait for the
next map there too:

  $ server old original-new secret
  $ BITMASKCALC_RCON_PASSWORD=secret bitmaskcalc apply 127.0.0.1:$old skerrin --tick blaster
  127.0.0.1:$old: g_weaponDisable = 0 -> 32 (from the next map): +Blaster
  $ sent old
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD g_weaponDisable
  rcon PASSWORD set g_weaponDisable "32"
  rcon PASSWORD g_weaponDisable
  rcon PASSWORD g_weaponDisable
  $ ASK_SPACING=0.6 holds old g_weaponDisable
  0>32
