The servers page's server: its address and token, each refusal that keeps
everyone else out (nothing sent to any server), the API's documents and
streams, and the log of every request.

  $ . "$TESTDIR/setup.sh"
  $ server ffa maintained-new secret dmflags=8
  $ server ctf standin typed dmflags=0
  $ silent dead
  $ cat >servers.toml <<EOF
  > [passwords]
  > team = "secret"
  > [servers.ffa]
  > address = "127.0.0.1:$ffa"
  > groups = ["eu"]
  > password = "team"
  > config = "ffa.cfg"
  > [servers.dead]
  > address = "127.0.0.1:$dead"
  > groups = ["eu"]
  > password = "team"
  > [servers.ctf]
  > address = "127.0.0.1:$ctf"
  > groups = ["café"]
  > EOF
  $ chmod 600 servers.toml
  $ printf 'seta sv_hostname "ffa"\nseta dmflags "8"\n' >ffa.cfg
  $ command bitmaskcalc serve --servers servers.toml --listen 127.0.0.1:0 --timeout 1 >serve.out 2>serve.err &
  $ transcript_pids+=($!)
  $ for _ in $(seq 100); do [ -s serve.out ] && break; sleep 0.05; done
  $ address=$(sed 's/^bitmaskcalc serve: //' serve.out); origin=${address%/?token=*}; token=${address#*token=}
  $ transcript_ports[page]=${origin##*:}
  $ sed "s/$token/TOKEN/" serve.out | shown
  bitmaskcalc serve: http://127.0.0.1:$page/?token=TOKEN
  $ [[ $token =~ ^[0-9a-f]{32}$ ]] && echo "128 bits"
  128 bits

Each answer's status, and its headers but the date, with the token shown as
TOKEN:

  $ ask() { curl -s -D head -o body "$@"; tr -d '\r' <head | grep -v '^$' | sed "s/$token/TOKEN/" | shown; [ -s body ] && { sed "s/$token/TOKEN/" body | shown; echo; }; :; }
  $ ask "$address"
  HTTP/1.1 303 See Other
  Location: /
  Set-Cookie: bitmaskcalc_token=TOKEN; HttpOnly; SameSite=Strict; Path=/
  Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'
  X-Content-Type-Options: nosniff
  Referrer-Policy: no-referrer
  Cache-Control: no-store
  Connection: close
  Content-Length: 0

Refused: no token, a wrong one, one of the right length with a digit off,
a Host that is not the address it listens on (a name rebound to it), a
change from another origin or from none, a body that is no JSON, a head
and a body too large, an unknown path, a method the path does not take:

  $ ask "$origin/api/v1/servers" | head -1
  HTTP/1.1 403 Forbidden
  $ cat body; echo
  {"error":"open the address bitmaskcalc serve printed, with its token","version":1}
  $ ask "$origin/api/v1/servers?token=wrong" | head -1
  HTTP/1.1 403 Forbidden
  $ ask "$origin/api/v1/servers?token=${token%?}x" | head -1
  HTTP/1.1 403 Forbidden
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Host: evil.example:${transcript_ports[page]}" "$origin/api/v1/servers" | sed -n '1p;$p'
  HTTP/1.1 421 Misdirected Request
  {"error":"this page is served as 127.0.0.1:$page alone","version":1}
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Host: localhost:${transcript_ports[page]}" "$origin/api/v1/servers" | head -1
  HTTP/1.1 200 OK

Where it listens: a loopback address alone, with its port; each other
refused before anything is served:

  $ for listen in 0.0.0.0:8385 192.0.2.1:8385 example.org:8385 127.0.0.1 127.0.0.1:65536 127.0.0.1:8x ''; do bitmaskcalc serve --listen "$listen"; echo "status $?"; done
  ! bitmaskcalc: --listen: '0.0.0.0:8385' is not a loopback address: the page is served to this machine alone (from another, reach it through ssh -L)
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: '192.0.2.1:8385' is not a loopback address: the page is served to this machine alone (from another, reach it through ssh -L)
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: 'example.org:8385' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: '127.0.0.1' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: '127.0.0.1:65536' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: '127.0.0.1:8x' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  ! bitmaskcalc: --listen: '' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385
  ! Try 'bitmaskcalc --help' for more information.
  status 2
  $ bitmaskcalc serve --listen "127.0.0.1:${transcript_ports[page]}"
  ! bitmaskcalc: --listen: cannot listen on 127.0.0.1:$page: Address already in use
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ command bitmaskcalc serve --servers servers.toml --listen '[::1]:0' >six.out 2>/dev/null &
  $ six=$!
  $ for _ in $(seq 100); do [ -s six.out ] && break; sleep 0.05; done
  $ sed 's/\[::1\]:[0-9]*/[::1]:PORT/; s/token=[0-9a-f]*/token=TOKEN/' six.out
  bitmaskcalc serve: http://[::1]:PORT/?token=TOKEN
  $ six_address=$(sed 's/^bitmaskcalc serve: //' six.out)
  $ curl -s -o /dev/null -w '%{http_code}\n' -g "${six_address%/?token=*}/api/v1/servers?token=${six_address#*token=}"
  200
  $ curl -sN -g "${six_address%/?token=*}/api/v1/status?servers=dead&token=${six_address#*token=}" | grep -o 'no answer from [^"]*running there?)' | head -1 | shown
  no answer from 127.0.0.1:$dead in 5.? s (is a server running there?) (glob)
  $ kill $six

The highest port is a port like any other, and so is one of each digit
(free here, or taken, or not this user's to take: never "not an address"):

  $ for port in 65535 12478 9; do timeout 2 bitmaskcalc serve --listen 127.0.0.1:$port 2>&1 | grep -c 'not an address'; done
  0
  0
  0
  [1]

A query's words as a browser writes them: %XX a byte, in either case of
hex digit, + a blank; a % that is no byte is kept as it is:

  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=%40caf%C3%A9" | grep -c '^event: server'
  1
  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=no+such" | tail -2
  data: {"error":"\"no such\" is no server of servers.toml (an address holds a '.' or a port: HOST:PORT)","status":2,"version":1}
  
  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=%40caf%c3%a9" | grep -c '^event: server'
  1
  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=a%zz%4" | tail -2
  data: {"error":"\"a%zz%4\" is no server of servers.toml (an address holds a '.' or a port: HOST:PORT)","status":2,"version":1}
  

The token in a cookie among others, as browsers send them; a token with a
character more or less, or given to a POST in the address, lets nothing in:

  $ ask -H "Cookie: theme=dark;  bitmaskcalc_token=$token" "$origin/api/v1/servers" | head -1
  HTTP/1.1 200 OK
  $ ask "$origin/api/v1/servers?token=${token}0" | head -1
  HTTP/1.1 403 Forbidden
  $ ask "$origin/api/v1/servers?token=${token%?}" | head -1
  HTTP/1.1 403 Forbidden
  $ ask -X POST "$address" | sed -n '1p;$p'
  HTTP/1.1 403 Forbidden
  {"error":"a change comes from this page alone","version":1}

A read started by a page of another site, another port of this machine
among them (the same site to a cookie), is refused as a change is; the
page's own requests, and a script's, which say no site, are let in:

  $ for site in same-site cross-site none same-origin; do ask -H "Cookie: bitmaskcalc_token=$token" -H "Sec-Fetch-Site: $site" "$origin/api/v1/status?servers=ctf" | head -1; done
  HTTP/1.1 403 Forbidden
  HTTP/1.1 403 Forbidden
  HTTP/1.1 403 Forbidden
  HTTP/1.1 200 OK
  $ head -2 body
  event: server
  data: {"err":[],"out":[],"record":{"findings":[{"calculator":"dunmerle","captions":[],"unknown_bits":[],"value":0,"variable":"dmflags"}],"server":"ctf"},"server":"ctf","status":0,"version":1}
  $ ask -H "Sec-Fetch-Site: cross-site" "$origin/servers.js?token=$token" | head -1
  HTTP/1.1 200 OK
  $ apply_body='{"servers":"ffa","calculator":"dunmerle","tick":["Fixed FOV"]}'
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Origin: http://evil.example" -H "Content-Type: application/json" -d "$apply_body" "$origin/api/v1/apply" | sed -n '1p;$p'
  HTTP/1.1 403 Forbidden
  {"error":"a change comes from this page alone","version":1}
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Content-Type: application/json" -d "$apply_body" "$origin/api/v1/apply" | head -1
  HTTP/1.1 403 Forbidden
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Origin: $origin" -d "$apply_body" "$origin/api/v1/apply" | sed -n '1p;$p'
  HTTP/1.1 415 Unsupported Media Type
  {"error":"the body is JSON","version":1}
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "X-Long: $(head -c 17000 /dev/zero | tr '\0' x)" "$origin/api/v1/servers" | sed -n '1p;$p'
  HTTP/1.1 413 Payload Too Large
  {"error":"the request is too large","version":1}
  $ head -c 70000 /dev/zero | tr '\0' ' ' >large.json
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" --data-binary @large.json "$origin/api/v1/apply" | head -1
  HTTP/1.1 413 Payload Too Large
  $ ask -H "Cookie: bitmaskcalc_token=$token" "$origin/nothing" | sed -n '1p;$p'
  HTTP/1.1 404 Not Found
  {"error":"no such page","version":1}
  $ ask -H "Cookie: bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" -d '{}' "$origin/api/v1/servers" | sed -n '1p;$p'
  HTTP/1.1 405 Method Not Allowed
  {"error":"not with this method","version":1}
  $ sent ffa

The servers, with whether a password is known (the servers file's here), and
the calculators' boxes (the first of each shown):

  $ curl -s -b "bitmaskcalc_token=$token" "$origin/api/v1/servers" >servers.json
  $ /usr/bin/python3 -c 'import json, sys
  > d = json.load(open("servers.json"))
  > print(d["version"], d["groups"])
  > for s in d["servers"]: print(s)
  > for c in d["calculators"]: print(c["name"], c["title"], c["variables"], len(c["boxes"]), c["boxes"][0])' | shown
  1 ['caf\xc3\xa9', 'eu'] (esc)
  {'address': '127.0.0.1:$ffa', 'config': 'ffa.cfg', 'groups': ['eu'], 'name': 'ffa', 'password': True}
  {'address': '127.0.0.1:$dead', 'config': None, 'groups': ['eu'], 'name': 'dead', 'password': True}
  {'address': '127.0.0.1:$ctf', 'config': None, 'groups': ['caf\xc3\xa9'], 'name': 'ctf', 'password': False} (esc)
  tolvane Vornak - Tolvane ['vk_adminControl1', 'vk_adminControl2', 'vk_adminControl3', 'vk_adminControl4', 'vk_adminControl5'] 31 {'caption': 'AdminTele', 'height': 255, 'left': 120, 'number': 1, 'top': 1200, 'value': 1, 'width': 1095}
  skerrin Skerrin ['g_weaponDisable'] 18 {'caption': 'Stun Baton', 'height': 255, 'left': 120, 'number': 2, 'top': 1200, 'value': 2, 'width': 1095}
  pallowen Pallowen ['g_forcePowerDisable'] 18 {'caption': 'Heal', 'height': 255, 'left': 120, 'number': 1, 'top': 1200, 'value': 1, 'width': 1095}
  dunmerle Dunmerle ['dmflags'] 9 {'caption': 'No Fall Damage', 'height': 255, 'left': 120, 'number': 4, 'top': 1200, 'value': 8, 'width': 1455}
  $ grep -o '"groups":\["caf[^]]*\]' servers.json
  "groups":["caf\xc3\xa9","eu"] (esc)
  "groups":["caf\xc3\xa9"] (esc)
  $ grep -c -e secret -e team servers.json
  0
  [1]

A status stream: each server as it ends (the dead one last, after its
timeout), then the summary:

  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=@eu" | shown
  event: server
  data: {"err":[],"out":[],"record":{"findings":[{"absent":true,"calculator":"tolvane","variable":"vk_adminControl1"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl2"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl3"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl4"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl5"},{"calculator":"skerrin","captions":[],"file":{"differs":false,"line":null,"path":"ffa.cfg","value":null},"unknown_bits":[],"value":0,"variable":"g_weaponDisable"},{"calculator":"pallowen","captions":[],"file":{"differs":false,"line":null,"path":"ffa.cfg","value":null},"unknown_bits":[],"value":0,"variable":"g_forcePowerDisable"},{"calculator":"dunmerle","captions":["No Fall Damage"],"file":{"differs":false,"line":2,"path":"ffa.cfg","value":8},"unknown_bits":[],"value":8,"variable":"dmflags"}],"server":"ffa"},"server":"ffa","status":0,"version":1}
  
  event: server
  data: {"err":["dead: no answer from 127.0.0.1:$dead in 1.? s (is a server running there?)"],"out":[],"record":null,"server":"dead","status":2,"version":1} (glob)
  
  event: done
  data: {"status":2,"summary":"1 of 2 servers done; failed: dead (no answer from 127.0.0.1:$dead in 1.? s (is a server running there?))","version":1} (glob)
  
  $ sent ffa
  getstatus CHALLENGE
  rcon PASSWORD print dmflags
  rcon PASSWORD cvarlist

A name the file lacks ends the stream before any server is asked:

  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=nobody"
  event: done
  data: {"error":"\"nobody\" is no server of servers.toml (an address holds a '.' or a port: HOST:PORT)","status":2,"version":1}
  

Apply, as a dry run with --persist (the file's diff, nothing written,
nothing set), then made, then refused before anything is sent:

  $ post() { curl -sN -b "bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" -d "$1" "$origin/api/v1/apply" | shown; }
  $ post '{"servers":"ffa","calculator":"dunmerle","tick":["Fixed FOV"],"persist":true,"dry_run":true}'
  event: server
  data: {"err":[],"out":["ffa: dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags \"24\")","--- ffa.cfg","+++ ffa.cfg","@@ -1,2 +1,2 @@"," seta sv_hostname \"ffa\"","-seta dmflags \"8\"","+seta dmflags \"24\""],"record":null,"server":"ffa","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ sent ffa
  rcon PASSWORD print dmflags
  $ bytes ffa.cfg
  -rw-r--r--
  seta sv_hostname "ffa"$
  seta dmflags "8"$
  $ post '{"servers":"ffa","calculator":"dunmerle","tick":["Fixed FOV"],"persist":true}'
  event: server
  data: {"err":[],"out":["ffa: dmflags = 8 -> 24: +Fixed FOV","ffa: ffa.cfg:2: dmflags = 8 -> 24: +Fixed FOV"],"record":null,"server":"ffa","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ holds ffa dmflags
  24
  $ bytes ffa.cfg
  -rw-r--r--
  seta sv_hostname "ffa"$
  seta dmflags "24"$
  $ post '{"servers":"@eu","calculator":"dunmerle","tick":["Fixed FOV"],"persist":true}'
  event: done
  data: {"error":"--persist: the servers file names no config for 'dead': nothing sent","status":2,"version":1}
  
  $ post '{"servers":"ffa","calculator":"dunmerle","tick":["Nothing Such"]}'
  event: done
  data: {"error":"unknown caption 'Nothing Such' for dunmerle (bitmaskcalc show dunmerle lists them)","status":2,"version":1}
  
  $ post '{"servers":"ffa","calculator":"nothing"}'
  event: done
  data: {"error":"unknown calculator 'nothing' (one of: tolvane, skerrin, pallowen, dunmerle)","status":2,"version":1}
  
  $ post '{"servers":"ffa","calculator":"dunmerle"}'
  event: done
  data: {"error":"no box ticked or unticked, and no value: nothing sent","status":2,"version":1}
  
  $ post '{"servers":"nobody","calculator":"dunmerle","value":8}'
  event: done
  data: {"error":"\"nobody\" is no server of servers.toml (an address holds a '.' or a port: HOST:PORT)","status":2,"version":1}
  
  $ post '{"servers":[],"calculator":"dunmerle","value":8}'
  event: done
  data: {"error":"the request names no server or no calculator, or a field of it is of the wrong kind","status":2,"version":1}
  
  $ post '{"servers":"ffa","calculator":"dunmerle","level":null,"value":24}'
  event: server
  data: {"err":[],"out":["ffa: dmflags = 24, already so: nothing sent"],"record":null,"server":"ffa","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ post '{"servers":"ffa","calculator":"dunmerle","value":null,"tick":["No Fall Damage"]}'
  event: server
  data: {"err":[],"out":["ffa: dmflags = 24, already so: nothing sent"],"record":null,"server":"ffa","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ post '[1]'
  event: done
  data: {"error":"the request is not a JSON object","status":2,"version":1}
  
  $ post '{"servers":7,"calculator":"dunmerle","value":8}'
  event: done
  data: {"error":"the request names no server or no calculator, or a field of it is of the wrong kind","status":2,"version":1}
  
  $ sent ffa
  rcon PASSWORD print dmflags
  rcon PASSWORD set dmflags "24"
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD dmflags
  rcon PASSWORD print dmflags
  rcon PASSWORD print dmflags

A password typed into the page, for a server that has none: kept by the
process for the run, never sent back; refused for a server that has one,
for a name the file lacks, and without a password:

  $ password() { curl -s -o body -w '%{http_code}\n' -b "bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" -d "$1" "$origin/api/v1/password"; [ -s body ] && { cat body; echo; }; :; }
  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=ctf" | shown
  event: server
  data: {"err":[],"out":[],"record":{"findings":[{"calculator":"dunmerle","captions":[],"unknown_bits":[],"value":0,"variable":"dmflags"}],"server":"ctf"},"server":"ctf","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ password '{"server":"ctf","password":"typed"}'
  204
  $ curl -s -b "bitmaskcalc_token=$token" "$origin/api/v1/servers" | /usr/bin/python3 -c 'import json, sys; print([(s["name"], s["password"]) for s in json.load(sys.stdin)["servers"]])'
  [('ffa', True), ('dead', True), ('ctf', True)]
  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=ctf" | shown
  event: server
  data: {"err":[],"out":[],"record":{"findings":[{"absent":true,"calculator":"tolvane","variable":"vk_adminControl1"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl2"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl3"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl4"},{"absent":true,"calculator":"tolvane","variable":"vk_adminControl5"},{"calculator":"skerrin","captions":[],"unknown_bits":[],"value":0,"variable":"g_weaponDisable"},{"calculator":"pallowen","captions":[],"unknown_bits":[],"value":0,"variable":"g_forcePowerDisable"},{"calculator":"dunmerle","captions":[],"unknown_bits":[],"value":0,"variable":"dmflags"}],"server":"ctf"},"server":"ctf","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ post '{"servers":"ctf","calculator":"skerrin","value":40}'
  event: server
  data: {"err":[],"out":["ctf: g_weaponDisable = 0 -> 40: +Saber, +Blaster"],"record":null,"server":"ctf","status":0,"version":1}
  
  event: done
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  
  $ holds ctf g_weaponDisable
  40
  $ password '{"server":"ffa","password":"other"}'
  409
  {"error":"ffa has a password already","version":1}
  $ password '{"server":"nobody","password":"x"}'
  400
  {"error":"\"nobody\" is no server of servers.toml (an address holds a '.' or a port: HOST:PORT)","version":1}
  $ password '{"server":"ctf","password":""}'
  400
  {"error":"a server's name from the servers file and a password are needed","version":1}
  $ password '{"server":"ctf"}'
  400
  {"error":"a server's name from the servers file and a password are needed","version":1}
  $ grep -rl typed . --include=*.json --include=body
  [1]

Every request logged, without its query (the token never):

  $ grep -c "$token" serve.err
  0
  [1]
  $ cat serve.err
  The servers page, for this machine alone (Ctrl-C ends it)
  GET / 303
  GET /api/v1/servers 403
  GET /api/v1/servers 403
  GET /api/v1/servers 403
  GET /api/v1/servers 421
  GET /api/v1/servers 200
  GET /api/v1/status 200
  GET /api/v1/status 200
  GET /api/v1/status 200
  GET /api/v1/status 200
  GET /api/v1/servers 200
  GET /api/v1/servers 403
  GET /api/v1/servers 403
  POST / 403
  GET /api/v1/status 403
  GET /api/v1/status 403
  GET /api/v1/status 403
  GET /api/v1/status 200
  GET /servers.js 200
  POST /api/v1/apply 403
  POST /api/v1/apply 403
  POST /api/v1/apply 415
  - - 413
  - - 413
  GET /nothing 404
  POST /api/v1/servers 405
  GET /api/v1/servers 200
  GET /api/v1/status 200
  GET /api/v1/status 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  POST /api/v1/apply 200
  GET /api/v1/status 200
  POST /api/v1/password 204
  GET /api/v1/servers 200
  GET /api/v1/status 200
  POST /api/v1/apply 200
  POST /api/v1/password 409
  POST /api/v1/password 400
  POST /api/v1/password 400
  POST /api/v1/password 400

--open hands the browser a file of the user's alone that leads to the
address, so that the token is in no process's words for others to read,
and removes it when the page ends; a browser that cannot be opened is
said, and the page goes on:

  $ mkdir opener
  $ printf '#!/bin/sh\necho "$@" >"$TESTTMP/opened"\ncat "${1#file://}" >"$TESTTMP/handed.html"\nexit ${OPENER_STATUS:-0}\n' >opener/xdg-open
  $ chmod +x opener/xdg-open
  $ PATH=$TESTTMP/opener:$PATH command bitmaskcalc serve --open --listen 127.0.0.1:0 >open.out 2>open.err &
  $ opening=$!
  $ for _ in $(seq 100); do [ -s handed.html ] && break; sleep 0.05; done
  $ opened_token=$(sed 's/.*token=//' open.out)
  $ grep -c "$opened_token" opened
  0
  [1]
  $ sed "s|$XDG_RUNTIME_DIR|\$XDG_RUNTIME_DIR|" opened
  file://$XDG_RUNTIME_DIR/bitmaskcalc-serve-??????.html (glob)
  $ stat -c %a "$(sed 's|^file://||' opened)"
  600
  $ kill $opening; wait $opening
  $ ls "$(sed 's|^file://||' opened)" 2>&1 | sed "s|$XDG_RUNTIME_DIR|\$XDG_RUNTIME_DIR|"
  ls: cannot access '$XDG_RUNTIME_DIR/bitmaskcalc-serve-??????.html': No such file or directory (glob)
  $ sed "s/$opened_token/TOKEN/g; s/127.0.0.1:[0-9]*/127.0.0.1:PORT/g" handed.html
  <!DOCTYPE html>
  <html lang="en"><head><meta charset="utf-8">
  <meta http-equiv="refresh" content="0;url=http://127.0.0.1:PORT/?token=TOKEN">
  <title>Game servers</title></head>
  <body><p><a href="http://127.0.0.1:PORT/?token=TOKEN">Open the servers page</a></p></body></html>
  $ rm handed.html
  $ OPENER_STATUS=3 PATH=$TESTTMP/opener:$PATH command bitmaskcalc serve --open --listen 127.0.0.1:0 >open.out 2>open.err &
  $ opening=$!
  $ for _ in $(seq 100); do grep -q browser open.err && break; sleep 0.05; done
  $ kill -0 $opening && echo "still serving"
  still serving
  $ kill $opening
  $ cat open.err
  The servers page, for this machine alone (Ctrl-C ends it)
  bitmaskcalc: cannot open the browser: xdg-open found no browser to open it; open the address above
