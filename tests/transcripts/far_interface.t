The far interface, driven by hand: bitmaskcalc far 1, requests on its
standard input, as another machine's bitmaskcalc sends them over ssh.
Each message is a JSON object on a line, then the bytes of the blocks its
"blocks" lists. far shows every byte answered (cat -A: $ ends a line, ^M
is a CR), its words on standard error after "! ", and its status; the
version in the greeting is bitmaskcalc --version's, shown as $VERSION.

  $ . "$TESTDIR/setup.sh"
  $ far() {
  >     command bitmaskcalc far "$@" >"$TESTTMP/far.out" 2>"$TESTTMP/far.err"
  >     local status=$? version
  >     version=$(command bitmaskcalc --version)
  >     cat -A "$TESTTMP/far.out" | sed "s/\"version\":\"$version\"/\"version\":\"\$VERSION\"/" | shown
  >     shown <"$TESTTMP/far.err" | sed 's/^/! /'
  >     return $status
  > }
  $ message() {  # HEADER [BLOCK...]: the header with "blocks" listing the blocks' sizes, then the blocks
  >     local header=$1 sizes="" block
  >     shift
  >     for block in "$@"; do sizes+="${sizes:+, }$(printf %s "$block" | wc -c)"; done
  >     [ $# -gt 0 ] && header="${header%\}}, \"blocks\": [$sizes]}"
  >     printf '%s\n' "$header"
  >     printf %s "$@"
  > }
  $ printf 'set g_weaponDisable "8"\r\nset dmflags "0"\r\n' >server.cfg
  $ chmod 640 server.cfg

It says which interfaces it speaks, then answers until its input ends:
with none, the greeting alone, status 0.

  $ far 1 </dev/null
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$

read: the file's bytes as the answer's one block, every byte as it is. A
relative path is from where it runs (ssh starts it in the login's home),
~/ is $HOME.

  $ printf '{"op": "read", "path": "server.cfg"}\n' | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"blocks":[42],"ok":true}$
  set g_weaponDisable "8"^M$
  set dmflags "0"^M$
  $ mkdir home
  $ cp server.cfg home/in-home.cfg
  $ printf '{"op": "read", "path": "~/in-home.cfg"}\n{"op": "read", "path": "%s/server.cfg"}\n' "$TESTTMP" | HOME=$TESTTMP/home far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"blocks":[42],"ok":true}$
  set g_weaponDisable "8"^M$
  set dmflags "0"^M$
  {"blocks":[42],"ok":true}$
  set g_weaponDisable "8"^M$
  set dmflags "0"^M$
  $ printf 'no line end' >unended.cfg
  $ printf '{"op": "read", "path": "unended.cfg"}\n{"op": "read", "path": "unended.cfg"}\n' | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"blocks":[11],"ok":true}$
  no line end{"blocks":[11],"ok":true}$
  no line end (no-eol)

A read that fails says why, and the next request is still answered: a
file that is not there, a folder, a file over 64 MiB, an empty path (HOST:
is the login's home, as scp reads it).

  $ truncate -s 67108865 large.cfg
  $ printf '{"op": "read", "path": "%s"}\n' nothing.cfg home large.cfg '' unended.cfg | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"error":"No such file or directory","ok":false}$
  {"error":"it is a directory","ok":false}$
  {"error":"it is larger than 64 MiB","ok":false}$
  {"error":"an empty path names the login's home, a folder, not a file","ok":false}$
  {"blocks":[11],"ok":true}$
  no line end (no-eol)

write: two blocks, the bytes read before and the new ones; made only
where the file still holds the first. The file keeps its mode.

  $ printf '{"op": "write", "path": "server.cfg", "blocks": [42, 42]}\nset g_weaponDisable "8"\r\nset dmflags "0"\r\nset g_weaponDisable "8"\r\nset dmflags "8"\r\n' | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"ok":true}$
  $ bytes server.cfg
  -rw-r-----
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$
  $ message '{"op": "write", "path": "~/in-home.cfg"}' $'set g_weaponDisable "8"\r\nset dmflags "0"\r\n' $'set dmflags "24"\r\n' | HOME=$TESTTMP/home far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"ok":true}$
  $ bytes home/in-home.cfg
  -rw-r-----
  set dmflags "24"^M$

Once the file no longer holds what was read, nothing is written:
"changed" says so. Here the request's "was" is the old text again.

  $ message '{"op": "write", "path": "server.cfg"}' $'set g_weaponDisable "8"\r\nset dmflags "0"\r\n' 'set dmflags "16"' | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"changed":true,"error":"it changed while this edit was made","ok":false}$
  $ bytes server.cfg
  -rw-r-----
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$

A write is refused as an edit here is: a file that is not there, a
folder, a file with two names, each in the edit's words, and an empty
path; the file as it was.

  $ printf 'set dmflags "0"\n' >linked.cfg
  $ ln linked.cfg other-name.cfg
  $ { message '{"op": "write", "path": "nothing.cfg"}' '' 'set dmflags "8"'
  >   message '{"op": "write", "path": "home"}' '' 'set dmflags "8"'
  >   message '{"op": "write", "path": "linked.cfg"}' $'set dmflags "0"\n' $'set dmflags "8"\n'
  >   message '{"op": "write", "path": ""}' '' 'set dmflags "8"'
  > } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"error":"No such file or directory","ok":false}$
  {"error":"not a regular file","ok":false}$
  {"error":"it has 2 hard links, and a new file in its place would part it from the other names: edit it by hand","ok":false}$
  {"error":"an empty path names the login's home, a folder, not a file","ok":false}$
  $ bytes linked.cfg
  -rw-r--r--
  set dmflags "0"$

Requests it does not know are answered so, and it goes on: an unknown op,
no op, no path, a path that is not a string, a read with a block, a write
with one block or three.

  $ { printf '%s\n' '{"op": "delete", "path": "server.cfg"}' '{"path": "server.cfg"}' '{"op": "read"}' \
  >       '{"op": "read", "path": 7}'
  >   message '{"op": "read", "path": "server.cfg"}' 'x'
  >   message '{"op": "write", "path": "server.cfg"}' 'set dmflags "8"'
  >   message '{"op": "write", "path": "server.cfg"}' 'a' 'b' 'c'
  >   printf '%s\n' '{"op": "read", "path": "unended.cfg", "extra": "ignored"}'
  > } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"error":"a request this side does not know","ok":false}$
  {"error":"a request this side does not know","ok":false}$
  {"error":"a request without a path","ok":false}$
  {"error":"a request without a path","ok":false}$
  {"error":"a request this side does not know","ok":false}$
  {"error":"a request this side does not know","ok":false}$
  {"error":"a request this side does not know","ok":false}$
  {"blocks":[11],"ok":true}$
  no line end (no-eol)
  $ bytes server.cfg
  -rw-r-----
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$

A message that is not one ends it at once, status 2, with nothing more
answered and nothing written, and the reason on standard error (where the
desk shows it): a line that is not JSON, JSON that is not an object,
blocks that are not sizes, more than four blocks. A control character of
what came is shown as '?' (and DEL too; '~' is as it was).

  $ for bad in 'not json' '[1, 2]' '"text"' \
  >     '{"op": "read", "path": "server.cfg", "blocks": "3"}' \
  >     '{"op": "read", "path": "server.cfg", "blocks": [-1]}' \
  >     '{"op": "read", "path": "server.cfg", "blocks": [1.5]}' \
  >     '{"op": "read", "path": "server.cfg", "blocks": [0, 0, 0, 0, 0]}' \
  >     "$(printf 'title\033]0;owned\007 ~\177')"; do
  >     printf '%s\n{"op": "read", "path": "unended.cfg"}\n' "$bad" | far 1; echo "status $?"
  > done
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a line that is no message: not json
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a line that is no message: [1, 2]
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a line that is no message: "text"
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  status 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a line that is no message: title?]0;owned? ~?
  status 2

Blocks of 64 MiB in all are a message (its request answered, and the next
one); a byte more, in one block or over two, is not, though every byte
comes.

  $ { printf '{"op": "read", "path": "server.cfg", "blocks": [67108864]}\n'; head -c 67108864 /dev/zero
  >   printf '{"op": "read", "path": "unended.cfg"}\n'; } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"error":"a request this side does not know","ok":false}$
  {"blocks":[11],"ok":true}$
  no line end (no-eol)
  $ { printf '{"op": "read", "path": "server.cfg", "blocks": [67108865]}\n'; head -c 67108865 /dev/zero
  >   printf '{"op": "read", "path": "unended.cfg"}\n'; } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  [2]
  $ { printf '{"op": "write", "path": "server.cfg", "blocks": [33554432, 33554433]}\n'; head -c 67108865 /dev/zero
  >   printf '{"op": "read", "path": "unended.cfg"}\n'; } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message with blocks it does not say
  [2]
  $ bytes server.cfg
  -rw-r-----
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$

A header line of 64 KiB is a message; one byte more is not.

  $ long_read() { printf '{"op": "read", "path": "'; head -c "$1" /dev/zero | tr '\0' x; printf '"}\n'; }
  $ { long_read 65510; printf '{"op": "read", "path": "unended.cfg"}\n'; } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"error":"File name too long","ok":false}$
  {"blocks":[11],"ok":true}$
  no line end (no-eol)
  $ { long_read 65511; printf '{"op": "read", "path": "unended.cfg"}\n'; } | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: a message too long
  [2]

Input that ends in the middle of a header, or of a write's blocks: that
request is never made.

  $ printf '{"op": "read", "path": "server.cfg"}\n{"op": "read"' | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  {"blocks":[42],"ok":true}$
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$
  ! bitmaskcalc far: it ended in the middle of a message
  [2]
  $ message '{"op": "write", "path": "server.cfg"}' $'set g_weaponDisable "8"\r\nset dmflags "8"\r\n' 'set dmflags "24"' | head -c -3 | far 1
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: it ended in the middle of a message
  [2]
  $ bytes server.cfg
  -rw-r-----
  set g_weaponDisable "8"^M$
  set dmflags "8"^M$

An answer it cannot write (the desk's side gone, or a full disk where
its output goes) ends it, status 2:

  $ printf '{"op": "read", "path": "server.cfg"}\n{"op": "read", "path": "server.cfg"}\n' |
  >     command bitmaskcalc far 1 >/dev/full
  bitmaskcalc far: its answer could not be written
  [2]

An interface it does not speak: it says which it does, and ends, status
2, reading nothing, with the reason on standard error. One that is not a
number, or none, is a usage error.

  $ printf '{"op": "read", "path": "server.cfg"}\n' | far 2
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: interface 2 is not one this side speaks (it speaks 1)
  [2]
  $ printf '{"op": "read", "path": "server.cfg"}\n' | far 0
  {"bitmaskcalc-far":[1],"version":"$VERSION"}$
  ! bitmaskcalc far: interface 0 is not one this side speaks (it speaks 1)
  [2]
  $ far x </dev/null
  ! bitmaskcalc: Could not convert: INTERFACE = x
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ far </dev/null
  ! bitmaskcalc: INTERFACE is required
  ! Try 'bitmaskcalc --help' for more information.
  [2]
  $ far 1 2 </dev/null
  ! bitmaskcalc: The following argument was not expected: 2
  ! Try 'bitmaskcalc --help' for more information.
  [2]
