The commands on this machine's files and values: list, show, encode,
decode, explain, edit, and pick where there is no terminal. Each form,
each option's default and override, and every refusal in its words.

  $ . "$TESTDIR/setup.sh"
  $ from() {  # FILE ARGS...: bitmaskcalc ARGS with FILE as its standard input
  >     command bitmaskcalc "${@:2}" <"$1" >"$TESTTMP/.out" 2>"$TESTTMP/.err"
  >     local status=$?
  >     shown <"$TESTTMP/.out"; shown <"$TESTTMP/.err" | sed 's/^/! /'
  >     return $status
  > }
  $ as_user() {  # ARGS...: bitmaskcalc ARGS as an ordinary user: root may write any file
  >     local run=("$BITMASKCALC")
  >     [ "$(id -u)" -eq 0 ] && run=(setpriv --reuid=65534 --regid=65534 --clear-groups "$BITMASKCALC")
  >     "${run[@]}" "$@" </dev/null >"$TESTTMP/.out" 2>"$TESTTMP/.err"
  >     local status=$?
  >     shown <"$TESTTMP/.out"; shown <"$TESTTMP/.err" | sed 's/^/! /'
  >     return $status
  > }
  $ on_tty() {  # ENVIRONMENT ARGS...: bitmaskcalc ARGS on a terminal of its own, with TERM as ENVIRONMENT says
  >     script -qec "env $1 bitmaskcalc ${*:2}; echo \"[\$?]\"" /dev/null </dev/null | tr -d '\r' | shown
  > }

The program, its version and its commands:

  $ bitmaskcalc --version | sed -E 's/^[0-9]+\.[0-9]+\.[0-9]+$/MAJOR.MINOR.PATCH/'
  MAJOR.MINOR.PATCH
  $ bitmaskcalc --help | grep -oE '^  (list|show|encode|decode|explain|edit|status|apply|pick|servers|far) '
    list 
    show 
    encode 
    decode 
    explain 
    edit 
    status 
    apply 
    pick 
    servers 
    far 
  $ bitmaskcalc
  ! bitmaskcalc: A subcommand is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc frob
  ! bitmaskcalc: unknown command 'frob' (one of: list, show, encode, decode, explain, edit, status, apply, pick, servers, serve, far)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --frob list
  ! bitmaskcalc: The following argument was not expected: --frob
  ! Try 'bitmaskcalc --help' for more information.
  [2]

list: the four calculators; it takes nothing.

  $ bitmaskcalc list
  tolvane   vk_adminControl1 .. vk_adminControl5   31 boxes  2147483647
  skerrin   g_weaponDisable                        18 boxes  524286
  pallowen  g_forcePowerDisable                    18 boxes  262143
  dunmerle  dmflags                                 9 boxes  8056
  $ bitmaskcalc list extra
  ! bitmaskcalc: The following argument was not expected: extra
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc list --json
  ! bitmaskcalc: --json is not an option of list: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]

show: every box, its number, value and caption; the name in any letter
case; --json.

  $ bitmaskcalc show dunmerle
   4           8  No Fall Damage
   5          16  Fixed FOV
   6          32  No Footsteps
   7          64  JK2 Yellow DFA
   9         256  Force Kick Flip
  10         512  Easy Start Rolling
  11        1024  JK2 Style Rolling
  12        2048  No Slide On Heads
  13        4096  Enable Macro Scanning
  $ bitmaskcalc show SKERRIN | sed -n '1p;$p'
   2           2  Stun Baton
  19      262144  Turret
  $ bitmaskcalc show --json dunmerle
  {
    "boxes": [
      {
        "caption": "No Fall Damage",
        "number": 4,
        "value": 8
      },
      {
        "caption": "Fixed FOV",
        "number": 5,
        "value": 16
      },
      {
        "caption": "No Footsteps",
        "number": 6,
        "value": 32
      },
      {
        "caption": "JK2 Yellow DFA",
        "number": 7,
        "value": 64
      },
      {
        "caption": "Force Kick Flip",
        "number": 9,
        "value": 256
      },
      {
        "caption": "Easy Start Rolling",
        "number": 10,
        "value": 512
      },
      {
        "caption": "JK2 Style Rolling",
        "number": 11,
        "value": 1024
      },
      {
        "caption": "No Slide On Heads",
        "number": 12,
        "value": 2048
      },
      {
        "caption": "Enable Macro Scanning",
        "number": 13,
        "value": 4096
      }
    ],
    "calculator": "dunmerle",
    "full_value": 8056,
    "variables": [
      "dmflags"
    ]
  }
  $ bitmaskcalc show --json --json pallowen | head -3
  {
    "boxes": [
      {
  $ bitmaskcalc show skerin
  ! bitmaskcalc: unknown calculator 'skerin' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc show
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc show skerrin dunmerle
  ! bitmaskcalc: The following argument was not expected: dunmerle
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc show tolvane --level 2
  ! bitmaskcalc: --level is not an option of show: it goes with encode, edit, apply or pick, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]

encode: the line that sets the total of the captions named, whole words in
any letter case, each box once; none is 0. Tolvane's level is 1 unless
--level says (in either spelling, before the command's name too).

  $ bitmaskcalc encode skerrin "bryar pistol" BLASTER blaster
  set g_weaponDisable "48"
  $ bitmaskcalc encode pallowen
  set g_forcePowerDisable "0"
  $ bitmaskcalc encode tolvane slay
  set vk_adminControl1 "8192"
  $ bitmaskcalc encode tolvane --level 3 slay admintele
  set vk_adminControl3 "8193"
  $ bitmaskcalc encode tolvane --level=5 slay
  set vk_adminControl5 "8192"
  $ bitmaskcalc --level 2 encode tolvane admintele
  set vk_adminControl2 "1"
  $ bitmaskcalc encode dunmerle "no fall damage" "fixed fov"
  set dmflags "24"

Each refusal, status 2, nothing on standard output:

  $ bitmaskcalc encode skerrin bryar
  ! bitmaskcalc: unknown caption 'bryar' for skerrin (bitmaskcalc show skerrin lists them)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode skerrin ''
  ! bitmaskcalc: unknown caption '' for skerrin (bitmaskcalc show skerrin lists them)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode skerin blaster
  ! bitmaskcalc: unknown calculator 'skerin' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode skerrin --level 2 blaster
  ! bitmaskcalc: skerrin has no levels: --level is for tolvane
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode skerrin --level 1 blaster
  ! bitmaskcalc: skerrin has no levels: --level is for tolvane
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level 6 slay
  ! bitmaskcalc: level 6 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level 0 slay
  ! bitmaskcalc: level 0 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level x slay
  ! bitmaskcalc: Could not convert: --level = x
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level
  ! bitmaskcalc: --level: 1 required INT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level=
  ! bitmaskcalc: --level: no level given (a number: --level 2)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level= slay
  ! bitmaskcalc: --level: no level given (a number: --level 2)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level '' slay
  ! bitmaskcalc: --level: no level given (a number: --level 2)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode tolvane --level 2 --level 3 slay
  ! bitmaskcalc: --level: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc encode skerrin --json blaster
  ! bitmaskcalc: --json is not an option of encode: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --servers x.toml encode skerrin blaster
  ! bitmaskcalc: --servers is not an option of encode: it goes with status, apply, servers or serve, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]

decode: a value with the calculator's name, or a pasted line (set, seta,
sets, setu or nothing, then the variable in any case, then the value,
quoted or not) with or without it. One caption a line, in box order;
nothing for 0.

  $ bitmaskcalc decode skerrin 48
  Bryar Pistol
  Blaster
  $ bitmaskcalc decode 'seta g_weaponDisable "48"'
  Bryar Pistol
  Blaster
  $ bitmaskcalc decode '  SETU   VK_ADMINCONTROL2	8193 '
  AdminTele
  Slay
  $ bitmaskcalc decode 'sets g_forcePowerDisable 3'
  Heal
  Jump
  $ bitmaskcalc decode 'dmflags "24"'
  No Fall Damage
  Fixed FOV
  $ bitmaskcalc decode dunmerle 'set dmflags 8'
  No Fall Damage
  $ bitmaskcalc decode '+set dmflags "8" \'
  No Fall Damage
  $ bitmaskcalc decode pallowen 0
  $ bitmaskcalc decode --json skerrin 48
  {
    "calculator": "skerrin",
    "captions": [
      "Bryar Pistol",
      "Blaster"
    ],
    "unknown_bits": [],
    "value": 48,
    "variable": null
  }
  $ bitmaskcalc decode --json 'set vk_adminControl3 1'
  {
    "calculator": "tolvane",
    "captions": [
      "AdminTele"
    ],
    "unknown_bits": [],
    "value": 1,
    "variable": "vk_adminControl3"
  }

A value with bits no box has: the known captions, then the rest said,
status 1; so too a value that is not a number from 0 to 2147483647.

  $ bitmaskcalc decode skerrin 3
  Stun Baton
  ! bitmaskcalc: 3: no box of skerrin has the bit value 1
  [1]
  $ bitmaskcalc decode 'set dmflags 135'
  ! bitmaskcalc: 135: no box of dunmerle has the bit values 1, 2, 4, 128
  [1]
  $ bitmaskcalc decode --json dunmerle 9
  {
    "calculator": "dunmerle",
    "captions": [
      "No Fall Damage"
    ],
    "unknown_bits": [
      1
    ],
    "value": 9,
    "variable": null
  }
  ! bitmaskcalc: 9: no box of dunmerle has the bit value 1
  [1]
  $ bitmaskcalc decode skerrin -5
  ! bitmaskcalc: '-5' is not a value: values are plain digits from 0 to 2147483647
  [1]
  $ bitmaskcalc decode skerrin 3.5
  ! bitmaskcalc: '3.5' is not a value: values are plain digits from 0 to 2147483647
  [1]
  $ bitmaskcalc decode tolvane 2147483648
  ! bitmaskcalc: '2147483648' is not a value: values are plain digits from 0 to 2147483647
  [1]
  $ bitmaskcalc decode 'set dmflags abc'
  ! bitmaskcalc: 'abc' is not a value: values are plain digits from 0 to 2147483647
  [1]
  $ bitmaskcalc decode 'set dmflags ""'
  ! bitmaskcalc: '' is not a value: values are plain digits from 0 to 2147483647
  [1]

Usage errors, status 2:

  $ bitmaskcalc decode 40
  ! bitmaskcalc: a value alone does not say which calculator: bitmaskcalc decode NAME 40
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode 'set g_weapondisabled 40'
  ! bitmaskcalc: unknown variable 'g_weapondisabled'
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode dunmerle 'set g_weaponDisable 40'
  ! bitmaskcalc: 'g_weaponDisable' is not a variable of dunmerle
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode 'set dmflags 8; set g_weaponDisable 4'
  ! bitmaskcalc: 'set dmflags 8; set g_weaponDisable 4' is not one command that sets a variable (explain reads several)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode skerin 40
  ! bitmaskcalc: unknown calculator 'skerin' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc decode skerrin 4 8
  ! bitmaskcalc: The following argument was not expected: 8
  ! Try 'bitmaskcalc --help' for more information.
  [2]

explain: every setting of the four calculators' variables, FILE:LINE:
VARIABLE = VALUE: captions. Commands joined by ';', '//' comments, names
in any case, other variables ignored, LF, CRLF and CR alike.

  $ printf '// the weapons\r\nseta g_weaponDisable "48" // two\r\nset sv_hostname x; SET DMFLAGS 8\rset g_weaponDisable 0\n' >server.cfg
  $ bitmaskcalc explain server.cfg
  server.cfg:2: g_weaponDisable = 48: Bryar Pistol, Blaster
  server.cfg:3: dmflags = 8: No Fall Damage
  server.cfg:4: g_weaponDisable = 0: none
  $ bitmaskcalc explain --effective server.cfg
  server.cfg:3: dmflags = 8: No Fall Damage
  server.cfg:4: g_weaponDisable = 0: none
  $ bitmaskcalc explain --json server.cfg
  {"file": "server.cfg", "findings": [
    {"calculator":"skerrin","captions":["Bryar Pistol","Blaster"],"line":2,"unknown_bits":[],"value":48,"variable":"g_weaponDisable"},
    {"calculator":"dunmerle","captions":["No Fall Damage"],"line":3,"unknown_bits":[],"value":8,"variable":"dmflags"},
    {"calculator":"skerrin","captions":[],"line":4,"unknown_bits":[],"value":0,"variable":"g_weaponDisable"}
  ]}
  $ bitmaskcalc explain --json --effective server.cfg
  {"file": "server.cfg", "findings": [
    {"calculator":"dunmerle","captions":["No Fall Damage"],"line":3,"unknown_bits":[],"value":8,"variable":"dmflags"},
    {"calculator":"skerrin","captions":[],"line":4,"unknown_bits":[],"value":0,"variable":"g_weaponDisable"}
  ]}

A relative path is from where the command runs, an absolute one is
itself; the name is shown as given. - is standard input.

  $ mkdir cfg
  $ printf 'set dmflags 16\n' >cfg/server.cfg
  $ bitmaskcalc explain cfg/server.cfg
  cfg/server.cfg:1: dmflags = 16: Fixed FOV
  $ bitmaskcalc explain ./cfg/../server.cfg
  ./cfg/../server.cfg:2: g_weaponDisable = 48: Bryar Pistol, Blaster
  ./cfg/../server.cfg:3: dmflags = 8: No Fall Damage
  ./cfg/../server.cfg:4: g_weaponDisable = 0: none
  $ bitmaskcalc explain "$TESTTMP/cfg/server.cfg"
  $TESTTMP/cfg/server.cfg:1: dmflags = 16: Fixed FOV
  $ from cfg/server.cfg explain -
  (standard input):1: dmflags = 16: Fixed FOV
  $ from cfg/server.cfg explain - --json
  {"file": "(standard input)", "findings": [
    {"calculator":"dunmerle","captions":["Fixed FOV"],"line":1,"unknown_bits":[],"value":16,"variable":"dmflags"}
  ]}
  $ printf 'set dmflags 24\n' >./-dashed.cfg
  $ bitmaskcalc explain -- -dashed.cfg
  -dashed.cfg:1: dmflags = 24: No Fall Damage, Fixed FOV

A start script: after each '+' word a console command, '\' continues the
command line, '#' starts a shell comment.

  $ printf '#!/bin/sh\n# the server\n./server +set dedicated 2 +set g_weaponDisable "48" \\\n  +seta dmflags 8 # +set dmflags 16\n' >start.sh
  $ bitmaskcalc explain start.sh
  start.sh:3: g_weaponDisable = 48: Bryar Pistol, Blaster
  start.sh:4: dmflags = 8: No Fall Damage

Problems, each at its line on standard error, status 1; the settings
around them still said:

  $ printf 'set dmflags 8\nset dmflags 9\nset g_weaponDisable "x"\nset g_weaponDisable\nset vk_adminControl1 4294967296\n' >problems.cfg
  $ bitmaskcalc explain problems.cfg
  problems.cfg:1: dmflags = 8: No Fall Damage
  problems.cfg:2: dmflags = 9: No Fall Damage
  ! problems.cfg:2: dmflags = 9: no box of dunmerle has the bit value 1
  ! problems.cfg:3: g_weaponDisable: "x" is not a value (values are 0 to 2147483647)
  ! problems.cfg:4: g_weaponDisable: no value (values are 0 to 2147483647)
  ! problems.cfg:5: vk_adminControl1: "4294967296" is not a value (values are 0 to 2147483647)
  [1]
  $ bitmaskcalc explain --json problems.cfg
  {"file": "problems.cfg", "findings": [
    {"calculator":"dunmerle","captions":["No Fall Damage"],"line":1,"unknown_bits":[],"value":8,"variable":"dmflags"},
    {"calculator":"dunmerle","captions":["No Fall Damage"],"line":2,"unknown_bits":[1],"value":9,"variable":"dmflags"},
    {"line":2,"problem":"dmflags = 9: no box of dunmerle has the bit value 1"},
    {"line":3,"problem":"g_weaponDisable: \"x\" is not a value (values are 0 to 2147483647)"},
    {"line":4,"problem":"g_weaponDisable: no value (values are 0 to 2147483647)"},
    {"line":5,"problem":"vk_adminControl1: \"4294967296\" is not a value (values are 0 to 2147483647)"}
  ]}
  ! problems.cfg:2: dmflags = 9: no box of dunmerle has the bit value 1
  ! problems.cfg:3: g_weaponDisable: "x" is not a value (values are 0 to 2147483647)
  ! problems.cfg:4: g_weaponDisable: no value (values are 0 to 2147483647)
  ! problems.cfg:5: vk_adminControl1: "4294967296" is not a value (values are 0 to 2147483647)
  [1]
  $ printf '\xef\xbb\xbfset dmflags 8\n' >marked.cfg
  $ bitmaskcalc explain marked.cfg
  marked.cfg:1: dmflags = 8: No Fall Damage
  ! marked.cfg:1: the file starts with a UTF-8 byte-order mark: this line is read behind it, but whether the server reads it depends on how it treats those bytes
  [1]
  $ printf '\xff\xfes\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0' >wide.cfg
  $ bitmaskcalc explain wide.cfg
  ! wide.cfg:1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII
  [1]
  $ { head -c 70000 /dev/zero | tr '\0' x; printf '\nset dmflags 8\n'; } >long.cfg
  $ bitmaskcalc explain long.cfg
  long.cfg:2: dmflags = 8: No Fall Damage
  ! long.cfg:1: line longer than 65536 characters, not read
  [1]

A file that cannot be read, status 2:

  $ bitmaskcalc explain missing.cfg
  ! bitmaskcalc: cannot read 'missing.cfg': No such file or directory
  [2]
  $ bitmaskcalc explain cfg
  ! bitmaskcalc: cannot read 'cfg': it is a directory
  [2]
  $ chmod 755 "$TESTTMP" "$TESTTMP/.."
  $ printf 'set dmflags 8\n' >unreadable.cfg
  $ chmod 000 unreadable.cfg
  $ as_user explain unreadable.cfg
  ! bitmaskcalc: cannot read 'unreadable.cfg': Permission denied
  [2]
  $ bitmaskcalc explain
  ! bitmaskcalc: FILE is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc explain server.cfg start.sh
  ! bitmaskcalc: The following argument was not expected: start.sh
  ! Try 'bitmaskcalc --help' for more information.
  [2]

edit: only the value's characters change, on the last line that sets
the variable; each --tick and --untick, repeated as wanted, or --value.
It prints the change; the file's bytes and mode after it:

  $ printf '// ours\r\nseta g_weaponDisable "0" // none\r\nseta g_weaponDisable "48" // two\r\n' >edit.cfg
  $ chmod 640 edit.cfg
  $ bitmaskcalc edit edit.cfg skerrin --tick 'stun baton' --untick BLASTER --tick melee
  edit.cfg:3: g_weaponDisable = 48 -> 22: +Stun Baton, +Melee, -Blaster
  $ bytes edit.cfg
  -rw-r-----
  // ours^M$
  seta g_weaponDisable "0" // none^M$
  seta g_weaponDisable "22" // two^M$
  $ bitmaskcalc edit edit.cfg skerrin --value 0
  edit.cfg:3: g_weaponDisable = 22 -> 0: -Stun Baton, -Melee, -Bryar Pistol
  $ bytes edit.cfg
  -rw-r-----
  // ours^M$
  seta g_weaponDisable "0" // none^M$
  seta g_weaponDisable "0" // two^M$
  $ bitmaskcalc edit edit.cfg skerrin --value 0
  edit.cfg:3: g_weaponDisable = 0, already so: nothing written
  $ bitmaskcalc edit edit.cfg skerrin --untick blaster
  edit.cfg:3: g_weaponDisable = 0, already so: nothing written
  $ bytes edit.cfg
  -rw-r-----
  // ours^M$
  seta g_weaponDisable "0" // none^M$
  seta g_weaponDisable "0" // two^M$

Where no line sets it, seta VARIABLE "N" is added at the end with the
file's own line end, after a last line that had none too:

  $ bitmaskcalc edit edit.cfg dunmerle --tick 'fixed fov'
  edit.cfg:4: dmflags = (unset) -> 16: +Fixed FOV
  $ bytes edit.cfg
  -rw-r-----
  // ours^M$
  seta g_weaponDisable "0" // none^M$
  seta g_weaponDisable "0" // two^M$
  seta dmflags "16"^M$
  $ printf 'set sv_hostname x' >unended.cfg
  $ bitmaskcalc edit unended.cfg pallowen --tick heal
  unended.cfg:2: g_forcePowerDisable = (unset) -> 1: +Heal
  $ bytes unended.cfg
  -rw-r--r--
  set sv_hostname x$
  seta g_forcePowerDisable "1"$
  $ : >empty.cfg
  $ bitmaskcalc edit empty.cfg dunmerle --value 8
  empty.cfg:1: dmflags = (unset) -> 8: +No Fall Damage
  $ bytes empty.cfg
  -rw-r--r--
  seta dmflags "8"$

Tolvane's level 1 unless --level says; a level's own variable changes:

  $ printf 'set vk_adminControl1 1\nset vk_adminControl3 "1"\n' >admin.cfg
  $ bitmaskcalc edit admin.cfg tolvane --tick slay
  admin.cfg:1: vk_adminControl1 = 1 -> 8193: +Slay
  $ bitmaskcalc edit admin.cfg tolvane --level 3 --tick slay
  admin.cfg:2: vk_adminControl3 = 1 -> 8193: +Slay
  $ bitmaskcalc --level=3 edit admin.cfg tolvane --untick admintele
  admin.cfg:2: vk_adminControl3 = 8193 -> 8192: -AdminTele
  $ bytes admin.cfg
  -rw-r--r--
  set vk_adminControl1 8193$
  set vk_adminControl3 "8192"$

In a start script, +set is added to the server's command line:

  $ bitmaskcalc edit start.sh pallowen --value 4
  start.sh:4: g_forcePowerDisable = (unset) -> 4: +Speed
  $ bytes start.sh
  -rw-r--r--
  #!/bin/sh$
  # the server$
  ./server +set dedicated 2 +set g_weaponDisable "48" \$
    +seta dmflags 8 +set g_forcePowerDisable "4" # +set dmflags 16$
  $ printf '#!/bin/sh\nexec "$@"\n' >wrapper.sh
  $ bitmaskcalc edit wrapper.sh dunmerle --value 8
  ! wrapper.sh: a start script without a server command line to take dmflags: add +set dmflags "8" to the line that starts the server; nothing written
  [2]
  $ bytes wrapper.sh
  -rw-r--r--
  #!/bin/sh$
  exec "$@"$

Bits no box has are kept, and said; ticks on a value that is not a value
write nothing, status 1; --value replaces it.

  $ printf 'set g_weaponDisable 3\nset dmflags abc\n' >odd.cfg
  $ bitmaskcalc edit odd.cfg skerrin --tick blaster
  odd.cfg:1: g_weaponDisable = 3 -> 35: +Blaster
  ! odd.cfg:1: g_weaponDisable = 35: no box of skerrin has the bit value 1; kept
  $ bitmaskcalc edit odd.cfg dunmerle --tick 'fixed fov'
  ! odd.cfg:2: dmflags: "abc" is not a value: nothing written (--value N replaces it)
  [1]
  $ bytes odd.cfg
  -rw-r--r--
  set g_weaponDisable 35$
  set dmflags abc$
  $ printf 'set dmflags\n' >unset.cfg
  $ bitmaskcalc edit unset.cfg dunmerle --untick 'fixed fov'
  ! unset.cfg:1: dmflags: no value: nothing written (--value N replaces it)
  [1]
  $ bitmaskcalc edit unset.cfg dunmerle --value 8
  unset.cfg:1: dmflags = (no value) -> 8: +No Fall Damage
  $ bytes unset.cfg
  -rw-r--r--
  set dmflags "8"$
  $ bitmaskcalc edit odd.cfg dunmerle --value 16
  odd.cfg:2: dmflags = "abc" -> 16: +Fixed FOV
  $ bytes odd.cfg
  -rw-r--r--
  set g_weaponDisable 35$
  set dmflags 16$

--dry-run prints a unified diff and writes nothing; before the command's
name too. -- ends the options, for a name that starts with '-'.

  $ bitmaskcalc edit --dry-run edit.cfg skerrin --tick blaster
  --- edit.cfg
  +++ edit.cfg
  @@ -1,4 +1,4 @@
   // ours\r (esc)
   seta g_weaponDisable "0" // none\r (esc)
  -seta g_weaponDisable "0" // two\r (esc)
  +seta g_weaponDisable "32" // two\r (esc)
   seta dmflags "16"\r (esc)
  $ bitmaskcalc --dry-run edit unended.cfg pallowen --untick heal
  --- unended.cfg
  +++ unended.cfg
  @@ -1,2 +1,2 @@
   set sv_hostname x
  -seta g_forcePowerDisable "1"
  +seta g_forcePowerDisable "0"
  $ bitmaskcalc edit --dry-run --dry-run odd.cfg dunmerle --value 24
  --- odd.cfg
  +++ odd.cfg
  @@ -1,2 +1,2 @@
   set g_weaponDisable 35
  -set dmflags 16
  +set dmflags 24
  $ bytes edit.cfg
  -rw-r-----
  // ours^M$
  seta g_weaponDisable "0" // none^M$
  seta g_weaponDisable "0" // two^M$
  seta dmflags "16"^M$
  $ bitmaskcalc edit --value 8 -- -dashed.cfg dunmerle
  -dashed.cfg:1: dmflags = 24 -> 8: -Fixed FOV
  $ bytes ./-dashed.cfg
  -rw-r--r--
  set dmflags 8$

Through a symbolic link the link stays and the file it names changes; an
absolute path is itself.

  $ ln -s cfg/server.cfg link.cfg
  $ bitmaskcalc edit link.cfg dunmerle --value 8
  link.cfg:1: dmflags = 16 -> 8: +No Fall Damage, -Fixed FOV
  $ bitmaskcalc edit "$TESTTMP/cfg/server.cfg" dunmerle --tick 'fixed fov'
  $TESTTMP/cfg/server.cfg:1: dmflags = 8 -> 24: +Fixed FOV
  $ stat -c '%F' link.cfg
  symbolic link
  $ bytes cfg/server.cfg
  -rw-r--r--
  set dmflags 24$
  $ ls -A cfg
  server.cfg

Refused changes, status 2, the file as it was:

  $ printf 'set g_forcePowerDisable 4\n' >F
  $ bitmaskcalc edit F pallowen --value 8 --tick heal
  ! bitmaskcalc: --value replaces the whole value: give it without --tick and --untick
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen
  ! bitmaskcalc: nothing to change: give --tick CAPTION, --untick CAPTION or --value N (the picker, which opens without them, needs a terminal: standard input is not a terminal)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --tick heal --untick HEAL
  ! bitmaskcalc: 'Heal' is both ticked and unticked
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --tick nosuch
  ! bitmaskcalc: unknown caption 'nosuch' for pallowen (bitmaskcalc show pallowen lists them)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --tick
  ! bitmaskcalc: --tick: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value 8.0
  ! bitmaskcalc: '8.0' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value 2147483648
  ! bitmaskcalc: '2147483648' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value -1
  ! bitmaskcalc: '-1' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value ''
  ! bitmaskcalc: '' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value
  ! bitmaskcalc: --value: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value 8 --value 16
  ! bitmaskcalc: --value: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --level 2 --tick heal
  ! bitmaskcalc: pallowen has no levels: --level is for tolvane
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F tolvane --level 6 --tick slay
  ! bitmaskcalc: level 6 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F tolvane --level '' --tick slay
  ! bitmaskcalc: --level: no level given (a number: --level 2)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F palowen --value 8
  ! bitmaskcalc: unknown calculator 'palowen' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit
  ! bitmaskcalc: FILE is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc edit F pallowen --value 8 --json
  ! bitmaskcalc: --json is not an option of edit: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --json edit F pallowen --value 8
  ! bitmaskcalc: --json is not an option of edit: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bytes F
  -rw-r--r--
  set g_forcePowerDisable 4$

Files it does not write, status 2: one that is not there, a folder, a
device, one the kernel makes, one with two names, one the user may not
write, one in a folder that cannot take a new file.

  $ bitmaskcalc edit missing.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'missing.cfg': No such file or directory
  [2]
  $ bitmaskcalc edit cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'cfg': not a regular file
  [2]
  $ bitmaskcalc edit /dev/null dunmerle --value 8
  ! bitmaskcalc: cannot edit '/dev/null': not a regular file
  [2]
  $ bitmaskcalc edit /proc/self/environ dunmerle --value 8
  ! bitmaskcalc: cannot edit '/proc/self/environ': it is a file the kernel makes, not a configuration
  [2]
  $ printf 'set dmflags 8\n' >linked.cfg
  $ ln linked.cfg other-name.cfg
  $ bitmaskcalc edit linked.cfg dunmerle --value 16
  ! bitmaskcalc: cannot edit 'linked.cfg': it has 2 hard links, and a new file in its place would part it from the other names: edit it by hand
  [2]
  $ bytes linked.cfg
  -rw-r--r--
  set dmflags 8$
  $ printf 'set dmflags 8\n' >read-only.cfg
  $ chmod 444 read-only.cfg
  $ as_user edit read-only.cfg dunmerle --value 16
  ! bitmaskcalc: cannot edit 'read-only.cfg': Permission denied
  [2]
  $ bytes read-only.cfg
  -r--r--r--
  set dmflags 8$
  $ mkdir shut
  $ printf 'set dmflags 8\n' >shut/open.cfg
  $ chmod 666 shut/open.cfg
  $ chmod 555 shut
  $ as_user edit shut/open.cfg dunmerle --value 16
  ! bitmaskcalc: cannot edit 'shut/open.cfg': its folder '$TESTTMP/shut' cannot take the new file: Permission denied
  [2]
  $ bytes shut/open.cfg
  -rw-rw-rw-
  set dmflags 8$
  $ ls -A shut
  open.cfg

Where the server's last setting cannot be known, nothing is written,
status 2: UTF-16 text, a setting behind a UTF-8 byte-order mark, a line
too long to read after the setting, a last line that continues with
'\'. A mark before other lines is kept, and said.

  $ bitmaskcalc edit wide.cfg dunmerle --value 16
  ! wide.cfg:1: the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII: nothing written
  [2]
  $ bitmaskcalc edit marked.cfg dunmerle --value 16
  ! marked.cfg:1: the setting follows a UTF-8 byte-order mark: whether the server reads it depends on how it treats those bytes (save the file without the mark): nothing written
  [2]
  $ { printf 'set dmflags 8\n'; head -c 70000 /dev/zero | tr '\0' x; printf '\n'; } >long-after.cfg
  $ bitmaskcalc edit long-after.cfg dunmerle --value 16
  ! long-after.cfg:2: line longer than 65536 characters, not read: it may set dmflags after line 1: nothing written
  [2]
  $ bitmaskcalc edit long.cfg dunmerle --value 16
  long.cfg:2: dmflags = 8 -> 16: -No Fall Damage, +Fixed FOV
  $ tail -c 14 long.cfg
  et dmflags 16
  $ printf 'bind x +set cl_run 1 \\\n' >continued.cfg
  $ bitmaskcalc edit continued.cfg dunmerle --value 8
  ! continued.cfg:1: the last line continues a command line with a '\': a line added after it would join that command: nothing written
  [2]
  $ bytes continued.cfg
  -rw-r--r--
  bind x +set cl_run 1 \$
  $ printf '\xef\xbb\xbf// cfg\nset dmflags 8\n' >marked-above.cfg
  $ bitmaskcalc edit marked-above.cfg dunmerle --value 24
  marked-above.cfg:2: dmflags = 8 -> 24: +Fixed FOV
  ! marked-above.cfg:1: starts with a UTF-8 byte-order mark; kept
  $ bytes marked-above.cfg
  -rw-r--r--
  M-oM-;M-?// cfg$
  set dmflags 24$

pick needs a terminal: without one (here standard input is none) it is
refused, status 2, and so is edit without a change; the option forms work
as always. Its value is checked first.

  $ bitmaskcalc pick skerrin
  ! bitmaskcalc: pick needs a terminal: standard input is not a terminal
  [2]
  $ bitmaskcalc pick tolvane --level 3 --value 8192
  ! bitmaskcalc: pick needs a terminal: standard input is not a terminal
  [2]
  $ bitmaskcalc edit F pallowen
  ! bitmaskcalc: nothing to change: give --tick CAPTION, --untick CAPTION or --value N (the picker, which opens without them, needs a terminal: standard input is not a terminal)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc pick skerrin --value 41
  ! bitmaskcalc: 41: no box of skerrin has the bit value 1, which the picker cannot show: nothing picked
  [1]
  $ bitmaskcalc pick skerrin --value x
  ! bitmaskcalc: 'x' is not a value: values are plain digits from 0 to 2147483647
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc pick skerin
  ! bitmaskcalc: unknown calculator 'skerin' (one of: tolvane, skerrin, pallowen, dunmerle)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc pick skerrin --level 2
  ! bitmaskcalc: skerrin has no levels: --level is for tolvane
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc pick tolvane --level 6
  ! bitmaskcalc: level 6 is not one of 1 to 5
  ! Try 'bitmaskcalc --help' for more information.
  [2]

On a terminal whose TERM is "dumb" or unset, the same (there the two
streams are one):

  $ on_tty TERM=dumb pick skerrin
  bitmaskcalc: pick needs a terminal: the terminal cannot draw a screen (TERM is "dumb")
  [2]
  $ on_tty -uTERM pick skerrin
  bitmaskcalc: pick needs a terminal: the terminal cannot draw a screen (TERM is unset)
  [2]
  $ on_tty TERM=dumb edit F pallowen
  bitmaskcalc: nothing to change: give --tick CAPTION, --untick CAPTION or --value N (the picker, which opens without them, needs a terminal: the terminal cannot draw a screen (TERM is "dumb"))
  Try 'bitmaskcalc --help' for more information.
  [2]
  $ bytes F
  -rw-r--r--
  set g_forcePowerDisable 4$

A file's name is said whole, however long, so that it tells which file:

  $ long=a-folder-whose-name-is-longer-than-forty-characters/baseoa
  $ mkdir -p $long/server.cfg
  $ bitmaskcalc explain $long/nothing-here.cfg
  ! bitmaskcalc: cannot read 'a-folder-whose-name-is-longer-than-forty-characters/baseoa/nothing-here.cfg': No such file or directory
  [2]
  $ bitmaskcalc edit $long/server.cfg dunmerle --value 8
  ! bitmaskcalc: cannot edit 'a-folder-whose-name-is-longer-than-forty-characters/baseoa/server.cfg': not a regular file
  [2]

Output that cannot be written (a full disk, a closed descriptor) fails the
command, status 2, and says so on standard error: a script never takes an
empty report for a good one. An edit made is kept; only its line is lost.

  $ printf 'set dmflags "8"\n' >out.cfg
  $ "$BITMASKCALC" explain out.cfg >/dev/full
  bitmaskcalc: its output could not be written
  [2]
  $ "$BITMASKCALC" decode dunmerle 24 >&-
  bitmaskcalc: its output could not be written
  [2]
  $ "$BITMASKCALC" list >/dev/full
  bitmaskcalc: its output could not be written
  [2]
  $ "$BITMASKCALC" edit out.cfg dunmerle --value 24 >/dev/full
  bitmaskcalc: its output could not be written
  [2]
  $ bytes out.cfg
  -rw-r--r--
  set dmflags "24"$
  $ "$BITMASKCALC" explain out.cfg | true
