#!/usr/bin/env bash
# Runs every test layer: the host's Qt tests, the page tests in headless Chromium, the
# end-to-end tests of the real application in a private desktop session, and the test of its
# Debian package.
# Every layer runs; the script fails when any of them failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh test || exit 1
scripts/build.sh || exit 1

failed_layers=()
run_layer() {
  local name="$1"
  shift
  echo "=== $name"
  "$@" || failed_layers+=("$name")
}

run_layer "set-up tests" node --test tests/setup/
run_layer "type check" npx tsc -p .
run_layer "host tests" ctest --test-dir build --output-on-failure
run_layer "page tests" node --test --test-concurrency=2 tests/page/
run_layer "end-to-end tests" scripts/test-session.sh node --test --test-concurrency=1 tests/e2e/
run_layer "package test" scripts/test-session.sh node --test tests/package/

if ((${#failed_layers[@]} > 0)); then
  echo "Failed: ${failed_layers[*]}"
  exit 1
fi
echo "All test layers passed."
