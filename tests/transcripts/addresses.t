SERVER as an address: HOST[:PORT], a name, an IPv4 address or an IPv6
address in brackets, port 29070 unless given; what is no address, said
before anything is sent; each server asked once, however it is named.

  $ . "$TESTDIR/setup.sh"
  $ server ffa maintained-new s3cret dmflags=8
  $ server duel standin s3cret dmflags=16

An IPv6 server: a relay on [::1] in front of duel, which listens on IPv4
alone.

  $ cat >v6relay.py <<'EOF'
  > import select, socket, sys, time
  > front = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
  > front.bind(("::1", 0))
  > back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
  > back.bind(("127.0.0.1", 0))
  > print(front.getsockname()[1], flush=True)
  > client, end = None, time.time() + 120
  > while time.time() < end:
  >     for ready in select.select([front, back], [], [], 0.5)[0]:
  >         data, peer = ready.recvfrom(65536)
  >         if ready is front:
  >             client = peer
  >             back.sendto(data, ("127.0.0.1", int(sys.argv[1])))
  >         elif client:
  >             front.sendto(data, client)
  > EOF
  $ /usr/bin/python3 v6relay.py "$duel" >v6.port &
  $ transcript_pids+=($!)
  $ for _ in $(seq 100); do [ -s v6.port ] && break; sleep 0.05; done
  $ transcript_ports[v6]=$(cat v6.port)

IPv4, a name (localhost, each of its addresses in turn), IPv6 in brackets:

  $ bitmaskcalc status 127.0.0.1:$ffa
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  $ bitmaskcalc status localhost:$ffa
  localhost:$ffa: dmflags = 8: No Fall Damage
  $ bitmaskcalc status "[::1]:${transcript_ports[v6]}"
  [::1]:$v6: dmflags = 16: Fixed FOV
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply "[::1]:${transcript_ports[v6]}" dunmerle --tick "no fall damage"
  [::1]:$v6: dmflags = 16 -> 24: +No Fall Damage
  $ holds duel dmflags
  24
  $ sent ffa
  getstatus CHALLENGE
  getstatus CHALLENGE

status takes several SERVER words: [IPv6] keeps its brackets there, joined
by ',' to others (alone in its word: below).

  $ bitmaskcalc status "[::1]:${transcript_ports[v6]},[::1]" 127.0.0.1:$ffa --timeout 1
  [::1]:$v6: dmflags = 24: No Fall Damage, Fixed FOV
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  ! \[::1\]: no answer from \[::1\]:29070 in 1\.[01] s \(is a server running there\?\) (re)
  ! 2 of 3 servers done; failed: [::1] (no answer from [::1]:29070 in 1.? s (is a server running there?)) (glob)
  [2]
  $ sent ffa
  getstatus CHALLENGE

Port 29070 where none is given, for a host and for [IPv6] alike; ports 1
and 65535 are ports (nothing answers on any of these):

  $ bitmaskcalc status 127.0.0.77 --timeout 0.3
  ! 127.0.0.77: no answer from 127.0.0.77:29070 in 0\.[34] s \(is a server running there\?\) (re)
  [2]
  $ bitmaskcalc status "[::1]" --timeout 0.3
  ! \[::1\]: no answer from \[::1\]:29070 in 0\.[34] s \(is a server running there\?\) (re)
  [2]
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply --dry-run "[::1]" dunmerle --value 8 --timeout 0.3
  ! \[::1\]: no answer from \[::1\]:29070 in 0\.[34] s \(is a server running there\?\) (re)
  [2]
  $ bitmaskcalc status 127.0.0.77:1 --timeout 0.3
  ! 127.0.0.77:1: no answer from 127.0.0.77:1 in 0\.[34] s \(is a server running there\?\) (re)
  [2]
  $ bitmaskcalc status 127.0.0.77:65535 --timeout 0.3
  ! 127.0.0.77:65535: no answer from 127.0.0.77:65535 in 0\.[34] s \(is a server running there\?\) (re)
  [2]

What is no address, each in its words, at once, with nothing sent:

  $ for word in 127.0.0.1:65536 127.0.0.1:0 127.0.0.1:99999999 127.0.0.1: 127.0.0.1:-1 127.0.0.1:+80 127.0.0.1:29070x \
  >         :$ffa "[]:$ffa" "[]" ::1 fe80::1 ::1:$ffa ::1:5 127.0.0.1:1:2 "[::1" "[::1]$ffa"; do
  >     bitmaskcalc status "$word" --timeout 3
  > done
  ! 127.0.0.1:65536: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:0: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:99999999: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:-1: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:+80: not a server: the port is a number from 1 to 65535
  ! 127.0.0.1:29070x: not a server: the port is a number from 1 to 65535
  ! :$ffa: not a server: no host name or address
  ! []:$ffa: not a server: no host name or address
  ! []: not a server: no host name or address
  ! ::1: not a server: an IPv6 address goes in brackets: [::1]
  ! fe80::1: not a server: an IPv6 address goes in brackets: [fe80::1]
  ! ::1:$ffa: not a server: an IPv6 address goes in brackets, with the port after them: [::1]:$ffa
  ! ::1:5: not a server: an IPv6 address goes in brackets: [::1:5], or [::1]:5 for port 5 of ::1
  ! 127.0.0.1:1:2: not a server: an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT
  ! [::1: not a server: an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT
  ! [::1]$ffa: not a server: an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT
  [2]
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:0 dunmerle --value 8
  ! 127.0.0.1:0: not a server: the port is a number from 1 to 65535
  [2]
  $ sent ffa

A name that does not resolve (the system's own words after the name):

  $ bitmaskcalc status nosuch.invalid:$ffa --timeout 3
  ! nosuch.invalid:$ffa: cannot resolve nosuch.invalid: * (glob)
  [2]
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply nosuch.invalid dunmerle --value 8 --timeout 3
  ! nosuch.invalid: cannot resolve nosuch.invalid: * (glob)
  [2]

Among servers that answer, each one's failure is its own, in the order
given, and the summary gives each reason:

  $ silent dead
  $ bitmaskcalc status 127.0.0.1:$ffa,127.0.0.1:$dead nosuch.invalid 127.0.0.1:$duel --timeout 0.5
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  127.0.0.1:$duel: dmflags = 24: No Fall Damage, Fixed FOV
  ! 127.0.0.1:\$dead: no answer from 127.0.0.1:\$dead in 0\.[56] s \(is a server running there\?\) (re)
  ! nosuch.invalid: cannot resolve nosuch.invalid: * (glob)
  ! 2 of 4 servers done; failed: 127.0.0.1:$dead (no answer from 127.0.0.1:$dead in 0.? s (is a server running there?)), nosuch.invalid (cannot resolve nosuch.invalid: *) (glob)
  [2]
  $ sent ffa
  getstatus CHALLENGE

The same address twice, in one word or in two, is asked once:

  $ bitmaskcalc status 127.0.0.1:$ffa,127.0.0.1:$ffa 127.0.0.1:$ffa
  127.0.0.1:$ffa: dmflags = 8: No Fall Damage
  $ sent ffa
  getstatus CHALLENGE
  $ BITMASKCALC_RCON_PASSWORD=s3cret bitmaskcalc apply 127.0.0.1:$ffa,127.0.0.1:$ffa dunmerle --tick "fixed fov"
  127.0.0.1:$ffa: dmflags = 8 -> 24: +Fixed FOV
  $ sent ffa
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags

A server named by its name and by its address in one command is asked
once, as its name, with its entry's password:

  $ printf 's3cret\n' >"$XDG_CONFIG_HOME/bitmaskcalc/ffa.pw"
  $ chmod 600 "$XDG_CONFIG_HOME/bitmaskcalc/ffa.pw"
  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [servers.ffa]
  > address = "127.0.0.1:$ffa"
  > password-file = "ffa.pw"
  > EOF
  $ bitmaskcalc status ffa 127.0.0.1:$ffa
  ffa: vk_adminControl1..5: not on this server
  ffa: g_weaponDisable = 0: none
  ffa: g_forcePowerDisable = 0: none
  ffa: dmflags = 24: No Fall Damage, Fixed FOV
  $ bitmaskcalc apply ffa,127.0.0.1:$ffa dunmerle --untick "no fall damage"
  ffa: dmflags = 24 -> 16: -No Fall Damage
  $ sent ffa
  getstatus CHALLENGE
  rcon PASSWORD cvarlist
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "16"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
