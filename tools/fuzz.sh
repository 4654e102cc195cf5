#!/bin/sh
# Runs every fuzz target in the build folder for the given seconds on its
# seeds: fuzz/seeds/<name>/ for fuzz_<name>, and for the emulator the ANSI
# art beside the project when it is there. New inputs go to a temporary
# folder; the seeds are left as they are.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
seconds=${2:-60}
jobs=${3:-1}  # targets run side by side
art="$top/../shared/ansi-art"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_target() {
  target=$1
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
  status=0
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$work"
  echo "$status" >"$logs/$name.status"
}

found=0
running=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  echo "-- $(basename "$target") for $seconds s"
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
[ "$found" = 1 ] || { echo "no fuzz targets built"; exit 0; }

failed=0
for status in "$logs"/*.status; do
  name=$(basename "$status" .status)
  if [ "$(cat "$status")" != 0 ]; then
    echo "!! $name found a fault (exit $(cat "$status")):"
    tail -n 60 "$logs/$name.log"
    failed=1
  else
    echo "$name: $(grep -E '^Done [0-9]+ runs' "$logs/$name.log" || echo 'no summary')"
  fi
done
exit "$failed"
