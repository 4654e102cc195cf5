#!/bin/sh
# Sets up, builds and runs every test: a plain build, the Debian package
# built, installed, run and removed, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for
# a bounded time on its seed corpus.
#   --quick   the plain build's tests only
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
quick=no
[ "${1:-}" = "--quick" ] && quick=yes
fuzz_seconds=${ORVANE_FUZZ_SECONDS:-30}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -lt 2 ] && jobs=2
# Most system tests wait on a program, a pty or a server rather than
# compute, so twice as many run at once as there are cores.
test_jobs=$((jobs * 2))

"$top/tools/setup.sh"

echo "== Plain build and tests ($(date +%T))"
"$top/tools/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$test_jobs")
[ "$quick" = yes ] && exit 0

echo "== Debian package: build, install, run, remove ($(date +%T))"
"$top/tools/package_check.sh" "$top/build"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer ($(date +%T))"
# -O1 with line tables only: quick to build, still readable reports.
"$top/tools/build.sh" "$top/build-sanitize" -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_FLAGS="-O1 -g1"
(cd "$top/build-sanitize" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$test_jobs")

echo "== Fuzzing, ${fuzz_seconds} s a target ($(date +%T))"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=Release -DORVANE_FUZZ=ON \
  -DORVANE_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz_all
"$top/tools/fuzz.sh" "$top/build-fuzz" "$fuzz_seconds" "$jobs"
echo "== All tests passed ($(date +%T))"
