Bash completion, as bash calls it: the words of the line (split where bash
splits them, at blanks, ':' and '='), the word being completed, then what
is offered, one a line. Servers' names come from `bitmaskcalc servers
--names`, from the file that --servers names, else the default one.

  $ . "$TESTDIR/setup.sh"
  $ . "$BITMASKCALC_COMPLETION"
  $ complete -p bitmaskcalc
  complete -F _bitmaskcalc bitmaskcalc
  $ offered() {  # the words of the line, the last one being completed
  >     (
  >         unset -f bitmaskcalc  # the program itself, as in a user's shell
  >         COMP_WORDS=("$@")
  >         COMP_CWORD=$(($# - 1))
  >         COMP_LINE="$*"
  >         COMP_POINT=${#COMP_LINE}
  >         COMPREPLY=()
  >         _bitmaskcalc bitmaskcalc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  >         if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}"; fi
  >     )
  > }

The commands, and the options that may come before one:

  $ offered bitmaskcalc ""
  list
  show
  encode
  decode
  explain
  edit
  status
  apply
  pick
  servers
  serve
  $ offered bitmaskcalc s
  show
  status
  servers
  serve
  $ offered bitmaskcalc -
  --servers
  --password-file
  --timeout
  --json
  --help
  --version

The calculators' names, where a command takes NAME:

  $ offered bitmaskcalc show ""
  tolvane
  skerrin
  pallowen
  dunmerle
  $ offered bitmaskcalc encode t
  tolvane
  $ offered bitmaskcalc pick p
  pallowen
  $ offered bitmaskcalc decode ""
  tolvane
  skerrin
  pallowen
  dunmerle
  $ offered bitmaskcalc edit server.cfg s
  skerrin

No servers file yet: no server to offer.

  $ offered bitmaskcalc status ""

The servers' names and groups from the default servers file, then @all;
after a server, apply's calculators:

  $ cat >"$XDG_CONFIG_HOME/bitmaskcalc/servers.toml" <<EOF
  > [servers.ffa]
  > address = "127.0.0.1:29070"
  > groups = ["public", "usa"]
  > 
  > [servers.duel]
  > address = "127.0.0.1:29071"
  > groups = ["public"]
  > EOF
  $ offered bitmaskcalc status ""
  ffa
  duel
  @public
  @usa
  @all
  $ offered bitmaskcalc status d
  duel
  $ offered bitmaskcalc status ffa @
  @public
  @usa
  @all
  $ offered bitmaskcalc status @a
  @all
  $ offered bitmaskcalc apply ""
  ffa
  duel
  @public
  @usa
  @all
  $ offered bitmaskcalc apply --dry-run @u
  @usa
  $ offered bitmaskcalc apply ffa ""
  tolvane
  skerrin
  pallowen
  dunmerle
  $ offered bitmaskcalc apply @public d
  dunmerle

An address is one word to the command, though bash splits it at ':'; and
an option's value is no word of the command's, in either spelling, before
the command's name or after it:

  $ offered bitmaskcalc apply 127.0.0.1 : 29070 d
  dunmerle
  $ offered bitmaskcalc apply --timeout 3 ffa d
  dunmerle
  $ offered bitmaskcalc apply --timeout = 3 ffa d
  dunmerle
  $ offered bitmaskcalc --timeout 3 apply ffa d
  dunmerle
  $ offered bitmaskcalc --password-file pw apply ffa ""
  tolvane
  skerrin
  pallowen
  dunmerle

--servers FILE: that file's servers, not the default file's, wherever the
option is and however it is spelt:

  $ mkdir eu
  $ cat >eu/servers.toml <<EOF
  > [servers.paris]
  > address = "127.0.0.1:29072"
  > groups = ["eu"]
  > EOF
  $ cp eu/servers.toml eu.toml
  $ offered bitmaskcalc status --servers eu.toml ""
  paris
  @eu
  @all
  $ offered bitmaskcalc status --servers = eu.toml @
  @eu
  @all
  $ offered bitmaskcalc --servers eu/servers.toml apply ""
  paris
  @eu
  @all
  $ offered bitmaskcalc status --servers "$TESTTMP/eu.toml" paris p
  paris
  $ offered bitmaskcalc status --servers nowhere.toml ""

A servers file with a mistake offers nothing, and prints nothing on the
line being typed:

  $ printf '[servers."eu.paris"]\naddress = "127.0.0.1:1"\n' >bad.toml
  $ offered bitmaskcalc status --servers bad.toml "" 2>&1

The options of each command; an option's value: a file for --servers and
--password-file (in the folder's order, sorted here), nothing for the others.

  $ offered bitmaskcalc status --
  --json
  --servers
  --password-file
  --timeout
  --help
  $ offered bitmaskcalc apply ffa dunmerle --
  --dry-run
  --persist
  --level
  --tick
  --untick
  --value
  --servers
  --password-file
  --timeout
  --help
  $ offered bitmaskcalc servers --
  --names
  --servers
  --help
  $ offered bitmaskcalc status --servers eu | sort
  eu
  eu.toml
  $ offered bitmaskcalc status ffa --password-file e | sort
  eu
  eu.toml
  $ offered bitmaskcalc status --timeout ""
  $ offered bitmaskcalc apply ffa tolvane --level ""
