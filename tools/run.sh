#!/bin/sh
# Sets up, builds and starts the terminal.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build" >/dev/null
exec "$top/build/orvane" "$@"
