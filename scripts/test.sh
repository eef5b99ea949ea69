#!/usr/bin/env bash
# Builds HARBEX and runs every test: the unit, dialog and end-to-end tests, the 3-D view under a
# private Xvfb, and the headless tree again under AddressSanitizer and UndefinedBehaviorSanitizer
# (with the long run). Build folders: ${BUILD_DIR:-build} and ${BUILD_DIR:-build}-sanitize.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
sanitize_build=$build-sanitize
jobs=$(nproc)

BUILD_DIR=$build scripts/build.sh

# A German locale, so the tests can show that numbers read and print the same under it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "no German locale: its tests are skipped"
fi

xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE longrun

# The headless part of the tree with the sanitizers, the long run included.
BUILD_DIR=$sanitize_build scripts/build.sh -DHARBEX_SANITIZE=ON -DHARBEX_GUI=OFF -DHARBEX_BENCH=OFF
ctest --test-dir "$sanitize_build" --output-on-failure -j"$jobs"
