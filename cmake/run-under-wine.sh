#!/bin/sh
# Runs a Windows program under wine for the tests: quietly, without windows or add-on
# installers, in a wine prefix of its own that the first run creates.
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
WINEPREFIX=${ZANDREL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zandrel-wine}
export WINEDEBUG WINEDLLOVERRIDES WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$WINEPREFIX")"
# Wine keeps a server and a few helper programs running between programs. Started by the
# program under test, they would hold its output open after it ends, and CTest would wait
# for them; so they are started here, away from that output, and wait a little for the
# next run, which spares it the start of wine.
wineserver -p5 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
exec wine "$@"
