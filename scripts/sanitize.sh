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
# Each entry: build name, sanitizers, labels of tests left out. build-only
# tests check the compiler's view of the headers; in single-thread programs
# ThreadSanitizer has nothing to check.
for build in tsan:thread:build-only,single-thread asan:address,undefined:build-only; do
  IFS=: read -r name sanitizers skipped <<<"$build"
  dir="build-$name"
  # -O1 is what the sanitizers are made for, and it builds faster; no benchmarks.
  ORVANE_BUILD_DIR="$dir" ./scripts/build.sh -DORVANE_SANITIZE="$sanitizers" \
    -DORVANE_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 900 \
    --label-exclude "^($(tr , '|' <<<"$skipped"))\$"
done
