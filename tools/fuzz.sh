#!/bin/sh
# Runs every fuzz target in the build folder for the given seconds on its
# seeds: fuzz/seeds/<name>/ for fuzz_<name>, and for the emulator the ANSI
# art beside the project when it is there. New inputs go to a temporary
# folder; the seeds are left as they are.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
seconds=${2:-60}
art="$top/../shared/ansi-art"
found=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds="$top/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] && cp "$seeds"/* "$work"/ 2>/dev/null || true
  if [ "$name" = fuzz_emulator ]; then
    if [ -d "$art" ]; then
      cp "$art"/*.ans "$work"/ 2>/dev/null || true
    else
      echo "($art is absent: $name starts from an empty corpus)"
    fi
  fi
  echo "-- $name for $seconds s"
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
