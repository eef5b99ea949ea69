#!/usr/bin/env bash
# Builds HARBEX and starts the simulator window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${BUILD_DIR:-build}/bin/harbex" "$@"
