#!/usr/bin/env bash
# check_links.sh EXECUTABLE LIBRARY...: fails when the executable needs one of
# the libraries (a name like libsqlite3.so), directly (readelf) or through
# another library (ldd).
set -euo pipefail
exe="$1"
shift
[ -x "$exe" ] || { echo "no executable: $exe"; exit 1; }
direct="$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
loaded="$(ldd "$exe")"
[ -n "$direct" ] || { echo "readelf found no needed libraries in $exe"; exit 1; }
status=0
for lib in "$@"; do
  if grep -E "^${lib//./\\.}(\.[0-9]+)*$" <<<"$direct"; then
    echo "$exe needs $lib directly"
    status=1
  elif grep -E "(^|[[:space:]])${lib//./\\.}(\.[0-9]+)*[[:space:]]" <<<"$loaded"; then
    echo "$exe loads $lib through another library"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "$(basename "$exe") needs none of: $*"
exit "$status"
