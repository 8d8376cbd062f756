#!/bin/sh
# Starts the dedicated server; the variables below are set on its command line.
cd /srv/game || exit 1
exec ./server_ded +set dedicated 2 +set net_port 29070 \
    +set g_weaponDisable "48" \
    +seta dmflags 8 +set g_forcePowerDisable 3 \
    +set vk_adminControl2 "$RIGHTS" \
    +exec server.cfg +map mp_ffa1   # +set dmflags 16 is a shell comment
# ./server_ded +set g_weaponDisable 2 (an old start, commented out)
