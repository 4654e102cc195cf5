#!/bin/sh
# Builds the Debian package orvane_<version>_<arch>.deb from a release build
# (build/ or the folder given) and prints its path.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
"$top/tools/build.sh" "$dir" >/dev/null
if ! log=$(cd "$dir" && cpack -G DEB 2>&1); then
  echo "$log" >&2
  exit 1
fi
ls "$dir"/orvane_*.deb
