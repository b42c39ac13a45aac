#!/bin/sh
# Runs a Windows program under wine for the tests: quietly, without windows or add-on
# installers, in a wine prefix of its own that the first run creates.
WINEDEBUG=-all
WINEDLLOVERRIDES='mscoree,mshtml='
WINEPREFIX=${ZANDREL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zandrel-wine}
export WINEDEBUG WINEDLLOVERRIDES WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$(dirname "$WINEPREFIX")"
# Many tests start at once, and the first would each make the prefix, which takes a while
# and must happen once: one makes it under a lock while the others wait for it.
if [ ! -f "$WINEPREFIX/.zandrel-ready" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.zandrel-ready" ]; then
      wineboot --init </dev/null >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.zandrel-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# Wine keeps a server and a few helper programs running between programs. Started by the
# program under test, they would hold its output open after it ends, and CTest would wait
# for them; so they are started here, away from that output, and wait a little for the
# next run, which spares it the start of wine.
wineserver -p5 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
exec wine "$@"
