An apply whose every read after its set is lost (each server here answers
until it is sent a set, and no read after): the value read before the
set is said as such, never as the server's, with the command that reads it
again (the servers file's options in it where the server was named there).

  $ . "$TESTDIR/setup.sh"
  $ deaf_server() {
  >     /usr/bin/python3 "$scripts_dir/udp_peers.py" fake deaf >"$TESTTMP/.servers/$1.port" 2>/dev/null &
  >     transcript_pids+=($!)
  >     for _ in $(seq 100); do [ -s "$TESTTMP/.servers/$1.port" ] && break; sleep 0.05; done
  >     transcript_ports[$1]=$(cat "$TESTTMP/.servers/$1.port")
  > }
  $ deaf_server deaf
  $ deaf_server named
  $ cat >team.toml <<EOF
  > [servers.deaf]
  > address = "127.0.0.1:${transcript_ports[named]}"
  > EOF
  $ export BITMASKCALC_RCON_PASSWORD=secret

By its address:

  $ bitmaskcalc apply --timeout 1 127.0.0.1:${transcript_ports[deaf]} dunmerle --tick "fixed fov"
  ! 127.0.0.1:$deaf: no answer from 127.0.0.1:$deaf to the last request, though it answered before (1.? s waited in all) (glob)
  ! 127.0.0.1:$deaf: dmflags: set dmflags "16" was sent, but no read answered after it: whether it landed is not known (it held 0 before); "bitmaskcalc status 127.0.0.1:$deaf" shows what it holds now
  [2]

By its name in a servers file of the team's, and a password file:

  $ echo secret >pw; chmod 600 pw
  $ bitmaskcalc apply --timeout 1 --servers team.toml --password-file pw deaf dunmerle --tick "fixed fov"
  ! deaf: no answer from 127.0.0.1:$named to the last request, though it answered before (1.? s waited in all) (glob)
  ! deaf: dmflags: set dmflags "16" was sent, but no read answered after it: whether it landed is not known (it held 0 before); "bitmaskcalc status --servers team.toml --password-file pw deaf" shows what it holds now
  [2]

The wait for a turn that another bitmaskcalc holds on the server does not
come out of the timeout: that program's work is waited out (up to the time
given), and the exchange then has its own three seconds:

  $ silent nobody
  $ mkdir -p -m 700 "$XDG_RUNTIME_DIR/bitmaskcalc"
  $ turn="$XDG_RUNTIME_DIR/bitmaskcalc/server-127.0.0.1_3A$nobody"
  $ touch "$turn"; chmod 600 "$turn"
  $ flock "$turn" sleep 2 &
  $ sleep 0.2
  $ bitmaskcalc status --timeout 3 127.0.0.1:$nobody
  ! 127\.0\.0\.1:\$nobody: no answer from 127\.0\.0\.1:\$nobody in 3\.[0-9] s \(is a server running there\?\) (re)
  [2]

A request the server's pace holds back past the time given is never sent,
and said so, not as a silence of the server's: the console requests of a
few commands in a row use its allowance (9 at once, then one a second),
so the next one is due a second on, after the half second given.

  $ server paced maintained-new secret
  $ for _ in 1 2 3 4 5 6; do BITMASKCALC_RCON_PASSWORD=secret bitmaskcalc status 127.0.0.1:$paced >/dev/null; done
  $ sent paced >/dev/null
  $ BITMASKCALC_RCON_PASSWORD=secret bitmaskcalc status --timeout 0.5 127.0.0.1:$paced
  ! 127\.0\.0\.1:\$paced: the time given ran out before the server's pace let the next request go \(a server takes only so many a second\): it was not sent \(0\.[0-9] s waited in all; a longer --timeout leaves room\) (re)
  [2]
  $ sent paced | grep -c rcon
  0
  [1]
