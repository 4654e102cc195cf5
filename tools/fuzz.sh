#!/bin/sh
# Runs every fuzz target in the build folder for the given seconds on its
# seed corpus: fuzz/corpus/<target>/ in the tree, plus the ANSI art beside
# the project when it is there.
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
  [ -d "$top/fuzz/corpus/$name" ] && cp "$top/fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  if [ -d "$art" ]; then
    cp "$art"/*.ans "$work"/ 2>/dev/null || true
  else
    echo "($art is absent: $name runs on its own corpus only)"
  fi
  echo "-- $name for $seconds s"
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
