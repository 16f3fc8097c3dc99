#!/bin/sh
# Runs a 64-bit Windows program under Wine, quietly and without a display:
#   wine-run.sh [--retry-start] PROGRAM.exe [ARGS...]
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
# reset by peer"). Runs that start together ask for it one at a time. The
# server's first program starts Wine's services, which keep that program's
# standard output open until the server ends: started here with none, they
# hold no test's output (ctest waited 30 seconds for each test that started a
# server).
(
  flock 9
  if "$wineserver" -p30 </dev/null >/dev/null 2>&1 9>&-; then  # 0: a new server
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"
# ctest's runs pass --retry-start: now and then (about one run in 3,000 under
# load) Wine ends within a few milliseconds with a failure and no output,
# before the program has started; no Windows program starts and ends that
# fast under Wine, so such a run is run again, twice at most. ctest ends the
# whole tree of a run that times out, so the shell may stay in between.
if [ "${1:-}" = --retry-start ]; then
  shift
  tries=1
  while :; do
    start=$(date +%s%N)
    status=0
    "$wine" "$@" || status=$?
    took_ms=$((($(date +%s%N) - start) / 1000000))
    if [ "$status" -eq 0 ] || [ "$took_ms" -ge 40 ] || [ "$tries" -ge 3 ]; then
      exit "$status"
    fi
    echo "wine-run.sh: Wine ended with status $status after $took_ms ms, before" \
      "the program ran; running it again" >&2
    tries=$((tries + 1))
  done
fi
exec "$wine" "$@"
