#!/usr/bin/env bash
# Installs what is missing, builds, and starts orvane on its simulated phone.
# Arguments go to orvane (for example: --device /tmp/phone).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
./scripts/build.sh
exec "${ORVANE_BUILD_DIR:-build}/app/orvane" "$@"
