#!/bin/sh
# Builds the Debian package, checks it with lintian (any error fails),
# installs it with apt-get, runs the installed programs (orvane --version,
# orvane-ansi, a short tmux session of /usr/bin/orvane) and removes the
# package again (an orvane package installed before is gone afterwards too).
set -eu
# One check at a time on a machine: the package is installed system-wide.
if [ -z "${ORVANE_PACKAGE_LOCKED:-}" ]; then
  ORVANE_PACKAGE_LOCKED=1 exec flock /tmp/orvane-package-check.lock "$0" "$@"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
package=$("$top/tools/package.sh" "$@")
# apt-get takes a file only by a path with a slash in front: ./x.deb, /x.deb.
case $package in /*) ;; *) package=$PWD/$package ;; esac
echo "Package: $package ($(du -k "$package" | cut -f1) KiB)"
command -v lintian >/dev/null || { echo "lintian is missing: tools/setup.sh installs it" >&2; exit 1; }
SUDO=""
as_root=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else as_root=--allow-root; fi
# Warnings and notes are shown; an error fails the check.
lintian --fail-on error $as_root "$package" || { echo "lintian found errors in $package" >&2; exit 1; }
echo "lintian: no errors"
apt="$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
$apt install "$package" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
status=0
python3 "$top/tests/system/installed_package_check.py" || status=$?
$apt purge orvane >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
[ ! -e /usr/bin/orvane ] || { echo "/usr/bin/orvane is still there after the removal" >&2; exit 1; }
exit $status
