#!/usr/bin/env bash
# Configures and builds Orvane into build/ (or $ORVANE_BUILD_DIR); arguments
# go to CMake. Uses ccache when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${ORVANE_BUILD_DIR:-build}"
build_type="${ORVANE_BUILD_TYPE:-RelWithDebInfo}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
