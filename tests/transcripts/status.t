What status prints of running servers: the public status without a
password, every variable with one, the admin levels where the add-on is
and "not on this server" where it is not, a value waiting for the next
map, values with bits no box has and values that are no values, servers
named in a servers file, a server that never answers beside live ones,
and --json of each. `sent` shows what each server was asked.

  $ . "$TESTDIR/setup.sh"
  $ levels='vk_adminControl1=0 vk_adminControl2=5 vk_adminControl3=8197 vk_adminControl4=0 vk_adminControl5=1073741824'
  $ server pub maintained-new secret dmflags=24
  $ server keyed maintained-new secret dmflags=24
  $ server locked maintained-new secret dmflags=24
  $ server addon standin secret $levels
  $ server partial maintained-new secret vk_adminControl1=8192 vk_adminControl2=0
  $ server waits maintained-new secret vk_adminControl1=8192 vk_adminControl2=0
  $ server odd standin secret dmflags=abc g_weaponDisable=1 g_forcePowerDisable=262145
  $ server one maintained-new secret dmflags=24
  $ server two standin secret $levels
  $ server ffa maintained-new secret dmflags=24
  $ server duel standin secret $levels
  $ silent dead
  $ console() {  # NAME COMMAND: another admin's console command, by the test's own exchange
  >     $peers_py ask "${transcript_ports[$1]}" 127.0.0.97 "rcon $(cat "$TESTTMP/.servers/$1.password") $2" >/dev/null
  >     sent "$1" >/dev/null
  > }

Without a password, the public status alone: one request, and the one
variable it shows.

  $ bitmaskcalc status 127.0.0.1:$pub
  127.0.0.1:$pub: dmflags = 24: No Fall Damage, Fixed FOV
  $ sent pub
  getstatus CHALLENGE
  $ bitmaskcalc status --json 127.0.0.1:$pub
  {
    "findings": [
      {
        "calculator": "dunmerle",
        "captions": [
          "No Fall Damage",
          "Fixed FOV"
        ],
        "unknown_bits": [],
        "value": 24,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$pub"
  }
  $ sent pub
  getstatus CHALLENGE

An empty BITMASKCALC_RCON_PASSWORD is no password:

  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc status 127.0.0.1:$pub
  127.0.0.1:$pub: dmflags = 24: No Fall Damage, Fixed FOV
  $ sent pub
  getstatus CHALLENGE

With the password, the remote console's variables too, in one cvarlist
after the read that tells the kind of server. A server without the admin
add-on has no levels, which is no failure:

  $ export BITMASKCALC_RCON_PASSWORD=secret
  $ bitmaskcalc status 127.0.0.1:$pub
  127.0.0.1:$pub: vk_adminControl1..5: not on this server
  127.0.0.1:$pub: g_weaponDisable = 0: none
  127.0.0.1:$pub: g_forcePowerDisable = 0: none
  127.0.0.1:$pub: dmflags = 24: No Fall Damage, Fixed FOV
  $ sent pub
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  $ bitmaskcalc status --json 127.0.0.1:$pub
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
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [
          "No Fall Damage",
          "Fixed FOV"
        ],
        "unknown_bits": [],
        "value": 24,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$pub"
  }

The server is known by now: the cvarlist alone.

  $ sent pub
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

A server with the add-on: each level with its captions.

  $ bitmaskcalc status 127.0.0.1:$addon
  127.0.0.1:$addon: vk_adminControl1 = 0: none
  127.0.0.1:$addon: vk_adminControl2 = 5: AdminTele, Silence
  127.0.0.1:$addon: vk_adminControl3 = 8197: AdminTele, Silence, Slay
  127.0.0.1:$addon: vk_adminControl4 = 0: none
  127.0.0.1:$addon: vk_adminControl5 = 1073741824: Who IP
  127.0.0.1:$addon: g_weaponDisable = 0: none
  127.0.0.1:$addon: g_forcePowerDisable = 0: none
  127.0.0.1:$addon: dmflags = 0: none
  $ sent addon
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  $ bitmaskcalc status --json 127.0.0.1:$addon
  {
    "findings": [
      {
        "calculator": "tolvane",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "vk_adminControl1"
      },
      {
        "calculator": "tolvane",
        "captions": [
          "AdminTele",
          "Silence"
        ],
        "unknown_bits": [],
        "value": 5,
        "variable": "vk_adminControl2"
      },
      {
        "calculator": "tolvane",
        "captions": [
          "AdminTele",
          "Silence",
          "Slay"
        ],
        "unknown_bits": [],
        "value": 8197,
        "variable": "vk_adminControl3"
      },
      {
        "calculator": "tolvane",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "vk_adminControl4"
      },
      {
        "calculator": "tolvane",
        "captions": [
          "Who IP"
        ],
        "unknown_bits": [],
        "value": 1073741824,
        "variable": "vk_adminControl5"
      },
      {
        "calculator": "skerrin",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$addon"
  }
  $ sent addon
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

A server with two of the five levels: the three it lacks, each by name.

  $ bitmaskcalc status 127.0.0.1:$partial
  127.0.0.1:$partial: vk_adminControl1 = 8192: Slay
  127.0.0.1:$partial: vk_adminControl2 = 0: none
  127.0.0.1:$partial: vk_adminControl3: not on this server
  127.0.0.1:$partial: vk_adminControl4: not on this server
  127.0.0.1:$partial: vk_adminControl5: not on this server
  127.0.0.1:$partial: g_weaponDisable = 0: none
  127.0.0.1:$partial: g_forcePowerDisable = 0: none
  127.0.0.1:$partial: dmflags = 0: none

A value that waits for the next map (another admin set it) is shown beside
the running one; this engine's cvarlist row shows it, so nothing more is
asked:

  $ console waits 'set g_weaponDisable 48'
  $ holds waits g_weaponDisable
  0>48
  $ sent waits >/dev/null
  $ bitmaskcalc status 127.0.0.1:$waits
  127.0.0.1:$waits: vk_adminControl1 = 8192: Slay
  127.0.0.1:$waits: vk_adminControl2 = 0: none
  127.0.0.1:$waits: vk_adminControl3: not on this server
  127.0.0.1:$waits: vk_adminControl4: not on this server
  127.0.0.1:$waits: vk_adminControl5: not on this server
  127.0.0.1:$waits: g_weaponDisable = 0: none; from the next map 48: Bryar Pistol, Blaster
  127.0.0.1:$waits: g_forcePowerDisable = 0: none
  127.0.0.1:$waits: dmflags = 0: none
  $ sent waits
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  $ bitmaskcalc status --json 127.0.0.1:$waits
  {
    "findings": [
      {
        "calculator": "tolvane",
        "captions": [
          "Slay"
        ],
        "unknown_bits": [],
        "value": 8192,
        "variable": "vk_adminControl1"
      },
      {
        "calculator": "tolvane",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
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
        "latched": {
          "captions": [
            "Bryar Pistol",
            "Blaster"
          ],
          "unknown_bits": [],
          "value": 48
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$waits"
  }

A waiting value with a bit no box has, and one that is no value: each said
on standard error, the known captions still printed, exit status 1.

  $ console waits 'set g_forcePowerDisable 1048577'
  $ console waits 'set g_weaponDisable x48'
  $ bitmaskcalc status 127.0.0.1:$waits
  127.0.0.1:$waits: vk_adminControl1 = 8192: Slay
  127.0.0.1:$waits: vk_adminControl2 = 0: none
  127.0.0.1:$waits: vk_adminControl3: not on this server
  127.0.0.1:$waits: vk_adminControl4: not on this server
  127.0.0.1:$waits: vk_adminControl5: not on this server
  127.0.0.1:$waits: g_weaponDisable = 0: none
  127.0.0.1:$waits: g_forcePowerDisable = 0: none; from the next map 1048577: Heal
  127.0.0.1:$waits: dmflags = 0: none
  ! 127.0.0.1:$waits: g_weaponDisable: the value waiting for the next map, "x48", is not a value
  ! 127.0.0.1:$waits: g_forcePowerDisable: 1048577: no box of pallowen has the bit value 1048576
  [1]
  $ bitmaskcalc status --json 127.0.0.1:$waits
  {
    "findings": [
      {
        "calculator": "tolvane",
        "captions": [
          "Slay"
        ],
        "unknown_bits": [],
        "value": 8192,
        "variable": "vk_adminControl1"
      },
      {
        "calculator": "tolvane",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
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
        "problem": "the value waiting for the next map, \"x48\", is not a value",
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "skerrin",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [],
        "latched": {
          "captions": [
            "Heal"
          ],
          "unknown_bits": [
            1048576
          ],
          "value": 1048577
        },
        "unknown_bits": [],
        "value": 0,
        "variable": "g_forcePowerDisable"
      },
      {
        "problem": "1048577: no box of pallowen has the bit value 1048576",
        "variable": "g_forcePowerDisable"
      },
      {
        "calculator": "dunmerle",
        "captions": [],
        "unknown_bits": [],
        "value": 0,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$waits"
  }
  ! 127.0.0.1:$waits: g_weaponDisable: the value waiting for the next map, "x48", is not a value
  ! 127.0.0.1:$waits: g_forcePowerDisable: 1048577: no box of pallowen has the bit value 1048576
  [1]

Running values with bits no box has (one with no known box at all) and a
value that is not a number: in the public status already, and with the
password.

  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc status 127.0.0.1:$odd
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  [1]
  $ bitmaskcalc status 127.0.0.1:$odd
  127.0.0.1:$odd: vk_adminControl1..5: not on this server
  127.0.0.1:$odd: g_weaponDisable = 1: no known box
  127.0.0.1:$odd: g_forcePowerDisable = 262145: Heal
  ! 127.0.0.1:$odd: g_weaponDisable: 1: no box of skerrin has the bit value 1
  ! 127.0.0.1:$odd: g_forcePowerDisable: 262145: no box of pallowen has the bit value 262144
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  [1]
  $ bitmaskcalc status --json 127.0.0.1:$odd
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
        "unknown_bits": [
          1
        ],
        "value": 1,
        "variable": "g_weaponDisable"
      },
      {
        "problem": "1: no box of skerrin has the bit value 1",
        "variable": "g_weaponDisable"
      },
      {
        "calculator": "pallowen",
        "captions": [
          "Heal"
        ],
        "unknown_bits": [
          262144
        ],
        "value": 262145,
        "variable": "g_forcePowerDisable"
      },
      {
        "problem": "262145: no box of pallowen has the bit value 262144",
        "variable": "g_forcePowerDisable"
      },
      {
        "problem": "\"abc\" is not a value",
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$odd"
  }
  ! 127.0.0.1:$odd: g_weaponDisable: 1: no box of skerrin has the bit value 1
  ! 127.0.0.1:$odd: g_forcePowerDisable: 262145: no box of pallowen has the bit value 262144
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  [1]
  $ sent odd
  getstatus CHALLENGE
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

The password from --password-file (a relative path and an absolute one),
before BITMASKCALC_RCON_PASSWORD: a wrong one in the environment is never
sent.

  $ echo secret >pw; chmod 600 pw
  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc status --password-file pw 127.0.0.1:$keyed
  127.0.0.1:$keyed: vk_adminControl1..5: not on this server
  127.0.0.1:$keyed: g_weaponDisable = 0: none
  127.0.0.1:$keyed: g_forcePowerDisable = 0: none
  127.0.0.1:$keyed: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc status --password-file "$TESTTMP/pw" 127.0.0.1:$keyed
  127.0.0.1:$keyed: vk_adminControl1..5: not on this server
  127.0.0.1:$keyed: g_weaponDisable = 0: none
  127.0.0.1:$keyed: g_forcePowerDisable = 0: none
  127.0.0.1:$keyed: dmflags = 24: No Fall Damage, Fixed FOV
  $ sent keyed
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

A wrong password: refused, sent once, exit status 2, nothing on standard
output:

  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc status 127.0.0.1:$locked
  ! 127.0.0.1:$locked: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent locked
  getstatus CHALLENGE
  rcon wrong print dmflags
  $ BITMASKCALC_RCON_PASSWORD=wrong bitmaskcalc status --json 127.0.0.1:$locked
  ! 127.0.0.1:$locked: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent locked
  getstatus CHALLENGE
  rcon wrong print dmflags

Passwords refused before anything is sent: one the console would split,
one with '%', a password file others may read, one that is not there.

  $ BITMASKCALC_RCON_PASSWORD='sec ret' bitmaskcalc status 127.0.0.1:$locked
  ! 127.0.0.1:$locked: the remote console password holds a blank, a control character or '"', which the server's console would split it at: it cannot be sent
  [2]
  $ BITMASKCALC_RCON_PASSWORD='sec%ret' bitmaskcalc status 127.0.0.1:$locked
  ! 127.0.0.1:$locked: the remote console password holds '%', which every server turns into '.' before it compares the password, so it can never match: change it on the server
  [2]
  $ chmod 644 pw
  $ bitmaskcalc status --password-file pw 127.0.0.1:$locked
  ! 127.0.0.1:$locked: the password file 'pw' may be read by others: chmod go-rwx 'pw'
  [2]
  $ chmod 600 pw
  $ bitmaskcalc status --password-file nosuch.pw 127.0.0.1:$locked
  ! 127.0.0.1:$locked: cannot read the password file 'nosuch.pw'
  [2]
  $ sent locked

The options' mistakes, before anything is sent:

  $ bitmaskcalc status --password-file 127.0.0.1:$locked
  ! bitmaskcalc: SERVER is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --password-file
  ! bitmaskcalc: --password-file: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --password-file pw --password-file pw
  ! bitmaskcalc: --password-file: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --timeout 0
  ! bitmaskcalc: --timeout: 0 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --timeout 3601
  ! bitmaskcalc: --timeout: 3601 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --timeout ''
  ! bitmaskcalc: --timeout: '' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --timeout 2 --timeout 2
  ! bitmaskcalc: --timeout: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$locked --dry-run
  ! bitmaskcalc: --dry-run is not an option of status: it goes with edit or apply, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status
  ! bitmaskcalc: SERVER is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:65536
  ! 127.0.0.1:65536: not a server: the port is a number from 1 to 65535
  [2]
  $ sent locked

Options before the command's name are the same options:

  $ bitmaskcalc --json --password-file pw status 127.0.0.1:$keyed | head -3
  {
    "findings": [
      {
  $ sent keyed
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

Port 29070 unless given; a server that never answers is said with the time
waited:

  $ bitmaskcalc status 127.0.0.1 --timeout 0.5
  ! 127.0.0.1: no answer from 127.0.0.1:29070 in 0.? s (is a server running there?) (glob)
  [2]

Several servers, as several words and joined by ',', at once: each one's
lines together in the order given, a dead one said beside the live ones,
and the last line says how many were done and which failed, why. The
exit status is the worst: 2 for the dead one, though odd's is 1.

  $ bitmaskcalc status 127.0.0.1:$one 127.0.0.1:$dead,127.0.0.1:$two 127.0.0.1:$odd --timeout 2
  127.0.0.1:$one: vk_adminControl1..5: not on this server
  127.0.0.1:$one: g_weaponDisable = 0: none
  127.0.0.1:$one: g_forcePowerDisable = 0: none
  127.0.0.1:$one: dmflags = 24: No Fall Damage, Fixed FOV
  127.0.0.1:$two: vk_adminControl1 = 0: none
  127.0.0.1:$two: vk_adminControl2 = 5: AdminTele, Silence
  127.0.0.1:$two: vk_adminControl3 = 8197: AdminTele, Silence, Slay
  127.0.0.1:$two: vk_adminControl4 = 0: none
  127.0.0.1:$two: vk_adminControl5 = 1073741824: Who IP
  127.0.0.1:$two: g_weaponDisable = 0: none
  127.0.0.1:$two: g_forcePowerDisable = 0: none
  127.0.0.1:$two: dmflags = 0: none
  127.0.0.1:$odd: vk_adminControl1..5: not on this server
  127.0.0.1:$odd: g_weaponDisable = 1: no known box
  127.0.0.1:$odd: g_forcePowerDisable = 262145: Heal
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 127.0.0.1:$odd: g_weaponDisable: 1: no box of skerrin has the bit value 1
  ! 127.0.0.1:$odd: g_forcePowerDisable: 262145: no box of pallowen has the bit value 262144
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  ! 3 of 4 servers done; failed: 127.0.0.1:$dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ sent one; sent two; sent odd
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

All understood: the summary alone, status 0.

  $ bitmaskcalc status 127.0.0.1:$one,127.0.0.1:$two
  127.0.0.1:$one: vk_adminControl1..5: not on this server
  127.0.0.1:$one: g_weaponDisable = 0: none
  127.0.0.1:$one: g_forcePowerDisable = 0: none
  127.0.0.1:$one: dmflags = 24: No Fall Damage, Fixed FOV
  127.0.0.1:$two: vk_adminControl1 = 0: none
  127.0.0.1:$two: vk_adminControl2 = 5: AdminTele, Silence
  127.0.0.1:$two: vk_adminControl3 = 8197: AdminTele, Silence, Slay
  127.0.0.1:$two: vk_adminControl4 = 0: none
  127.0.0.1:$two: vk_adminControl5 = 1073741824: Who IP
  127.0.0.1:$two: g_weaponDisable = 0: none
  127.0.0.1:$two: g_forcePowerDisable = 0: none
  127.0.0.1:$two: dmflags = 0: none
  ! 2 of 2 servers done
  $ sent one; sent two
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

With --json, one document: a record per server, the dead one's failure
in its words (the public status here, without a password).

  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc status --json 127.0.0.1:$dead 127.0.0.1:$one,127.0.0.1:$odd --timeout 2
  {
    "servers": [
      {
        "failure": "no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)", (glob)
        "server": "127.0.0.1:$dead"
      },
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage",
              "Fixed FOV"
            ],
            "unknown_bits": [],
            "value": 24,
            "variable": "dmflags"
          }
        ],
        "server": "127.0.0.1:$one"
      },
      {
        "findings": [
          {
            "problem": "\"abc\" is not a value",
            "variable": "dmflags"
          }
        ],
        "server": "127.0.0.1:$odd"
      }
    ]
  }
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  ! 2 of 3 servers done; failed: 127.0.0.1:$dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ sent one; sent odd
  getstatus CHALLENGE
  getstatus CHALLENGE

One server alone that never answers: its words, and no document.

  $ bitmaskcalc status --json 127.0.0.1:$dead --timeout 0.5
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.? s (is a server running there?) (glob)
  [2]

The servers file (the default place): names, @GROUP and @all, each
server's password from its entry (a shared [passwords] name, a file of its
own), the groups' servers in the file's order.

  $ echo duelpw >"$XDG_CONFIG_HOME/bitmaskcalc/duel.pw"
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/duel.pw"
  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [passwords]
  > community = "secret"
  > 
  > [servers.ffa]
  > address = "127.0.0.1:$ffa"
  > groups = ["public", "usa"]
  > password = "community"
  > 
  > [servers.dead]
  > address = "127.0.0.1:$dead"
  > groups = ["usa"]
  > 
  > [servers.duel]
  > address = "127.0.0.1:$duel"
  > groups = ["public"]
  > password-file = "duel.pw"
  > EOF
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/servers.toml"
  $ unset BITMASKCALC_RCON_PASSWORD
  $ bitmaskcalc servers
  ffa 127.0.0.1:$ffa @public @usa
  dead 127.0.0.1:$dead @usa
  duel 127.0.0.1:$duel @public

duel's own password is wrong on purpose: its refusal is its own, and ffa
still reads with the shared one.

  $ bitmaskcalc status @public
  ffa: vk_adminControl1..5: not on this server
  ffa: g_weaponDisable = 0: none
  ffa: g_forcePowerDisable = 0: none
  ffa: dmflags = 24: No Fall Damage, Fixed FOV
  ! duel: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  ! 1 of 2 servers done; failed: duel (the server refused the remote console password (it was not sent again: servers throttle wrong ones))
  [2]
  $ sent ffa; sent duel
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon duelpw print dmflags
  $ echo secret >"$XDG_CONFIG_HOME/bitmaskcalc/duel.pw"
  $ bitmaskcalc status duel
  duel: vk_adminControl1 = 0: none
  duel: vk_adminControl2 = 5: AdminTele, Silence
  duel: vk_adminControl3 = 8197: AdminTele, Silence, Slay
  duel: vk_adminControl4 = 0: none
  duel: vk_adminControl5 = 1073741824: Who IP
  duel: g_weaponDisable = 0: none
  duel: g_forcePowerDisable = 0: none
  duel: dmflags = 0: none
  $ sent duel
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist

--password-file goes before every entry, and serves a server without one:

  $ bitmaskcalc status --password-file pw duel,127.0.0.1:$odd --timeout 2
  duel: vk_adminControl1 = 0: none
  duel: vk_adminControl2 = 5: AdminTele, Silence
  duel: vk_adminControl3 = 8197: AdminTele, Silence, Slay
  duel: vk_adminControl4 = 0: none
  duel: vk_adminControl5 = 1073741824: Who IP
  duel: g_weaponDisable = 0: none
  duel: g_forcePowerDisable = 0: none
  duel: dmflags = 0: none
  127.0.0.1:$odd: vk_adminControl1..5: not on this server
  127.0.0.1:$odd: g_weaponDisable = 1: no known box
  127.0.0.1:$odd: g_forcePowerDisable = 262145: Heal
  ! 127.0.0.1:$odd: g_weaponDisable: 1: no box of skerrin has the bit value 1
  ! 127.0.0.1:$odd: g_forcePowerDisable: 262145: no box of pallowen has the bit value 262144
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  ! 2 of 2 servers done
  [1]
  $ sent duel; sent odd
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

A server without an entry, and no password otherwise, shows its public
status beside the others:

  $ bitmaskcalc status @usa,127.0.0.1:$odd --timeout 2
  ffa: vk_adminControl1..5: not on this server
  ffa: g_weaponDisable = 0: none
  ffa: g_forcePowerDisable = 0: none
  ffa: dmflags = 24: No Fall Damage, Fixed FOV
  ! dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 127.0.0.1:$odd: dmflags: "abc" is not a value
  ! 2 of 3 servers done; failed: dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ sent ffa; sent odd
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  getstatus CHALLENGE

@all is every server of the file, in its order; a server named twice (by
its name and by its address) is asked once, where it first comes.

  $ bitmaskcalc status duel @all 127.0.0.1:$ffa --timeout 2 --json
  {
    "servers": [
      {
        "findings": [
          {
            "calculator": "tolvane",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "vk_adminControl1"
          },
          {
            "calculator": "tolvane",
            "captions": [
              "AdminTele",
              "Silence"
            ],
            "unknown_bits": [],
            "value": 5,
            "variable": "vk_adminControl2"
          },
          {
            "calculator": "tolvane",
            "captions": [
              "AdminTele",
              "Silence",
              "Slay"
            ],
            "unknown_bits": [],
            "value": 8197,
            "variable": "vk_adminControl3"
          },
          {
            "calculator": "tolvane",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "vk_adminControl4"
          },
          {
            "calculator": "tolvane",
            "captions": [
              "Who IP"
            ],
            "unknown_bits": [],
            "value": 1073741824,
            "variable": "vk_adminControl5"
          },
          {
            "calculator": "skerrin",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "g_weaponDisable"
          },
          {
            "calculator": "pallowen",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "g_forcePowerDisable"
          },
          {
            "calculator": "dunmerle",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "dmflags"
          }
        ],
        "server": "duel"
      },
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
            "unknown_bits": [],
            "value": 0,
            "variable": "g_weaponDisable"
          },
          {
            "calculator": "pallowen",
            "captions": [],
            "unknown_bits": [],
            "value": 0,
            "variable": "g_forcePowerDisable"
          },
          {
            "calculator": "dunmerle",
            "captions": [
              "No Fall Damage",
              "Fixed FOV"
            ],
            "unknown_bits": [],
            "value": 24,
            "variable": "dmflags"
          }
        ],
        "server": "ffa"
      },
      {
        "failure": "no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)", (glob)
        "server": "dead"
      }
    ]
  }
  ! dead: no answer from 127.0.0.1:$dead in 2.? s (is a server running there?) (glob)
  ! 2 of 3 servers done; failed: dead (no answer from 127.0.0.1:$dead in 2.? s (is a server running there?)) (glob)
  [2]
  $ sent ffa; sent duel
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon PASSWORD cvarlist

Names the file does not have, each refused before anything is sent:

  $ bitmaskcalc status ffa nosuch
  ! bitmaskcalc: "nosuch" is no server of $TESTTMP/.config/bitmaskcalc/servers.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status @public,@eu
  ! bitmaskcalc: @eu: no server of $TESTTMP/.config/bitmaskcalc/servers.toml is in the group eu
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status ,
  ! bitmaskcalc: no server named
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa; sent duel

--servers FILE in place of the default one (a relative path, then an
absolute one), whose names alone count; one that is not there is refused.

  $ cat >team.toml <<EOF
  > [servers.solo]
  > address = "127.0.0.1:$ffa"
  > EOF
  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc status --servers team.toml solo
  solo: dmflags = 24: No Fall Damage, Fixed FOV
  $ BITMASKCALC_RCON_PASSWORD= bitmaskcalc status --servers "$TESTTMP/team.toml" @all
  solo: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc status --servers team.toml duel
  ! bitmaskcalc: "duel" is no server of team.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status --servers nosuch.toml 127.0.0.1:$ffa
  ! bitmaskcalc: cannot read the servers file nosuch.toml
  [2]
  $ sent ffa
  getstatus CHALLENGE
  getstatus CHALLENGE

The originals (here the later game's) read each variable by itself and the
five levels in one cvarlist by their common start; a stock one has none.

  $ server old original-new secret dmflags=8
  $ BITMASKCALC_RCON_PASSWORD=secret bitmaskcalc status 127.0.0.1:$old
  127.0.0.1:$old: vk_adminControl1..5: not on this server
  127.0.0.1:$old: g_weaponDisable = 0: none
  127.0.0.1:$old: g_forcePowerDisable = 0: none
  127.0.0.1:$old: dmflags = 8: No Fall Damage
  $ sent old
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD dmflags
  rcon PASSWORD cvarlist vk_adminControl*
  rcon PASSWORD g_weaponDisable
  rcon PASSWORD g_forcePowerDisable
