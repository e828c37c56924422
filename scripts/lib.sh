# shellcheck shell=bash
# Shared by the scripts: one build configuration, stages that print one line
# each and keep their full output in build/logs, a private runtime folder.
# Sourced; expects ROOT.

BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
LOG_DIR="$BUILD_DIR/logs"
export LOG_DIR

# stage NAME LOG COMMAND...: runs the command with its output in LOG_DIR/LOG,
# prints one line, and on failure the end of the log and where it is.
stage() {
  local name="$1" log="$LOG_DIR/$2"
  shift 2
  mkdir -p "$LOG_DIR"
  printf '%s ... ' "$name"
  local start=$SECONDS
  if "$@" >"$log" 2>&1 </dev/null; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "FAILED"
    tail -n 40 "$log" >&2
    echo "full log: $log" >&2
    exit 1
  fi
}

# install_packages LIST...: the Debian packages of scripts/packages.sh.
install_packages() {
  bash "$ROOT/scripts/install-deps.sh" "$@"
}

# The one configuration both run.sh and test.sh build in: warnings are
# errors in both, so the second command reuses the first one's work.
configure() {
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$ROOT"
  fi
  if { [ -f "$BUILD_DIR/Makefile" ] || [ -f "$BUILD_DIR/build.ninja" ]; } &&
     grep -q '^MARVOLT_WERROR:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null &&
     { [ ${#launcher[@]} -eq 0 ] || grep -q '^CMAKE_CXX_COMPILER_LAUNCHER:.*=ccache' "$BUILD_DIR/CMakeCache.txt"; }; then
    return 0  # configured: the build re-runs cmake itself when a CMakeLists changes
  fi
  stage "configuring" configure.log \
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DMARVOLT_WERROR=ON "${launcher[@]}"
}

# build TARGET...: builds the targets (everything without any).
build() {
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  stage "building${1:+ $*}" build.log cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

# Qt wants a private runtime folder; a session without one (a console, CI,
# Xvfb) gets a fresh 0700 folder, removed by cleanup_runtime_dir.
RUNTIME_DIR_MADE=""
ensure_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    RUNTIME_DIR_MADE="$(mktemp -d "${TMPDIR:-/tmp}/marvolt-runtime-XXXXXX")"
    export XDG_RUNTIME_DIR="$RUNTIME_DIR_MADE"
  fi
}
cleanup_runtime_dir() {
  if [ -n "$RUNTIME_DIR_MADE" ]; then rm -rf "$RUNTIME_DIR_MADE"; fi
}

# A free X display number for Xvfb.
free_display() {
  local n
  for n in $(seq 91 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then echo ":$n"; return 0; fi
  done
  return 1
}
