#!/usr/bin/env bash
# Installs what is missing, builds Ondira and makes its Debian package:
# build/ondira_<version>_<architecture>.deb.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" package
"$root/scripts/build.sh"
cd "$root/build"
cpack
