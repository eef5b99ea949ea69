#!/usr/bin/env bash
# Builds HARBEX and runs every test: the unit, dialog and end-to-end tests, the 3-D view under a
# private Xvfb, and the long run under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
jobs=$(nproc)

# A German locale, so the tests can show that numbers read and print the same under it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "no German locale: its tests are skipped"
fi

xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir build --output-on-failure -j"$jobs" -LE longrun

# The long run, with the sanitizers, on the headless part of the tree.
BUILD_DIR=build-sanitize scripts/build.sh -DHARBEX_SANITIZE=ON -DHARBEX_GUI=OFF -DHARBEX_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
