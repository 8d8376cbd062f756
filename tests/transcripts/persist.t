A server's own file (its config in the servers file) beside what it holds:
status says where a restart would bring back another value, or why the
file cannot tell, in text and in --json; apply --persist makes the same
change of boxes in the file once the server holds it, every other byte
kept, and where the file cannot take it the live change stays and is said.

  $ . "$TESTDIR/setup.sh"
  $ eval "$(declare -f holds | sed '1s/^holds/asked_holds/')"
  $ holds() {  # NAME VARIABLE: as setup.sh's, its own requests kept out of what sent shows next
  >     ASK_SPACING=0 asked_holds "$@"
  >     sent "$1" >/dev/null
  > }
  $ together() {  # ARGS: bitmaskcalc's two streams in one, as a terminal shows them
  >     command bitmaskcalc "$@" </dev/null >"$TESTTMP/.both" 2>&1
  >     local status=$?
  >     shown <"$TESTTMP/.both"
  >     return $status
  > }
  $ for name in same differs empty unset wide marked typo; do server $name maintained-new secret dmflags=8; done
  $ server zero maintained-new secret
  $ server latch maintained-new secret g_forcePowerDisable=4
  $ server bare standin secret dmflags=8
  $ server folder standin secret dmflags=8
  $ server linked standin secret dmflags=8
  $ silent dead
  $ printf 'seta dmflags "8"\n' >"$TESTTMP/same.cfg"
  $ printf 'seta sv_hostname "differs"\r\nseta dmflags "0" // the mode\r\nseta g_motd "hi"\r\n' >differs.cfg
  $ printf 'set dmflags ""\n' >empty.cfg
  $ printf 'seta sv_hostname "unset"\r\n' >unset.cfg
  $ printf 'seta sv_hostname "zero"\n' >zero.cfg
  $ printf '\xff\xfes\x00e\x00t\x00 \x00d\x00m\x00f\x00l\x00a\x00g\x00s\x00 \x008\x00\n\x00' >wide.cfg
  $ printf '\xef\xbb\xbfseta dmflags "8"\n' >marked.cfg
  $ printf 'seta g_weaponDisable "0"\nseta g_forcePowerDisable "0"\n' >latch.cfg
  $ printf 'seta dmflags "8"\n' >dead.cfg
  $ mkdir folder.cfg
  $ printf 'seta dmflags "8"\n' >linked.cfg
  $ ln linked.cfg linked-too.cfg
  $ {
  >     for name in same differs empty unset zero wide marked typo latch bare folder linked dead; do
  >         echo "[servers.$name]"
  >         echo "address = \"127.0.0.1:${transcript_ports[$name]}\""
  >         case $name in
  >         same) echo "config = \"$TESTTMP/same.cfg\"" ;;
  >         typo) echo 'config = "nosuch/typo.cfg"' ;;
  >         bare) ;;
  >         *) echo "config = \"$name.cfg\"" ;;
  >         esac
  >         case $name in
  >         differs | unset | wide | typo) echo 'groups = ["drift", "fleet"]' ;;
  >         same | empty | zero | marked) echo 'groups = ["drift"]' ;;
  >         folder | linked) echo 'groups = ["fleet"]' ;;
  >         esac
  >     done
  > } >servers.toml

The servers file is named by a relative path here, so each config it names
relative is taken from its folder and said as it is written; same's is
absolute.

  $ bitmaskcalc servers --servers servers.toml
  same 127.0.0.1:$same @drift
  differs 127.0.0.1:$differs @drift @fleet
  empty 127.0.0.1:$empty @drift
  unset 127.0.0.1:$unset @drift @fleet
  zero 127.0.0.1:$zero @drift
  wide 127.0.0.1:$wide @drift @fleet
  marked 127.0.0.1:$marked @drift
  typo 127.0.0.1:$typo @drift @fleet
  latch 127.0.0.1:$latch
  bare 127.0.0.1:$bare
  folder 127.0.0.1:$folder @fleet
  linked 127.0.0.1:$linked @fleet
  dead 127.0.0.1:$dead

Drift, from the public status (no password needed): a file that agrees
says nothing; one that sets another value, or "", says what a restart
brings back; one that does not set it, where the live value is not 0, says
the server's default comes back (and nothing where it is 0); a file in
UTF-16, one whose setting follows a UTF-8 byte-order mark and one that is
not there cannot tell, each in its words. None of these is a failure.

  $ bitmaskcalc status --servers servers.toml @drift
  same: dmflags = 8: No Fall Damage
  differs: dmflags = 8: No Fall Damage (the file sets 0: a restart brings 0 back)
  empty: dmflags = 8: No Fall Damage (the file sets "": a restart brings "" back)
  unset: dmflags = 8: No Fall Damage (the file does not set it: a restart brings the server's default back)
  zero: dmflags = 0: none
  wide: dmflags = 8: No Fall Damage (the file cannot tell what a restart brings: line 1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII)
  marked: dmflags = 8: No Fall Damage (the file cannot tell what a restart brings: line 1: the setting follows a UTF-8 byte-order mark: whether the server reads it depends on how it treats those bytes (save the file without the mark))
  typo: dmflags = 8: No Fall Damage (the file cannot tell what a restart brings: cannot read it: No such file or directory)
  ! 8 of 8 servers done

In --json, each finding's file record: its path, the line and value that
set it (null where none does), and whether a restart brings another value
back, or why the file cannot tell.

  $ bitmaskcalc status --servers servers.toml same,differs,empty,unset,zero,wide,marked,typo --json
  {
    "servers": [
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": false,
              "line": 1,
              "path": "$TESTTMP/same.cfg",
              "value": 8
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "same"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": true,
              "line": 2,
              "path": "differs.cfg",
              "value": 0
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "differs"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": true,
              "line": 1,
              "path": "empty.cfg",
              "value": ""
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "empty"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": true,
              "line": null,
              "path": "unset.cfg",
              "value": null
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "unset"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [],
            "file": {
              "differs": false,
              "line": null,
              "path": "zero.cfg",
              "value": null
            },
            "unknown_bits": [],
            "value": 0,
            "variable": "dmflags"
          }
        ],
        "server": "zero"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": null,
              "line": null,
              "path": "wide.cfg",
              "unknown": "line 1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII",
              "value": null
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "wide"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": null,
              "line": 1,
              "path": "marked.cfg",
              "unknown": "line 1: the setting follows a UTF-8 byte-order mark: whether the server reads it depends on how it treats those bytes (save the file without the mark)",
              "value": 8
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "marked"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage"
            ],
            "file": {
              "differs": null,
              "line": null,
              "path": "nosuch/typo.cfg",
              "unknown": "cannot read it: No such file or directory",
              "value": null
            },
            "unknown_bits": [],
            "value": 8,
            "variable": "dmflags"
          }
        ],
        "server": "typo"
      }
    ]
  }
  ! 8 of 8 servers done

Each was asked for its public status alone, once a command:

  $ sent same
  getstatus CHALLENGE
  getstatus CHALLENGE
  $ for name in differs empty unset zero wide marked typo; do sent $name >/dev/null; done

With the password, each variable beside the file; a value waiting for the
next map is the one a restart is held against.

  $ export BITMASKCALC_RCON_PASSWORD=secret
  $ bitmaskcalc status --servers servers.toml latch
  latch: vk_adminControl1..5: not on this server
  latch: g_weaponDisable = 0: none
  latch: g_forcePowerDisable = 4: Speed (the file sets 0: a restart brings 0 back)
  latch: dmflags = 0: none
  $ bitmaskcalc apply --servers servers.toml --persist latch skerrin --tick blaster
  latch: g_weaponDisable = 0 -> 32 (from the next map): +Blaster
  latch: latch.cfg:1: g_weaponDisable = 0 -> 32: +Blaster
  $ sent latch
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD set g_weaponDisable "32"
  rcon PASSWORD print g_weaponDisable
  rcon PASSWORD print g_weaponDisable
  $ holds latch g_weaponDisable
  0>32
  $ bytes latch.cfg
  -rw-r--r--
  seta g_weaponDisable "32"$
  seta g_forcePowerDisable "0"$
  $ bitmaskcalc status --servers servers.toml latch
  latch: vk_adminControl1..5: not on this server
  latch: g_weaponDisable = 0: none; from the next map 32: Blaster
  latch: g_forcePowerDisable = 4: Speed (the file sets 0: a restart brings 0 back)
  latch: dmflags = 0: none
  $ bitmaskcalc status --servers servers.toml latch --json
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
          "line": 1,
          "path": "latch.cfg",
          "value": 32
        },
        "latched": {
          "captions": [
            "Blaster"
          ],
          "unknown_bits": [],
          "value": 32
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [
          "Speed"
        ],
        "file": {
          "differs": true,
          "line": 2,
          "path": "latch.cfg",
          "value": 0
        },
        "unknown_bits": [],
        "value": 4,
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [],
        "file": {
          "differs": false,
          "line": null,
          "path": "latch.cfg",
          "value": null
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "dmflags"
      }
    ],
    "server": "latch"
  }

apply --persist: the live change, then the same change of boxes in the
file (not the live value: the file held 0), on its last line that sets it;
the CRLF line ends, the quotes and the comment stay.

  $ bitmaskcalc apply --servers servers.toml --persist differs dunmerle --tick "fixed fov"
  differs: dmflags = 8 -> 24: +Fixed FOV
  differs: differs.cfg:2: dmflags = 0 -> 16: +Fixed FOV
  $ sent differs
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ holds differs dmflags
  24
  $ bytes differs.cfg
  -rw-r--r--
  seta sv_hostname "differs"^M$
  seta dmflags "16" // the mode^M$
  seta g_motd "hi"^M$
  $ bitmaskcalc status --servers servers.toml differs
  differs: vk_adminControl1..5: not on this server
  differs: g_weaponDisable = 0: none
  differs: g_forcePowerDisable = 0: none
  differs: dmflags = 24: No Fall Damage, Fixed FOV (the file sets 16: a restart brings 16 back)

A file that does not set the variable gets a line at its end, with its own
line end:

  $ bitmaskcalc apply --servers servers.toml --persist unset dunmerle --tick "fixed fov"
  unset: dmflags = 8 -> 24: +Fixed FOV
  unset: unset.cfg:2: dmflags = (unset) -> 16: +Fixed FOV
  $ bytes unset.cfg
  -rw-r--r--
  seta sv_hostname "unset"^M$
  seta dmflags "16"^M$

Already so on the server and in the file (an absolute path): nothing sent
but the read, nothing written.

  $ bitmaskcalc apply --servers servers.toml --persist same dunmerle --tick "no fall damage"
  same: dmflags = 8, already so: nothing sent
  same: $TESTTMP/same.cfg:1: dmflags = 8, already so: nothing written
  $ sent same
  rcon PASSWORD print dmflags
  $ bytes same.cfg
  -rw-r--r--
  seta dmflags "8"$

--persist --dry-run: the change, the command it would send and the diff it
would make; nothing sent but the read, nothing written. A file that would
refuse is said too.

  $ bitmaskcalc apply --servers servers.toml --persist --dry-run same,wide dunmerle --tick "fixed fov"
  same: dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags "24")
  --- $TESTTMP/same.cfg
  +++ $TESTTMP/same.cfg
  @@ -1,1 +1,1 @@
  -seta dmflags "8"
  +seta dmflags "24"
  wide: dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags "24")
  ! wide: wide.cfg:1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII: nothing written
  ! wide: dmflags: its file would not take the change (dry run)
  ! 1 of 2 servers done; failed: wide (dmflags: its file would not take the change (dry run))
  [2]
  $ sent same; sent wide
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ bytes same.cfg
  -rw-r--r--
  seta dmflags "8"$
  $ bytes wide.cfg
  -rw-r--r--
  M-^?M-~s^@e^@t^@ ^@d^@m^@f^@l^@a^@g^@s^@ ^@8^@$
  ^@ (no-eol)

A server whose live change is refused: its file is left as it was.

  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc apply --servers servers.toml --persist differs dunmerle --untick "fixed fov"
  ! differs: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ bytes differs.cfg
  -rw-r--r--
  seta sv_hostname "differs"^M$
  seta dmflags "16" // the mode^M$
  seta g_motd "hi"^M$

A server without a config (in the file, or named by its address) is refused
before anything is sent to any server:

  $ bitmaskcalc apply --servers servers.toml --persist same,bare dunmerle --tick "fixed fov"
  ! bitmaskcalc: --persist: the servers file names no config for 'bare': nothing sent
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply --servers servers.toml --persist "127.0.0.1:$same" dunmerle --tick "fixed fov"
  ! bitmaskcalc: --persist: the servers file names no config for '127.0.0.1:$same': nothing sent
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent same; sent bare

Several servers: each one's lines together, its file's line under its own,
each with its name. Where a file cannot take the change (UTF-16 text, a
path that is not there, a folder in its place, a file with a second name),
the live change stays, a line says the next restart undoes it, and the
exit status is 2; the others' files are changed.

  $ together apply --servers servers.toml --persist @fleet dunmerle --tick "no footsteps"
  differs: dmflags = 24 -> 56: +No Footsteps
  differs: differs.cfg:2: dmflags = 16 -> 48: +No Footsteps
  unset: dmflags = 24 -> 56: +No Footsteps
  unset: unset.cfg:2: dmflags = 16 -> 48: +No Footsteps
  wide: dmflags = 8 -> 40: +No Footsteps
  wide: wide.cfg:1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII: nothing written
  wide: dmflags: the server holds the change, but its file does not: the next restart undoes it
  typo: dmflags = 8 -> 40: +No Footsteps
  typo: cannot edit 'nosuch/typo.cfg': No such file or directory
  typo: dmflags: the server holds the change, but its file does not: the next restart undoes it
  folder: dmflags = 8 -> 40: +No Footsteps
  folder: cannot edit 'folder.cfg': not a regular file
  folder: dmflags: the server holds the change, but its file does not: the next restart undoes it
  linked: dmflags = 8 -> 40: +No Footsteps
  linked: cannot edit 'linked.cfg': it has 2 hard links, and a new file in its place would part it from the other names: edit it by hand
  linked: dmflags: the server holds the change, but its file does not: the next restart undoes it
  2 of 6 servers done; failed: wide (dmflags: the server holds the change, but its file does not: the next restart undoes it), typo (dmflags: the server holds the change, but its file does not: the next restart undoes it), folder (dmflags: the server holds the change, but its file does not: the next restart undoes it), linked (dmflags: the server holds the change, but its file does not: the next restart undoes it)
  [2]
  $ for name in differs unset wide typo folder linked; do holds $name dmflags; done
  56
  56
  40
  40
  40
  40
  $ bytes differs.cfg
  -rw-r--r--
  seta sv_hostname "differs"^M$
  seta dmflags "48" // the mode^M$
  seta g_motd "hi"^M$
  $ bytes unset.cfg
  -rw-r--r--
  seta sv_hostname "unset"^M$
  seta dmflags "48"^M$
  $ bytes wide.cfg
  -rw-r--r--
  M-^?M-~s^@e^@t^@ ^@d^@m^@f^@l^@a^@g^@s^@ ^@8^@$
  ^@ (no-eol)
  $ ls -d nosuch
  ls: cannot access 'nosuch': No such file or directory
  [2]
  $ stat -c %F folder.cfg
  directory
  $ bytes linked.cfg
  -rw-r--r--
  seta dmflags "8"$

A dead server among them: the other's change and file made, the dead
one's file untouched.

  $ bitmaskcalc apply --servers servers.toml --persist zero,dead --timeout 2 dunmerle --tick "no fall damage"
  zero: dmflags = 0 -> 8: +No Fall Damage
  zero: zero.cfg:2: dmflags = (unset) -> 8: +No Fall Damage
  ! dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 1 of 2 servers done; failed: dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ holds zero dmflags
  8
  $ bytes zero.cfg
  -rw-r--r--
  seta sv_hostname "zero"$
  seta dmflags "8"$
  $ bytes dead.cfg
  -rw-r--r--
  seta dmflags "8"$
