The servers page over Debian's openarena-server, a real game server on a
loopback port (an engine without the disable variables): the page's
status read from it, a box applied with --persist, and what the server
and its file then hold.

  $ . "$TESTDIR/setup.sh"
  $ silent oa
  $ mkdir -p home/.openarena/baseoa
  $ printf '// the server'"'"'s own\nseta dmflags "0"\n' >home/.openarena/baseoa/server.cfg
  $ HOME=$TESTTMP/home timeout 120 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port $oa +set rconpassword real +set sv_master1 "" +exec server.cfg +map oa_dm1 >oa.log 2>&1 &
  $ transcript_pids+=($!)
  $ for _ in $(seq 120); do $peers_py ask $oa 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.25; done
  $ echo real >"$TESTTMP/.servers/oa.password"
  $ cat >servers.toml <<EOF
  > [passwords]
  > arena = "real"
  > [servers.oa]
  > address = "127.0.0.1:$oa"
  > groups = ["real"]
  > password = "arena"
  > config = "home/.openarena/baseoa/server.cfg"
  > EOF
  $ chmod 600 servers.toml
  $ command bitmaskcalc serve --servers servers.toml --listen 127.0.0.1:0 >serve.out 2>serve.err &
  $ transcript_pids+=($!)
  $ for _ in $(seq 100); do [ -s serve.out ] && break; sleep 0.05; done
  $ address=$(sed 's/^bitmaskcalc serve: //' serve.out); origin=${address%/?token=*}; token=${address#*token=}
  $ findings() { /usr/bin/python3 -c 'import json, sys
  > for line in sys.stdin:
  >     if line.startswith("data: "):
  >         event = json.loads(line[6:])
  >         if "server" in event:
  >             print(event["server"], event["status"], event["err"])
  >             for f in event["record"]["findings"]:
  >                 print(" ", f["variable"], f.get("value", "absent"), f.get("captions", ""), f.get("file", {}).get("differs", ""))
  >         else:
  >             print(event.get("summary", event))'; }

  $ curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=@real" | findings
  oa 0 []
    vk_adminControl1 absent  
    vk_adminControl2 absent  
    vk_adminControl3 absent  
    vk_adminControl4 absent  
    vk_adminControl5 absent  
    g_weaponDisable absent  
    g_forcePowerDisable absent  
    dmflags 0 [] False
  1 of 1 servers done
  $ curl -sN -b "bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" -d '{"servers":"@real","calculator":"dunmerle","tick":["Fixed FOV"],"persist":true}' "$origin/api/v1/apply" | grep '^data: '
  data: {"err":[],"out":["oa: dmflags = 0 -> 16: +Fixed FOV","oa: home/.openarena/baseoa/server.cfg:2: dmflags = 0 -> 16: +Fixed FOV"],"record":null,"server":"oa","status":0,"version":1}
  data: {"status":0,"summary":"1 of 1 servers done","version":1}
  $ holds oa dmflags
  16
  $ bytes home/.openarena/baseoa/server.cfg
  -rw-r--r--
  // the server's own$
  seta dmflags "16"$
