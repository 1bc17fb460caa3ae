#!/usr/bin/env bash
# Builds and runs every test under ThreadSanitizer (build-tsan/) and under
# AddressSanitizer with UndefinedBehaviorSanitizer (build-asan/). A
# sanitizer's report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# intercept_tls_get_addr=0: the leak checker of GCC 12's runtime misreads
# dynamic TLS blocks of a process that loaded Qt's plugins and dies at exit
# ("Tracer caught signal 11") without a leak to report.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
# Each run: build name, sanitizers, optimisation, labels of tests left out.
# ThreadSanitizer is made for -O1; AddressSanitizer with UBSan compiles two
# and a half times faster at -O0, and at -O0 nothing it checks is optimised
# away. build-only tests check the compiler's view of the headers; in
# single-thread programs ThreadSanitizer has nothing to check.
runs=(
  "tsan thread -O1 build-only,single-thread"
  "asan address,undefined -O0 build-only"
)
for run in "${runs[@]}"; do
  read -r name sanitizers optimisation skipped <<<"$run"
  dir="build-$name"
  # No benchmarks in these builds.
  ORVANE_BUILD_DIR="$dir" ./scripts/build.sh -DORVANE_SANITIZE="$sanitizers" \
    -DORVANE_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimisation -g1 -DNDEBUG"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 900 \
    --label-exclude "^($(tr , '|' <<<"$skipped"))\$"
done
