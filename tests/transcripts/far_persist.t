Two servers sharing one file on another machine, spelled two ways
(srv/pair.cfg from the far home, and ~/srv/pair.cfg), over a link that
holds back each answer of the far side: apply --persist makes both live
changes and the one edit, and never takes its own first write for another
program's change.

  $ . "$TESTDIR/setup.sh"
  $ server one maintained-new secret dmflags=8
  $ server two maintained-new secret dmflags=8
  $ mkdir -p machines/desk/srv
  $ printf 'seta sv_hostname "pair"\r\nseta dmflags "8"\r\n' >machines/desk/srv/pair.cfg
  $ cat >slow-ssh <<'EOF'
  > #!/bin/bash
  > # ssh's stand-in: the far side run here, in the machine's own home, each
  > # of its answers held back half a second.
  > while [ "$1" != -- ]; do shift; done
  > echo "$2" >>"$TESTTMP/ssh.log"
  > cd "$TESTTMP/machines/${2#*@}" && export HOME=$PWD
  > exec /usr/bin/python3 -c '
  > import os, subprocess, sys, time
  > far = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
  > while data := os.read(far.stdout.fileno(), 65536):
  >     time.sleep(0.5)
  >     os.write(1, data)
  > sys.exit(far.wait())' "$BITMASKCALC" far 1
  > EOF
  $ chmod +x slow-ssh
  $ export BITMASKCALC_SSH=$TESTTMP/slow-ssh BITMASKCALC_RCON_PASSWORD=secret
  $ cat >servers.toml <<EOF
  > [servers.one]
  > address = "127.0.0.1:$one"
  > groups = ["pair"]
  > config = "desk:srv/pair.cfg"
  > [servers.two]
  > address = "127.0.0.1:$two"
  > groups = ["pair"]
  > config = "desk:~/srv/pair.cfg"
  > EOF

Which server's edit comes first is the servers' race; the other finds the
file already so:

  $ bitmaskcalc apply --servers servers.toml --persist @pair dunmerle --tick "fixed fov" >out; echo "[$?]"
  [0]
  $ sed -E 's/^(one: desk:srv|two: desk:~\/srv)/EITHER: desk:srv/' out | sort
  ! 2 of 2 servers done
  EITHER: desk:srv/pair.cfg:2: dmflags = 24, already so: nothing written
  EITHER: desk:srv/pair.cfg:2: dmflags = 8 -> 24: +Fixed FOV
  one: dmflags = 8 -> 24: +Fixed FOV
  two: dmflags = 8 -> 24: +Fixed FOV
  $ holds one dmflags; holds two dmflags
  24
  24
  $ bytes machines/desk/srv/pair.cfg
  -rw-r--r--
  seta sv_hostname "pair"^M$
  seta dmflags "24"^M$
  $ cat ssh.log
  desk
