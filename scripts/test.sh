#!/usr/bin/env bash
# Builds HARBEX and runs every test: the unit, dialog and end-to-end tests, the 3-D view under a
# private Xvfb, and the long run under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir build --output-on-failure -j"$jobs" -LE longrun

# The long run, with the sanitizers, on the headless part of the tree.
BUILD_DIR=build-sanitize scripts/build.sh -DHARBEX_SANITIZE=ON -DHARBEX_GUI=OFF -DHARBEX_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
