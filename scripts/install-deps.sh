#!/usr/bin/env bash
# Installs the Debian packages of the named lists of scripts/packages.sh
# (run, screen, test) with apt-get. Quiet and quick when all are there.
#
# A service that an installed package brings along (a web server, a
# database) is for the tests only: it is stopped and disabled right after the
# install. Services that were there before are never touched.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"
LOG_DIR="${LOG_DIR:-$ROOT/build/logs}"

wanted=()
for list in "$@"; do
  case "$list" in
    run) wanted+=("${RUN_PACKAGES[@]}") ;;
    screen) wanted+=("${SCREEN_PACKAGES[@]}") ;;
    test) wanted+=("${TEST_PACKAGES[@]}") ;;
    *) echo "install-deps.sh: unknown list '$list' (run, screen, test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    {
      echo "These Debian packages are missing: ${missing[*]}"
      echo "Installing them needs root, and sudo is not installed. Either run this"
      echo "script as root, or have root run:"
      echo "  apt-get install --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
fi

# Every service unit and init script on the machine.
services() {
  {
    for dir in /lib/systemd/system /usr/lib/systemd/system /etc/systemd/system; do
      [ -d "$dir" ] && find "$dir" -maxdepth 1 \( -name '*.service' -o -name '*.socket' \) -printf '%f\n'
    done
    [ -d /etc/init.d ] && find /etc/init.d -maxdepth 1 -type f -perm -u+x -printf 'init.d/%f\n'
  } 2>/dev/null | sort -u
}

# Stops and disables one service that the install added.
quiet_service() {
  local name="$1"
  if [[ "$name" == init.d/* ]]; then
    name="${name#init.d/}"
    # Directly: invoke-rc.d obeys a policy that may deny even the stop. A unit
    # of the same name is handled as well, by systemctl.
    "${SUDO[@]}" "/etc/init.d/$name" stop >/dev/null 2>&1 || true
    "${SUDO[@]}" update-rc.d "$name" disable >/dev/null 2>&1 || true
  elif command -v systemctl >/dev/null 2>&1; then
    # Without a running systemd, disable still removes the start links.
    if [ -d /run/systemd/system ]; then "${SUDO[@]}" systemctl stop "$name" >/dev/null 2>&1 || true; fi
    "${SUDO[@]}" systemctl disable "$name" >/dev/null 2>&1 || true
  fi
  echo "  stopped and disabled $name (installed for the tests only)"
}

mkdir -p "$LOG_DIR"
log="$LOG_DIR/install.log"
echo "installing ${#missing[@]} Debian packages with apt-get: ${missing[*]}"
before="$(services)"
# env: sudo does not pass the caller's environment on.
APT=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
{
  "${SUDO[@]}" "${APT[@]}" install -y --no-install-recommends "${missing[@]}" ||
    { "${SUDO[@]}" "${APT[@]}" update && "${SUDO[@]}" "${APT[@]}" install -y --no-install-recommends "${missing[@]}"; }
} >"$log" 2>&1 </dev/null || status=$?
after="$(services)"
comm -13 <(echo "$before") <(echo "$after") | while read -r added; do
  [ -n "$added" ] && quiet_service "$added"
done
if [ "${status:-0}" -ne 0 ]; then
  tail -n 20 "$log" >&2
  echo "installing failed; full log: $log" >&2
  exit 1
fi
