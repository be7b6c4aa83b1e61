#!/usr/bin/env bash
# Installs what is missing, builds Ondira and starts it.
# Usage: scripts/run.sh [project.ond]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" run
"$root/scripts/build.sh"
# Started from the caller's folder: a relative project path is taken from there.
exec "$root/build/ondira" "$@"
