#!/usr/bin/env bash
# A smoke run of the live phone on a real X server (Xvfb, Qt's xcb platform):
# shows a phone with orvane-phone run, rings it, takes a screenshot, checks
# the call window and hangs up. Usage: xvfb-smoke.sh BUILD_DIR [SCREENSHOT.png]
set -Eeuo pipefail
if [ "${ORVANE_IN_XVFB:-}" != 1 ]; then
  ORVANE_IN_XVFB=1 exec xvfb-run -a "$0" "$@"
fi
build="${1:?usage: xvfb-smoke.sh BUILD_DIR [SCREENSHOT.png]}"
shot="${2:-}"
work="$(mktemp -d)"
phone_pid=""
cleanup() {
  if [ -n "$phone_pid" ]; then kill "$phone_pid" 2>/dev/null || true; wait "$phone_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# A failing step says which one it was and what the phone printed.
trap 'echo "xvfb smoke: failed at line $LINENO" >&2; cat "$work/run.log" >&2 || true' ERR
phone="$build/phone/orvane-phone"
dev="$work/phone"

run_phone() {
  export QT_QPA_PLATFORM=xcb
  "$phone" --device "$dev" run > "$work/run.log" 2>&1 &
  phone_pid=$!
  # A phone under a sanitizer on a loaded machine takes seconds to come up.
  local up=0
  for _ in $(seq 600); do
    if "$phone" --device "$dev" status > /dev/null 2>&1; then up=1; break; fi
    sleep 0.1
  done
  if [ "$up" != 1 ]; then
    echo "xvfb smoke: the phone did not come up within 60 s" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
  "$phone" --device "$dev" ring 13800138000 | grep -q offering
  "$phone" --device "$dev" windows > "$work/windows.txt"
  grep -q '"Dialog"  "Phone".*visible' "$work/windows.txt"
  grep -q '"MS_PHONE_NAME"  "13800138000"' "$work/windows.txt"
  "$phone" --device "$dev" screenshot "$work/ringing.png"
  [ -s "$work/ringing.png" ]
  if [ -n "$shot" ]; then cp "$work/ringing.png" "$shot"; fi
  "$phone" --device "$dev" hangup | grep -q rejected
  kill "$phone_pid"
  wait "$phone_pid"
  phone_pid=""
  echo "xvfb smoke: 1 passed, 0 failed"
}

run_phone
