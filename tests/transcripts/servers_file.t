The servers file: where it is, its names and groups, what `servers` lists,
and each mistake in it refused with its line, column and key, before
anything is sent. Addresses alone never read it.

  $ . "$TESTDIR/setup.sh"
  $ server ffa maintained-new s3cret dmflags=8
  $ server duel standin duelpw dmflags=16
  $ server ctf maintained-new s3cret dmflags=24
  $ mine=$XDG_CONFIG_HOME/bitmaskcalc/servers.toml

No servers file at all: nothing to list, and a name is no server of the
default file.

  $ bitmaskcalc servers
  $ bitmaskcalc servers --names
  $ bitmaskcalc status ffa
  ! bitmaskcalc: "ffa" is no server of $TESTTMP/.config/bitmaskcalc/servers.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status @all
  ! bitmaskcalc: @all: $TESTTMP/.config/bitmaskcalc/servers.toml names no server
  ! Try 'bitmaskcalc --help' for more information.
  [2]

A folder in the default file's place is no empty file: it cannot be read.

  $ mkdir "$mine"
  $ bitmaskcalc status @all
  ! bitmaskcalc: cannot read the servers file $TESTTMP/.config/bitmaskcalc/servers.toml: it is a directory
  [2]
  $ bitmaskcalc servers --names
  ! bitmaskcalc: cannot read the servers file $TESTTMP/.config/bitmaskcalc/servers.toml: it is a directory
  [2]
  $ rmdir "$mine"

The default file, three servers in two groups:

  $ cat >"$mine" <<EOF
  > [servers.ffa]
  > address = "127.0.0.1:$ffa"
  > groups = ["public", "usa"]
  > 
  > [servers.duel]
  > address = "127.0.0.1:$duel"
  > groups = ["public"]
  > 
  > [servers.ctf]
  > address = "127.0.0.1:$ctf"
  > EOF
  $ bitmaskcalc servers
  ffa 127.0.0.1:$ffa @public @usa
  duel 127.0.0.1:$duel @public
  ctf 127.0.0.1:$ctf

--names gives the words a SERVER may be: the names in the file's order,
then the groups, sorted, then @all.

  $ bitmaskcalc servers --names
  ffa
  duel
  ctf
  @public
  @usa
  @all

A name, a group (in the file's order), @all, a list joined by ',' and
several words (in the order given), each server's lines starting with its
name, and the summary on standard error where there are several:

  $ bitmaskcalc status duel
  duel: dmflags = 16: Fixed FOV
  $ bitmaskcalc status @public
  ffa: dmflags = 8: No Fall Damage
  duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ bitmaskcalc status @usa
  ffa: dmflags = 8: No Fall Damage
  $ bitmaskcalc status @all
  ffa: dmflags = 8: No Fall Damage
  duel: dmflags = 16: Fixed FOV
  ctf: dmflags = 24: No Fall Damage, Fixed FOV
  ! 3 of 3 servers done
  $ bitmaskcalc status ctf,duel
  ctf: dmflags = 24: No Fall Damage, Fixed FOV
  duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ bitmaskcalc status ctf @public
  ctf: dmflags = 24: No Fall Damage, Fixed FOV
  ffa: dmflags = 8: No Fall Damage
  duel: dmflags = 16: Fixed FOV
  ! 3 of 3 servers done

Each server once, however often it is named:

  $ sent ffa >/dev/null; sent duel >/dev/null
  $ bitmaskcalc status ffa,@usa @public ffa
  ffa: dmflags = 8: No Fall Damage
  duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ sent ffa
  getstatus CHALLENGE
  $ sent duel
  getstatus CHALLENGE

A name or a group the file lacks, an empty word: refused, nothing sent.

  $ bitmaskcalc status ffa,tdm
  ! bitmaskcalc: "tdm" is no server of $TESTTMP/.config/bitmaskcalc/servers.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status @eu ffa
  ! bitmaskcalc: @eu: no server of $TESTTMP/.config/bitmaskcalc/servers.toml is in the group eu
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status ,
  ! bitmaskcalc: no server named
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ sent ffa

Where the default file is: $XDG_CONFIG_HOME/bitmaskcalc/, else
~/.config/bitmaskcalc/ (a relative XDG_CONFIG_HOME counts for nothing).

  $ mkdir -p xdg/bitmaskcalc
  $ printf '[servers.elsewhere]\naddress = "127.0.0.1:%s"\n' "$ctf" >xdg/bitmaskcalc/servers.toml
  $ XDG_CONFIG_HOME=$TESTTMP/xdg bitmaskcalc servers
  elsewhere 127.0.0.1:$ctf
  $ (unset XDG_CONFIG_HOME; bitmaskcalc servers --names)
  ffa
  duel
  ctf
  @public
  @usa
  @all
  $ XDG_CONFIG_HOME=xdg bitmaskcalc servers
  ffa 127.0.0.1:$ffa @public @usa
  duel 127.0.0.1:$duel @public
  ctf 127.0.0.1:$ctf
  $ bitmaskcalc status --help | grep -e --servers
    --servers TEXT              The servers file (default $TESTTMP/.config/bitmaskcalc/servers.toml)

--servers FILE in its place, relative to where the command runs or
absolute: its servers alone, the default file's unknown to it.

  $ mkdir -p eu
  $ cat >eu/servers.toml <<EOF
  > [servers.paris]
  > address = "127.0.0.1:$duel"
  > groups = ["eu"]
  > 
  > [servers.berlin]
  > address = "127.0.0.1:$ctf"
  > groups = ["eu"]
  > EOF
  $ bitmaskcalc servers --servers eu/servers.toml
  paris 127.0.0.1:$duel @eu
  berlin 127.0.0.1:$ctf @eu
  $ bitmaskcalc status --servers "$TESTTMP/eu/servers.toml" @eu
  paris: dmflags = 16: Fixed FOV
  berlin: dmflags = 24: No Fall Damage, Fixed FOV
  ! 2 of 2 servers done
  $ (cd eu && bitmaskcalc status --servers servers.toml berlin)
  berlin: dmflags = 24: No Fall Damage, Fixed FOV
  $ cp eu/servers.toml '[eu]'
  $ bitmaskcalc status --servers '[eu]' berlin
  berlin: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc status --servers='[eu]' berlin
  berlin: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc status --servers eu/servers.toml ffa
  ! bitmaskcalc: "ffa" is no server of eu/servers.toml (an address holds a '.' or a port: HOST:PORT)
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ bitmaskcalc status --servers eu/servers.toml @all
  paris: dmflags = 16: Fixed FOV
  berlin: dmflags = 24: No Fall Damage, Fixed FOV
  ! 2 of 2 servers done
  $ sent ffa

A file named by --servers must be there, and be a file that reads:

  $ bitmaskcalc servers --servers nowhere.toml
  ! bitmaskcalc: cannot read the servers file nowhere.toml
  [2]
  $ bitmaskcalc status --servers "$TESTTMP/nowhere.toml" ffa
  ! bitmaskcalc: cannot read the servers file $TESTTMP/nowhere.toml
  [2]
  $ ln -s nowhere.toml dangling.toml
  $ bitmaskcalc servers --servers dangling.toml
  ! bitmaskcalc: cannot read the servers file dangling.toml
  [2]
  $ /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket.toml
  $ bitmaskcalc status --servers socket.toml @all
  ! bitmaskcalc: cannot read the servers file socket.toml
  [2]
  $ mkdir folder.toml
  $ bitmaskcalc status --servers folder.toml @all
  ! bitmaskcalc: cannot read the servers file folder.toml: it is a directory
  [2]
  $ bitmaskcalc servers --servers folder.toml
  ! bitmaskcalc: cannot read the servers file folder.toml: it is a directory
  [2]

Each mistake, refused by servers (and so by completion) and by the
commands that talk to servers, with FILE:LINE:COLUMN and the key:

  $ mistake() { printf '%s\n' "$@" >bad.toml; bitmaskcalc servers --servers bad.toml; }
  $ mistake '[servers."eu.paris"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.eu.paris: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers.""]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers."": a server's name is empty
  [2]
  $ mistake '[servers.eu.paris]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:13: unknown key servers.eu.paris (a server has address, groups, password, password-file, config)
  [2]
  $ mistake '[servers."eu paris"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.eu paris: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers."a,b"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.a,b: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers."@a"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.@a: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers."a:1"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.a:1: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers."[a]"]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: servers.[a]: a server's name holds no blank, ',', '@', ':', '.' or brackets
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' '' '[servers.a]' 'address = "127.0.0.1:2"'
  ! bitmaskcalc: bad.toml:4:1: Error while parsing table header: cannot redefine existing table 'servers.a'
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'address = "127.0.0.1:2"'
  ! bitmaskcalc: bad.toml:3:11: Error while parsing key-value pair: cannot redefine existing string 'address'
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:65536"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "127.0.0.1:65536": the port is a number from 1 to 65535
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:0"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "127.0.0.1:0": the port is a number from 1 to 65535
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "127.0.0.1:": the port is a number from 1 to 65535
  [2]
  $ mistake '[servers.a]' 'address = ":29070"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: ":29070": no host name or address
  [2]
  $ mistake '[servers.a]' 'address = ""'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "": no host name or address
  [2]
  $ mistake '[servers.a]' 'address = "::1"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "::1": an IPv6 address goes in brackets: [::1]
  [2]
  $ mistake '[servers.a]' 'address = "[::1]29070"'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address: "[::1]29070": an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT
  [2]
  $ mistake '[servers.a]' 'address = 29070'
  ! bitmaskcalc: bad.toml:2:11: servers.a.address is a text in quotes
  [2]
  $ mistake '[servers.a]' 'groups = ["public"]'
  ! bitmaskcalc: bad.toml:1:1: servers.a has no address
  [2]
  $ mistake '[servers.a]' 'adress = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:2:1: unknown key servers.a.adress (a server has address, groups, password, password-file, config)
  [2]
  $ mistake 'timeout = 3' '[servers.a]' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:1: unknown key timeout (the file has passwords-file, [passwords] and [servers.NAME])
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = "public"'
  ! bitmaskcalc: bad.toml:3:10: servers.a.groups is a list of names: ["public", "usa"]
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["public", 2]'
  ! bitmaskcalc: bad.toml:3:21: servers.a.groups is a text in quotes
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["all"]'
  ! bitmaskcalc: bad.toml:3:11: servers.a.groups: "all" is no group name (not empty, not "all", no blank, ',' or '@')
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["public", ""]'
  ! bitmaskcalc: bad.toml:3:21: servers.a.groups: "" is no group name (not empty, not "all", no blank, ',' or '@')
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["west coast"]'
  ! bitmaskcalc: bad.toml:3:11: servers.a.groups: "west coast" is no group name (not empty, not "all", no blank, ',' or '@')
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["eu,us"]'
  ! bitmaskcalc: bad.toml:3:11: servers.a.groups: "eu,us" is no group name (not empty, not "all", no blank, ',' or '@')
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'groups = ["@eu"]'
  ! bitmaskcalc: bad.toml:3:11: servers.a.groups: "@eu" is no group name (not empty, not "all", no blank, ',' or '@')
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'config = 1'
  ! bitmaskcalc: bad.toml:3:10: servers.a.config is a text in quotes
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'password-file = ["a.pw"]'
  ! bitmaskcalc: bad.toml:3:17: servers.a.password-file is a text in quotes
  [2]
  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'password = "community"' 'password-file = "a.pw"'
  ! bitmaskcalc: bad.toml:1:1: servers.a has both password and password-file: one of them
  [2]
  $ mistake 'servers = "ffa"'
  ! bitmaskcalc: bad.toml:1:11: servers is a table of servers: [servers.NAME]
  [2]
  $ mistake '[servers]' 'ffa = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:2:7: servers.ffa is a table: [servers.ffa]
  [2]
  $ mistake 'passwords = "s3cret"'
  ! bitmaskcalc: bad.toml:1:13: passwords is a table: [passwords]
  [2]
  $ mistake 'passwords-file = 1'
  ! bitmaskcalc: bad.toml:1:18: passwords-file is a text in quotes
  [2]
  $ mistake '[servers.a' 'address = "127.0.0.1:1"'
  ! bitmaskcalc: bad.toml:1:11: Error while parsing table header: expected ']', saw '\n'
  [2]

A password the file names must be in its [passwords] or in my own
passwords.toml:

  $ mistake '[servers.a]' 'address = "127.0.0.1:1"' 'password = "community"'
  ! bitmaskcalc: bad.toml:3:12: servers.a.password: no entry "community" in [passwords], here or in $TESTTMP/.config/bitmaskcalc/passwords.toml (which does not exist)
  [2]

A file that holds passwords and that others may read, as ssh refuses such
a key; the group alone is too many. Mine alone, it is taken, and `servers`
shows no password.

  $ printf '[passwords]\ncommunity = "s3cret"\n\n[servers.ffa]\naddress = "127.0.0.1:%s"\npassword = "community"\n' "$ffa" >secret.toml
  $ chmod 644 secret.toml
  $ bitmaskcalc servers --servers secret.toml
  ! bitmaskcalc: secret.toml:1:1: the file holds passwords and others may read it: chmod go-rwx 'secret.toml'
  [2]
  $ chmod 640 secret.toml
  $ bitmaskcalc status --servers "$TESTTMP/secret.toml" ffa
  ! bitmaskcalc: $TESTTMP/secret.toml:1:1: the file holds passwords and others may read it: chmod go-rwx '$TESTTMP/secret.toml'
  [2]
  $ chmod 600 secret.toml
  $ bitmaskcalc servers --servers secret.toml
  ffa 127.0.0.1:$ffa
  $ sent ffa

A mistake in the default file stops every command that names a server by
its name, with nothing sent:

  $ sent ffa >/dev/null; sent duel >/dev/null
  $ cp "$mine" good.toml
  $ printf '\n[servers.tdm]\naddress = "127.0.0.1:70000"\ngroups = ["public"]\n' >>"$mine"
  $ bitmaskcalc status ffa
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/servers.toml:13:11: servers.tdm.address: "127.0.0.1:70000": the port is a number from 1 to 65535
  [2]
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply @public dunmerle --tick "fixed fov"
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/servers.toml:13:11: servers.tdm.address: "127.0.0.1:70000": the port is a number from 1 to 65535
  [2]
  $ bitmaskcalc servers --names
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/servers.toml:13:11: servers.tdm.address: "127.0.0.1:70000": the port is a number from 1 to 65535
  [2]
  $ sent ffa
  $ sent duel

but never an address alone, which needs no servers file (several in one
word joined by ',' too); nor another file named by --servers.

  $ bitmaskcalc status 127.0.0.1:$ffa
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  $ bitmaskcalc status 127.0.0.1:$ffa localhost:$duel
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  localhost:$duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ bitmaskcalc status 127.0.0.1:$ffa,localhost:$duel,
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  localhost:$duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:$ctf dunmerle --untick "fixed fov"
  127.0.0.1:$ctf: dmflags = 24 -> 8: -Fixed FOV
  $ bitmaskcalc status --servers good.toml @public
  ffa: dmflags = 8: No Fall Damage
  duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ cp good.toml "$mine"

A team's shared servers file, readable by the group: no [passwords], only
their names; each admin's own passwords.toml, beside the default servers
file and theirs alone, holds them.

  $ mkdir team
  $ cat >team/servers.toml <<EOF
  > [servers.ffa]
  > address = "127.0.0.1:$ffa"
  > groups = ["public"]
  > password = "community"
  > 
  > [servers.duel]
  > address = "127.0.0.1:$duel"
  > groups = ["public"]
  > password = "duel"
  > EOF
  $ chmod 640 team/servers.toml
  $ printf '[passwords]\ncommunity = "s3cret"\nduel = "duelpw"\n' >"$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc servers --servers team/servers.toml
  ffa 127.0.0.1:$ffa @public
  duel 127.0.0.1:$duel @public
  $ sent ffa >/dev/null; sent duel >/dev/null
  $ bitmaskcalc status --servers team/servers.toml @public
  ffa: vk_adminControl1..5: not on this server
  ffa: g_weaponDisable = 0: none
  ffa: g_forcePowerDisable = 0: none
  ffa: dmflags = 8: No Fall Damage
  duel: vk_adminControl1..5: not on this server
  duel: g_weaponDisable = 0: none
  duel: g_forcePowerDisable = 0: none
  duel: dmflags = 16: Fixed FOV
  ! 2 of 2 servers done
  $ sent ffa
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  $ sent duel
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist

The same file with a secret in it, still readable by the group: refused.

  $ { printf '[passwords]\ncommunity = "s3cret"\n\n'; cat team/servers.toml; } >team/secret.toml
  $ chmod 640 team/secret.toml
  $ bitmaskcalc status --servers team/secret.toml @public
  ! bitmaskcalc: team/secret.toml:1:1: the file holds passwords and others may read it: chmod go-rwx 'team/secret.toml'
  [2]
  $ sent ffa
