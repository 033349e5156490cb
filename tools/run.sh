#!/usr/bin/env bash
# Starts the client on the local reference service's profile.
set -euo pipefail
build_dir=${1:-build}
profile=${TAMRIX_PROFILE:-${XDG_DATA_HOME:-$HOME/.local/share}/tamrix-devservice/profile.json}

if [ ! -f "$profile" ]; then
  echo "make run: no service profile at $profile yet."
  echo "The local reference service that writes it is not part of this build yet;"
  echo "with a profile, '$build_dir/tamrix --profile FILE' runs the client's start-up against that service."
  exit 0
fi
exec "$build_dir/tamrix" --profile "$profile"
