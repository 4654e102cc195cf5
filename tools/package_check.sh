#!/bin/sh
# Builds the Debian package, installs it with apt-get, runs the installed
# programs (orvane --version, orvane-ansi, a short tmux session of
# /usr/bin/orvane) and removes the package again (an orvane package
# installed before is gone afterwards too).
set -eu
# One check at a time on a machine: the package is installed system-wide.
if [ -z "${ORVANE_PACKAGE_LOCKED:-}" ]; then
  ORVANE_PACKAGE_LOCKED=1 exec flock /tmp/orvane-package-check.lock "$0" "$@"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
package=$("$top/tools/package.sh" "$@")
echo "Package: $package ($(du -k "$package" | cut -f1) KiB)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
apt="$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
$apt install "$package" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
status=0
python3 "$top/tests/system/installed_package_check.py" || status=$?
$apt purge orvane >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
[ ! -e /usr/bin/orvane ] || { echo "/usr/bin/orvane is still there after the removal" >&2; exit 1; }
exit $status
