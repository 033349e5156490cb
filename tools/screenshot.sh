#!/usr/bin/env bash
# Renders one screen of the client to a PNG under Xvfb:
#   tools/screenshot.sh [--route ROUTE] [--dialog KIND] [--size WxH] OUT.png
# Starts the local reference service when it is not running (and stops it again), runs the
# client on ROUTE (the home feed when none) with the dialog KIND open over it (login,
# smsCaptcha, qrContent), waits until the page has its data and its pictures, and lets the
# client grab its own window.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
route=""
dialog=""
size=1070x720
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --route) route=$2; shift 2 ;;
    --dialog) dialog=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    *) out=$1; shift ;;
  esac
done
[ -n "$out" ] || { echo "usage: tools/screenshot.sh [--route ROUTE] [--dialog KIND] [--size WxH] OUT.png" >&2; exit 2; }
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

service_bin="$build_dir/devservice/tamrix-devservice"
data_dir=${TAMRIX_DEVSERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tamrix-devservice}
running() {
  local pid
  pid=$(head -n1 "$data_dir/service.lock" 2>/dev/null || true)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q '^tamrix-devservi' "/proc/$pid/comm" 2>/dev/null
}
if ! running; then
  mkdir -p "$data_dir"
  log="$data_dir/service.log"
  "$service_bin" --data-dir "$data_dir" >"$log" 2>&1 &
  started=$!
  trap 'kill "$started" 2>/dev/null || true' EXIT
  until grep -qx ready "$log" 2>/dev/null; do
    kill -0 "$started" 2>/dev/null || { tail -n1 "$log" >&2; exit 1; }
    sleep 0.2
  done
fi

args=(--profile "$data_dir/profile.json" --screenshot "$out")
[ -n "$route" ] && args+=(--route "$route")
[ -n "$dialog" ] && args+=(--dialog "$dialog")
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
client_log=$(mktemp /tmp/tamrix-screenshot.XXXXXX.log)
if ! xvfb-run -a -s "-screen 0 ${size}x24" timeout 60 "$build_dir/tamrix" "${args[@]}" >"$client_log" 2>&1; then
  tail -n 20 "$client_log" >&2
  echo "screenshot: failed (client log: $client_log)" >&2
  exit 1
fi
rm -f "$client_log"
echo "screenshot: $out"
