Options: before the command's name as after it, each once, --timeout's
forms, --json's records, the help of status and apply, and what is no
option or lacks its value.

  $ . "$TESTDIR/setup.sh"
  $ server ffa maintained-new s3cret dmflags=8
  $ server duel standin s3cret dmflags=16
  $ silent dead
  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [servers.home]
  > address = "127.0.0.1:$duel"
  > EOF
  $ cat >eu.toml <<EOF
  > [servers.paris]
  > address = "127.0.0.1:$ffa"
  > groups = ["eu"]
  > EOF
  $ printf 's3cret\n' >pw
  $ chmod 600 pw

Before the command's name, as git -C DIR status takes them: the file
named is read in place of the default one, whose servers it does not
know.

  $ bitmaskcalc --servers eu.toml status @all
  paris: dmflags = 8: No Fall Damage
  $ bitmaskcalc --servers=eu.toml --json status paris
  {
    "findings": [
      {
        "calculator": "dunmerle",
        "captions": [
          "No Fall Damage"
        ],
        "unknown_bits": [],
        "value": 8,
        "variable": "dmflags"
      }
    ],
    "server": "paris"
  }
  $ bitmaskcalc --servers eu.toml status home
  ! bitmaskcalc: "home" is no server of eu.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --servers eu.toml servers
  paris 127.0.0.1:$ffa @eu
  $ bitmaskcalc --password-file pw --timeout 3 apply --servers eu.toml @eu dunmerle --tick "fixed fov"
  paris: dmflags = 8 -> 24: +Fixed FOV
  $ holds ffa dmflags
  24
  $ sent ffa >/dev/null

An option of another command, before the name or after it, says which
commands take it; nothing is sent.

  $ bitmaskcalc --dry-run status paris
  ! bitmaskcalc: --dry-run is not an option of status: it goes with edit or apply, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$ffa --dry-run
  ! bitmaskcalc: --dry-run is not an option of status: it goes with edit or apply, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --json apply 127.0.0.1:$ffa dunmerle --value 0
  ! bitmaskcalc: --json is not an option of apply: it goes with show, decode, explain or status, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --timeout 3 servers
  ! bitmaskcalc: --timeout is not an option of servers: it goes with status, apply or serve, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --names status paris
  ! bitmaskcalc: --names is not an option of status: it goes with servers, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]

Such an option before the name is said first, before any mistake after it:

  $ bitmaskcalc --dry-run status --timeout x paris
  ! bitmaskcalc: --dry-run is not an option of status: it goes with edit or apply, after the command's name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa

An option that takes a value, given twice (in one place or in both), is
refused; --json twice is --json.

  $ bitmaskcalc status paris --servers eu.toml --servers eu.toml
  ! bitmaskcalc: --servers: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --servers eu.toml status paris --servers eu.toml
  ! bitmaskcalc: --servers: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --timeout 3 status 127.0.0.1:$ffa --timeout=3
  ! bitmaskcalc: --timeout: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$ffa dunmerle --value 0 --password-file pw --password-file pw
  ! bitmaskcalc: --password-file: At Most 1 required but received 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa
  $ bitmaskcalc --json status 127.0.0.1:$duel --json
  {
    "findings": [
      {
        "calculator": "dunmerle",
        "captions": [
          "Fixed FOV"
        ],
        "unknown_bits": [],
        "value": 16,
        "variable": "dmflags"
      }
    ],
    "server": "127.0.0.1:$duel"
  }

--timeout SECONDS, the longest wait for each server in all: 5 unless
given, fractions of a second, in either spelling; 0, below a tenth, past
an hour or negative refused, and anything but a plain decimal number
(nan would wait no time, 0x1 a second), with nothing sent.

  $ bitmaskcalc status 127.0.0.1:$dead
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 5.0 s (is a server running there?)
  [2]
  $ bitmaskcalc status 127.0.0.1:$dead --timeout 0.5
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.5 s (is a server running there?)
  [2]
  $ bitmaskcalc status 127.0.0.1:$dead --timeout=.3
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.3 s (is a server running there?)
  [2]
  $ bitmaskcalc --timeout 1.5 status 127.0.0.1:$dead
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 1.5 s (is a server running there?)
  [2]
  $ bitmaskcalc status 127.0.0.1:$dead --timeout 0.1
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.1 s (is a server running there?)
  [2]
  $ bitmaskcalc status 127.0.0.1:$duel --timeout 3600.0
  127.0.0.1:$duel: dmflags = 16: Fixed FOV
  $ for seconds in 0 0.05 -1 -0.5 3601 3600.01; do bitmaskcalc status 127.0.0.1:$ffa --timeout "$seconds"; done
  ! bitmaskcalc: --timeout: 0 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: 0.05 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: -1 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: -0.5 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: 3601 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: 3600.01 is not from 0.1 to 3600 seconds
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ for seconds in nan inf 0x1 1e1 abc '' ' 1' 1,5 . -; do bitmaskcalc status 127.0.0.1:$ffa --timeout "$seconds"; done
  ! bitmaskcalc: --timeout: 'nan' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: 'inf' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '0x1' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '1e1' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: 'abc' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: ' 1' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '1,5' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '.' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  ! bitmaskcalc: --timeout: '-' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$ffa --timeout= --json
  ! bitmaskcalc: --timeout: '' is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa

--json for status: one document, each variable's record (a level the
server lacks as "absent"); with several servers a record each under
"servers", a failure's with its reason; the summary on standard error.

  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc status --json 127.0.0.1:$ffa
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
    "server": "127.0.0.1:$ffa"
  }
  $ sent ffa >/dev/null
  $ bitmaskcalc status --json --timeout 0.5 home 127.0.0.1:$dead
  {
    "servers": [
      {
        "findings": [
          {
            "calculator": "dunmerle",
            "captions": [
              "Fixed FOV"
            ],
            "unknown_bits": [],
            "value": 16,
            "variable": "dmflags"
          }
        ],
        "server": "home"
      },
      {
        "failure": "no answer from 127.0.0.1:$dead in 0.5 s (is a server running there?)",
        "server": "127.0.0.1:$dead"
      }
    ]
  }
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.5 s (is a server running there?)
  ! 1 of 2 servers done; failed: 127.0.0.1:$dead (no answer from 127.0.0.1:$dead in 0.5 s (is a server running there?))
  [2]
  $ bitmaskcalc status --json --timeout 0.5 127.0.0.1:$dead
  ! 127.0.0.1:$dead: no answer from 127.0.0.1:$dead in 0.5 s (is a server running there?)
  [2]

The help of apply and of status, each saying where its password comes
from (apply alone asks on the terminal), and status's exit statuses, a
server that fails among them:

  $ bitmaskcalc apply --help
  Change the value of a calculator's variable on a running server, over its remote console, and read it back
  Usage: bitmaskcalc apply [OPTIONS] SERVER NAME
  
  Positionals:
    SERVER TEXT REQUIRED        HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers file, @GROUP or @all; several joined by ','
    NAME TEXT REQUIRED          tolvane, skerrin, pallowen or dunmerle
  
  Options:
    -h,--help                   Print this help message and exit
    --dry-run                   Print the change and the command it would send; send nothing that changes the server
    --persist                   Once the server holds the change, make it in the server's file too (its config in the servers file), so that a restart keeps it
    --servers TEXT              The servers file (default $TESTTMP/.config/bitmaskcalc/servers.toml)
    --password-file TEXT        The remote console password: the first line of this file (else the servers file's, else $BITMASKCALC_RCON_PASSWORD, else asked on the terminal)
    --timeout SECONDS           Seconds to wait for the server in all (default 5)
    --level INT                 The level, for a calculator that has levels (default 1)
    --tick TEXT                 Tick the box of this caption (repeatable)
    --untick TEXT               Untick the box of this caption (repeatable)
    --value TEXT                The new value, 0 to 2147483647, instead of ticks
  
  Without --tick, --untick and --value, on a terminal, the calculator opens full-screen on the value the server holds (bitmaskcalc pick --help lists its keys); the boxes changed there are applied to what the server holds then.
  $ bitmaskcalc status --help
  The calculators' variables that a running server holds, with their captions (the remote console's too, given its password)
  Usage: bitmaskcalc status [OPTIONS] SERVER...
  
  Positionals:
    SERVER TEXT ... REQUIRED    HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers file, @GROUP or @all; several joined by ','; several SERVER words too
  
  Options:
    -h,--help                   Print this help message and exit
    --servers TEXT              The servers file (default $TESTTMP/.config/bitmaskcalc/servers.toml)
    --password-file TEXT        The remote console password: the first line of this file (else the servers file's, else $BITMASKCALC_RCON_PASSWORD; without one, the public status alone)
    --timeout SECONDS           Seconds to wait for the server in all (default 5)
    --json                      One JSON document instead of text (with several servers, a record for each under "servers")
  
  Exit status: 0 when everything read was understood (or the edit or change was made), 1 when a value holds bits that no box has or is not a value, 2 on a usage error, a file that cannot be read or written (its output too), or a server that did not answer or refused (with several, any one of them), 3 when the picker was left without accepting.
  $ bitmaskcalc --help status | head -2
  The calculators' variables that a running server holds, with their captions (the remote console's too, given its password)
  Usage: bitmaskcalc status [OPTIONS] SERVER...

What is no option, no command, or lacks its value (a command's name after
an option is taken as its value only where the command follows), and an
empty file name, however it is given: never the default file in its place.

  $ bitmaskcalc status 127.0.0.1:$ffa --bogus
  ! bitmaskcalc: The following argument was not expected: --bogus
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --bogus status 127.0.0.1:$ffa
  ! bitmaskcalc: The following argument was not expected: --bogus
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --timeout 3 stat 127.0.0.1:$ffa
  ! bitmaskcalc: unknown command 'stat' (one of: list, show, encode, decode, explain, edit, status, apply, pick, servers, serve, far)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --timeout 3
  ! bitmaskcalc: A subcommand is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$ffa --timeout
  ! bitmaskcalc: --timeout: 1 required SECONDS missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --timeout status 127.0.0.1:$ffa
  ! bitmaskcalc: --timeout: 1 required SECONDS missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --json --servers status
  ! bitmaskcalc: --servers: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --servers status status home
  ! bitmaskcalc: cannot read the servers file status
  [2]
  $ bitmaskcalc status 127.0.0.1:$ffa --servers
  ! bitmaskcalc: --servers: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$ffa dunmerle --value 0 --password-file
  ! bitmaskcalc: --password-file: 1 required TEXT missing
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc servers --servers= --names
  ! bitmaskcalc: --servers: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status home --servers ''
  ! bitmaskcalc: --servers: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc --servers= status home
  ! bitmaskcalc: --servers: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc serve --servers=
  ! bitmaskcalc: --servers: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:$ffa dunmerle --value 0 --password-file ''
  ! bitmaskcalc: --password-file: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status 127.0.0.1:$ffa --password-file= --json
  ! bitmaskcalc: --password-file: needs a file, not an empty name
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status --json
  ! bitmaskcalc: SERVER is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc apply 127.0.0.1:$ffa --value 0
  ! bitmaskcalc: NAME is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa
