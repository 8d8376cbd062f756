Where the remote console password comes from: --password-file, else the
server's entry in the servers file (its [passwords], my passwords.toml, or
a password file of its own), else BITMASKCALC_RCON_PASSWORD, else the
terminal (out of reach here). A file others may read is refused, a wrong
password is sent once, and no password is ever printed.

  $ . "$TESTDIR/setup.sh"
  $ server ffa maintained-new s3cret dmflags=8
  $ server duel standin sharedpw dmflags=16
  $ server old original-new sharedpw
  $ server pwf maintained-new s3cret dmflags=24
  $ server ctf maintained-new s3cret dmflags=8
  $ server tdm maintained-new s3cret dmflags=24
  $ server siege maintained-new s3cret dmflags=8

apply asks on the terminal only; without one (setsid: no controlling
terminal, whoever runs the transcript) it says where a password may come
from.

  $ notty() {
  >     local status
  >     setsid -w bitmaskcalc "$@" >"$TESTTMP/.out" 2>"$TESTTMP/.err" </dev/null
  >     status=$?
  >     shown <"$TESTTMP/.out"
  >     shown <"$TESTTMP/.err" | sed 's/^/! /'
  >     return $status
  > }

No password at all: status reads the public status and sends no console
command; apply refuses before anything is sent.

  $ bitmaskcalc status 127.0.0.1:$ffa
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  $ sent ffa
  getstatus CHALLENGE
  $ notty apply 127.0.0.1:$ffa dunmerle --tick "fixed fov"
  ! 127.0.0.1:$ffa: the remote console password is needed: set BITMASKCALC_RCON_PASSWORD, give --password-file FILE, or run it on a terminal
  [2]
  $ BITMASKCALC_RCON_PASSWORD= notty apply 127.0.0.1:$ffa dunmerle --tick "fixed fov"
  ! 127.0.0.1:$ffa: the remote console password is needed: set BITMASKCALC_RCON_PASSWORD, give --password-file FILE, or run it on a terminal
  [2]
  $ sent ffa

From the environment: every variable, each console command carrying it.

  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc status 127.0.0.1:$ffa
  127.0.0.1:$ffa: vk_adminControl1..5: not on this server
  127.0.0.1:$ffa: g_weaponDisable = 0: none
  127.0.0.1:$ffa: g_forcePowerDisable = 0: none
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  $ sent ffa
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:$ffa dunmerle --tick "fixed fov"
  127.0.0.1:$ffa: dmflags = 8 -> 24: +Fixed FOV
  $ sent ffa
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags

A wrong password: said, sent once and never again (servers throttle
wrong ones), on status and apply alike, and nothing changed.

  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc status 127.0.0.1:$ffa
  ! 127.0.0.1:$ffa: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent ffa
  getstatus CHALLENGE
  rcon guess cvarlist
  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply 127.0.0.1:$ffa dunmerle --value 0
  ! 127.0.0.1:$ffa: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent ffa
  rcon guess print dmflags
  $ holds ffa dmflags
  24
  $ sent ffa >/dev/null

The same on an original release, which refuses in its own words and takes
a console command each 500 ms:

  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply 127.0.0.1:$old skerrin --tick blaster
  ! 127.0.0.1:$old: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent old
  rcon guess print g_weaponDisable

A password the server's console would split or change is refused before
anything is sent: a blank, a tab, '"', and '%' (every server turns it into
'.').

  $ for password in 's3 cret' "$(printf 's3\tcret')" 's3"cret' 's3%cret'; do
  >     BITMASKCALC_RCON_PASSWORD=$password bitmaskcalc apply 127.0.0.1:$ffa dunmerle --value 0
  > done
  ! 127.0.0.1:$ffa: the remote console password holds a blank, a control character or '"', which the server's console would split it at: it cannot be sent
  ! 127.0.0.1:$ffa: the remote console password holds a blank, a control character or '"', which the server's console would split it at: it cannot be sent
  ! 127.0.0.1:$ffa: the remote console password holds a blank, a control character or '"', which the server's console would split it at: it cannot be sent
  ! 127.0.0.1:$ffa: the remote console password holds '%', which every server turns into '.' before it compares the password, so it can never match: change it on the server
  [2]
  $ BITMASKCALC_RCON_PASSWORD='s3 cret' bitmaskcalc status 127.0.0.1:$ffa
  ! 127.0.0.1:$ffa: the remote console password holds a blank, a control character or '"', which the server's console would split it at: it cannot be sent
  [2]
  $ sent ffa

--password-file FILE: its first line (its CRLF left out), before the
environment; relative or absolute.

  $ printf 's3cret\r\nsecond line\n' >pwf.pw
  $ chmod 600 pwf.pw
  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply 127.0.0.1:$pwf dunmerle --untick "fixed fov" --password-file pwf.pw
  127.0.0.1:$pwf: dmflags = 24 -> 8: -Fixed FOV
  $ sent pwf
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "8"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ mkdir elsewhere
  $ (cd elsewhere && bitmaskcalc status 127.0.0.1:$pwf --password-file "$TESTTMP/pwf.pw")
  127.0.0.1:$pwf: vk_adminControl1..5: not on this server
  127.0.0.1:$pwf: g_weaponDisable = 0: none
  127.0.0.1:$pwf: g_forcePowerDisable = 0: none
  127.0.0.1:$pwf: dmflags = 8: No Fall Damage
  $ sent pwf >/dev/null

A password file that others may read (as the usual umask leaves it), one
that is not there, a folder, one that is empty and one whose first line is
empty: refused, nothing sent.

  $ printf 's3cret\n' >open.pw
  $ chmod 644 open.pw
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:$pwf dunmerle --value 0 --password-file open.pw
  ! 127.0.0.1:$pwf: the password file 'open.pw' may be read by others: chmod go-rwx 'open.pw'
  [2]
  $ chmod 640 open.pw
  $ bitmaskcalc status 127.0.0.1:$pwf --password-file open.pw
  ! 127.0.0.1:$pwf: the password file 'open.pw' may be read by others: chmod go-rwx 'open.pw'
  [2]
  $ bitmaskcalc status 127.0.0.1:$pwf --password-file none.pw
  ! 127.0.0.1:$pwf: cannot read the password file 'none.pw'
  [2]
  $ mkdir folder.pw
  $ bitmaskcalc status 127.0.0.1:$pwf --password-file folder.pw
  ! 127.0.0.1:$pwf: cannot read the password file 'folder.pw': it is a directory
  [2]
  $ : >empty.pw
  $ chmod 600 empty.pw
  $ bitmaskcalc status 127.0.0.1:$pwf --password-file empty.pw
  ! 127.0.0.1:$pwf: the password file 'empty.pw' is empty
  [2]
  $ printf '\ns3cret\n' >blank.pw
  $ chmod 600 blank.pw
  $ bitmaskcalc status 127.0.0.1:$pwf --password-file blank.pw
  ! 127.0.0.1:$pwf: the remote console password is empty
  [2]
  $ sent pwf

The file is named whole, however long, and the command that stops others
reading it runs as it is shown, whatever the name holds: a blank, a quote,
a '-' first, a tab (shown as '?', which the shell matches to it).

  $ mkdir "$TESTTMP/a folder whose name is long enough to be cut short"
  $ names=("$TESTTMP/a folder whose name is long enough to be cut short/it's mine.pw" -dash.pw "$(printf 'tab\tname.pw')")
  $ for name in "${names[@]}"; do
  >     printf 's3cret\n' >"$name"
  >     chmod 644 -- "$name"
  >     bitmaskcalc status 127.0.0.1:$pwf --password-file="$name"
  > done
  ! 127.0.0.1:$pwf: the password file '$TESTTMP/a folder whose name is long enough to be cut short/it'\''s mine.pw' may be read by others: chmod go-rwx '$TESTTMP/a folder whose name is long enough to be cut short/it'\''s mine.pw'
  ! 127.0.0.1:$pwf: the password file './-dash.pw' may be read by others: chmod go-rwx './-dash.pw'
  ! 127.0.0.1:$pwf: the password file 'tab'?'name.pw' may be read by others: chmod go-rwx 'tab'?'name.pw'
  [2]
  $ for name in "${names[@]}"; do
  >     command bitmaskcalc status 127.0.0.1:$pwf --password-file="$name" 2>&1 | sed -n 's/.*: chmod /chmod /p' | sh
  >     stat -c %A -- "$name"
  > done
  -rw-------
  -rw-------
  -rw-------
  $ sent pwf

The servers file's own [passwords] (the file mine alone), before the
environment; --password-file before both.

  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [passwords]
  > community = "s3cret"
  > 
  > [servers.ctf]
  > address = "127.0.0.1:$ctf"
  > password = "community"
  > EOF
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/servers.toml"
  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply ctf dunmerle --tick "fixed fov"
  ctf: dmflags = 8 -> 24: +Fixed FOV
  $ sent ctf
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ printf 'guess\n' >guess.pw
  $ chmod 600 guess.pw
  $ bitmaskcalc status ctf --password-file guess.pw
  ! ctf: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent ctf
  getstatus CHALLENGE
  rcon guess cvarlist

A server with no entry takes the environment; an address alone, too.

  $ printf '\n[servers.duel]\naddress = "127.0.0.1:%s"\n' "$duel" >>"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml"
  $ BITMASKCALC_RCON_PASSWORD=sharedpw bitmaskcalc apply ctf,duel,127.0.0.1:$old dunmerle --tick "no fall damage"
  ctf: dmflags = 24, already so: nothing sent
  duel: dmflags = 16 -> 24: +No Fall Damage
  127.0.0.1:$old: dmflags = 0 -> 8: +No Fall Damage
  ! 3 of 3 servers done
  $ sent duel
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  $ sent old
  rcon PASSWORD print dmflags
  rcon PASSWORD dmflags
  rcon PASSWORD set dmflags "8"
  rcon PASSWORD dmflags
  rcon PASSWORD dmflags
  $ sent ctf
  rcon PASSWORD print dmflags

A password file of the server's own, before the environment, a relative
one taken from the servers file's folder wherever the command runs; one
that others may read fails that server alone, the others still asked.

  $ mkdir -p team
  $ cat >team/servers.toml <<EOF
  > [servers.tdm]
  > address = "127.0.0.1:$tdm"
  > password-file = "tdm.pw"
  > 
  > [servers.duel]
  > address = "127.0.0.1:$duel"
  > password-file = "$TESTTMP/team/duel.pw"
  > EOF
  $ printf 's3cret\n' >team/tdm.pw
  $ printf 'sharedpw\n' >team/duel.pw
  $ chmod 600 team/tdm.pw team/duel.pw
  $ (cd elsewhere && BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply --servers ../team/servers.toml @all dunmerle --untick "fixed fov")
  tdm: dmflags = 24 -> 8: -Fixed FOV
  duel: dmflags = 24 -> 8: -Fixed FOV
  ! 2 of 2 servers done
  $ chmod 604 team/tdm.pw
  $ sent tdm >/dev/null; sent duel >/dev/null
  $ bitmaskcalc status --servers team/servers.toml tdm
  ! tdm: the password file 'team/tdm.pw' may be read by others: chmod go-rwx 'team/tdm.pw'
  [2]
  $ bitmaskcalc status --servers team/servers.toml @all
  duel: vk_adminControl1..5: not on this server
  duel: g_weaponDisable = 0: none
  duel: g_forcePowerDisable = 0: none
  duel: dmflags = 8: No Fall Damage
  ! tdm: the password file 'team/tdm.pw' may be read by others: chmod go-rwx 'team/tdm.pw'
  ! 1 of 2 servers done; failed: tdm (the password file 'team/tdm.pw' may be read by others: chmod go-rwx 'team/tdm.pw')
  [2]
  $ sent tdm
  $ rm team/tdm.pw
  $ (cd elsewhere && bitmaskcalc status --servers ../team/servers.toml tdm)
  ! tdm: cannot read the password file '../team/tdm.pw'
  [2]
  $ sent tdm

A team's shared servers file names the passwords; my passwords.toml,
beside the default servers file, holds them, and only I may read it (a
folder in its place cannot be read).

  $ cat >team/shared.toml <<EOF
  > [servers.siege]
  > address = "127.0.0.1:$siege"
  > password = "community"
  > EOF
  $ chmod 644 team/shared.toml
  $ mkdir "$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc status --servers team/shared.toml siege
  ! bitmaskcalc: cannot read the passwords file $TESTTMP/.config/bitmaskcalc/passwords.toml: it is a directory
  [2]
  $ rmdir "$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ printf '[passwords]\ncommunity = "s3cret"\n' >"$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc status --servers team/shared.toml siege
  ! bitmaskcalc: the passwords file $TESTTMP/.config/bitmaskcalc/passwords.toml may be read by others: chmod go-rwx '$TESTTMP/.config/bitmaskcalc/passwords.toml'
  [2]
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ BITMASKCALC_RCON_PASSWORD=guess bitmaskcalc apply --servers team/shared.toml siege dunmerle --tick "fixed fov"
  siege: dmflags = 8 -> 24: +Fixed FOV
  $ sent siege
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags

A name both in the servers file's [passwords] and in mine is refused (the
two may differ); a name in neither says both places.

  $ bitmaskcalc status ctf
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/servers.toml:6:12: servers.ctf.password: "community" is in the [passwords] of this file and of $TESTTMP/.config/bitmaskcalc/passwords.toml: keep it in one
  [2]
  $ printf '[passwords]\nduel = "sharedpw"\n' >"$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc status --servers team/shared.toml siege
  ! bitmaskcalc: team/shared.toml:3:12: servers.siege.password: no entry "community" in [passwords], here or in $TESTTMP/.config/bitmaskcalc/passwords.toml
  [2]
  $ printf '[passwords]\ncommunity = "s3cret"\n\n[servers.siege]\naddress = "127.0.0.1:1"\n' >"$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc status --servers team/shared.toml siege
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/passwords.toml:4:2: unknown key servers (a passwords file has [passwords] alone)
  [2]
  $ printf '[passwords]\ncommunity = 1234\n' >"$XDG_CONFIG_HOME/bitmaskcalc/passwords.toml"
  $ bitmaskcalc status --servers team/shared.toml siege
  ! bitmaskcalc: $TESTTMP/.config/bitmaskcalc/passwords.toml:2:13: passwords.community is a text in quotes
  [2]
  $ sent siege

The shared file may name another passwords file: "~/" is my home, a
relative path is beside the shared file.

  $ printf '[passwords]\ncommunity = "s3cret"\n' >"$HOME/team-passwords.toml"
  $ printf '[passwords]\ncommunity = "guess"\n' >team/team-passwords.toml
  $ chmod 600 "$HOME/team-passwords.toml" team/team-passwords.toml
  $ { echo 'passwords-file = "~/team-passwords.toml"'; cat team/shared.toml; } >team/home.toml
  $ { echo 'passwords-file = "team-passwords.toml"'; cat team/shared.toml; } >team/beside.toml
  $ (cd elsewhere && bitmaskcalc status --servers ../team/home.toml siege)
  siege: vk_adminControl1..5: not on this server
  siege: g_weaponDisable = 0: none
  siege: g_forcePowerDisable = 0: none
  siege: dmflags = 24: No Fall Damage, Fixed FOV
  $ (cd elsewhere && bitmaskcalc status --servers ../team/beside.toml siege)
  ! siege: the server refused the remote console password (it was not sent again: servers throttle wrong ones)
  [2]
  $ sent siege
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  getstatus CHALLENGE
  rcon guess cvarlist
  $ rm "$HOME/team-passwords.toml"
  $ bitmaskcalc status --servers team/home.toml siege
  ! bitmaskcalc: team/home.toml:4:12: servers.siege.password: no entry "community" in [passwords], here or in $TESTTMP/team-passwords.toml (which does not exist)
  [2]

No password in anything printed: the listing, --json, and every refusal
above.

  $ bitmaskcalc servers --servers team/beside.toml
  siege 127.0.0.1:$siege
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc status --json 127.0.0.1:$ffa 127.0.0.1:$duel >all.out 2>&1; echo $?
  2
  $ grep -c -e s3cret -e sharedpw all.out
  0
  [1]
  $ grep -c '"server"' all.out
  2
