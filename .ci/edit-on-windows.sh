#!/usr/bin/env bash
# Starts the Windows `bftext edit` under Wine on a sample folder and checks
# that it serves the page and its texts to requests with the token, refuses
# them without it or from another Host or Origin, and ends on Close.
#   edit-on-windows.sh LINUX_BIN_DIR WINDOWS_BIN_DIR
set -euo pipefail
wine_run=$(cd "$(dirname "$0")/../cmake" && pwd)/wine-run.sh
linux_bin=$(cd "$1" && pwd)
windows_bin=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/bftext-edit-windows.XXXXXX")
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$linux_bin/bftext-make-sample" loc_UK_cmn.bf >/dev/null
"$linux_bin/bftext" extract
"$linux_bin/bftext" format --block 2

"$wine_run" "$windows_bin/bftext.exe" edit --no-browser >out 2>err </dev/null &
server=$!
for _ in $(seq 600); do
  [ -s out ] && break
  sleep 0.1
done
address=$(head -n 1 out | tr -d '\r')
case "$address" in
  http://127.0.0.1:*) ;;
  *) echo "edit under Wine printed no address: $(cat out err)" >&2; exit 1 ;;
esac
base=${address%%\?*}
base=${base%/}
token=${address##*token=}
port=${base##*:}
echo "edit under Wine serves $base"

status_of() { curl -s -o body -w '%{http_code}' "$@"; }
fail=0
expect() { # expect WHAT CODE ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: HTTP $3, not $2" >&2
    fail=1
  else
    echo "ok: $1: HTTP $3"
  fi
}
expect "the page with the token" 200 "$(status_of "$base/?token=$token")"
expect "the texts with the token" 200 "$(status_of -H "X-Bftext-Token: $token" "$base/api/texts")"
grep -q '"slot"' body || { echo "FAIL: the texts hold no slot" >&2; fail=1; }
expect "the texts without the token" 403 "$(status_of "$base/api/texts")"
expect "another Origin" 403 "$(status_of -H "X-Bftext-Token: $token" \
  -H "Origin: http://example.com" "$base/api/texts")"
expect "another Host" 403 "$(status_of -H "X-Bftext-Token: $token" \
  -H "Host: example.com:$port" "$base/api/texts")"
expect "Close" 200 "$(status_of -X POST -H "X-Bftext-Token: $token" "$base/api/close")"
for _ in $(seq 100); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$server" 2>/dev/null; then
  echo "FAIL: edit under Wine still runs after Close" >&2
  fail=1
else
  server=
fi
exit $fail
