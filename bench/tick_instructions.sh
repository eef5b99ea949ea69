#!/usr/bin/env bash
# Instructions per clock tick under callgrind: harbex-sim run for LONG ticks and for SHORT ticks,
# the difference of the two totals divided by LONG - SHORT, so that start-up and loading fall out.
#   bench/tick_instructions.sh [HARBEX_SIM [--controllers] [OPTION...]]
# HARBEX_SIM defaults to build/bin/harbex-sim. The options go to both runs (--defaults when none
# is given), e.g. `bench/tick_instructions.sh build/bin/harbex-sim --defaults --model classic`.
# --controllers adds the moving commands and the three controllers of the `controllers` run of
# scripts/compare-sim.sh (the second figure in docs/performance.md). LONG and SHORT come from the
# environment (2000 and 1000).
set -euo pipefail
program=${1:-build/bin/harbex-sim}
(( $# > 0 )) && shift
controllers=0
if [[ ${1:-} == --controllers ]]; then
  controllers=1
  shift
fi
options=("$@")
(( ${#options[@]} > 0 )) || options=(--defaults)
long=${LONG:-2000}
short=${SHORT:-1000}
(( long > short )) || { echo "$0: LONG ($long) must exceed SHORT ($short)" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "$0: valgrind is not installed" >&2; exit 2; }
[[ -x $program ]] || { echo "$0: no program $program" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if (( controllers )); then
  # The same commands as scripts/compare-sim.sh's moving.csv.
  awk -f "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../scripts/moving-commands.awk" > "$work/moving.csv"
  options+=(--commands "$work/moving.csv" --set Swing=1 --set Skew=2 --set Sway=3 --set Swingmode=1
            --set Skewmode=0 --set Swaymode=1)
fi

# Total instructions (Ir) of one run of the program for the given tick count.
total() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1" "$program" "${options[@]}" \
    --ticks "$1" > /dev/null 2> "$work/log.$1" || { cat "$work/log.$1" >&2; exit 1; }
  awk '/^summary:/ { print $2 }' "$work/cg.$1"
}

long_total=$(total "$long")
short_total=$(total "$short")
echo "$(( (long_total - short_total) / (long - short) )) instructions per tick" \
  "($long ticks: $long_total, $short ticks: $short_total)"
