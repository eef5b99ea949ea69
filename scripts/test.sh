#!/usr/bin/env bash
# Builds HARBEX and runs every test: the unit, dialog and end-to-end tests, the 3-D view under a
# private Xvfb on a display of its own, and the headless tree again under AddressSanitizer and
# UndefinedBehaviorSanitizer (with the long run). Build folders: ${BUILD_DIR:-build} and
# ${BUILD_DIR:-build}-sanitize.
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

# A private X server on a display of its own choosing: with -displayfd Xvfb takes the first
# display whose lock file and sockets it can make and says which, so runs in separate roots on one
# machine (one abstract X socket namespace, two /tmp) never share one as xvfb-run -a can. Only
# clients with its cookie may connect; it is stopped when the script ends, however it ends.
x_dir=$(mktemp -d "${TMPDIR:-/tmp}/harbex-test-x.XXXXXX")
xvfb_pid=""
stop_xvfb() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  rm -rf "$x_dir"
}
trap stop_xvfb EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie in its file whatever display it names.
: >"$x_dir/server"
: >"$x_dir/client"
xauth -q -f "$x_dir/server" add :0 . "$cookie"
mkfifo "$x_dir/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -auth "$x_dir/server" \
  3>"$x_dir/display" 2>"$x_dir/log" &
xvfb_pid=$!
read -r display <"$x_dir/display" || true
if [[ -z $display ]]; then
  cat "$x_dir/log" >&2
  echo "test.sh: Xvfb did not start" >&2
  exit 1
fi
xauth -q -f "$x_dir/client" add ":$display" . "$cookie"
DISPLAY=:$display XAUTHORITY=$x_dir/client \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE longrun
stop_xvfb

# The headless part of the tree with the sanitizers, the long run included (not the runs of
# hours, label hours, which are run by hand: ctest -L hours).
BUILD_DIR=$sanitize_build scripts/build.sh -DHARBEX_SANITIZE=ON -DHARBEX_GUI=OFF -DHARBEX_BENCH=OFF
ctest --test-dir "$sanitize_build" --output-on-failure -j"$jobs" -LE hours
