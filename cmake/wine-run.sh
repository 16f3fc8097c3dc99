#!/bin/sh
# Runs a 64-bit Windows program under Wine, quietly and without a display:
#   wine-run.sh PROGRAM.exe [ARGS...]
# The Wine prefix lives in /tmp unless WINEPREFIX names another; it is made on
# first use, once, even when several runs start together.
set -e
: "${WINEPREFIX:=${TMPDIR:-/tmp}/bftext-wine64-$(id -u)}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64          # where Debian's wine64 puts it
[ -x "$wine" ] || wine=$(command -v wine64)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
if [ ! -f "$WINEPREFIX/.ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1
      "$wineserver" -w
      touch "$WINEPREFIX/.ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One server for a whole series of runs, kept 30 seconds after the last: a run
# that starts while the previous run's server is exiting fails ("Connection
# reset by peer"). When a server is already running this does nothing.
"$wineserver" -p30 >/dev/null 2>&1 || true
exec "$wine" "$@"
