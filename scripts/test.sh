#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through ctest:
# widget tests offscreen, X11 tests against one Xvfb server (one at a time).
# Prints ctest's summary; the output of a failing test is shown in full.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"

install_packages run screen test
configure
build

ensure_runtime_dir
trap cleanup_runtime_dir EXIT
export LANG=C.UTF-8
log="$LOG_DIR/test.log"
printf 'testing ... '
start=$SECONDS
status=0
(cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300) >"$log" 2>&1 </dev/null || status=$?
if [ "$status" -eq 0 ]; then echo "done ($((SECONDS - start)) s)"; else echo "FAILED"; fi
# The failing tests' output (every line but the passed tests), then the summary.
if [ "$status" -ne 0 ]; then
  sed -n '/% tests passed/q;p' "$log" | grep -Ev '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^(Test project|Constructing|Updating|Checking|Start +[0-9]+:)|^ +Start +[0-9]+:|^$' || true
  echo
fi
sed -n '/% tests passed/,$p' "$log"
if [ "$status" -ne 0 ]; then echo "full log: $log"; fi
exit "$status"
