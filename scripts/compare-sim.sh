#!/usr/bin/env bash
# Runs two harbex-sim programs over the same varied runs and reports any byte that differs in their
# traces, scene logs, saved settings, standard output, standard error or exit status. Keep a copy of
# the program from before a change to the model, and compare:
#   cp build/bin/harbex-sim /tmp/harbex-sim.before   # before the change
#   scripts/compare-sim.sh /tmp/harbex-sim.before build/bin/harbex-sim
# Options after the two programs go to the new one only, e.g. the first model by its name:
#   scripts/compare-sim.sh /tmp/harbex-sim.before build/bin/harbex-sim --model classic
set -euo pipefail
(( $# >= 2 )) || { echo "usage: $0 OLD_HARBEX_SIM NEW_HARBEX_SIM [NEW_OPTION...]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
new_options=("$@")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Operator commands: the stick moving through its range, every button pattern, the slider, Resets.
awk -f "$here/moving-commands.awk" > moving.csv
# Full stick: hoist in, trolley out, into the limits (the load runs away).
printf 'tick,x,y,slider,b1,b2,b3,b4,reset\n1,-3,3,10,0,0,0,0,0\n' > full.csv
# The cables paid out far (the skew estimator's window at its bound), then back in.
printf 'tick,x,y,slider,b1,b2,b3,b4,reset\n1,3,0,0,1,1,1,1,0\n900,-3,-1,-5,1,0,1,0,0\n1500,0,0,0,0,0,0,0,1\n' > long.csv
# An extended recording: field texts and parameters changed mid-run.
printf '%s\n' 'tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set' \
  '1,0.5,1,3,1,0,0,0,0,25000,0,Swing=1;Skew=2' \
  '200,-1,-2,-7,1,1,0,0,0,"31000",0.5,KS=7e6;Sway=3;Swaymode=1' \
  '400,0,0,0,0,0,1,1,1,18000,-0.3,' > extended.csv

controllers=(--set Swing=1 --set Skew=2 --set Sway=3 --set Swingmode=1 --set Skewmode=0 --set Swaymode=1)
runs=(
  "rest|--defaults --ticks 2000"
  "moving|--defaults --ticks 3000 --commands moving.csv"
  "controllers|--defaults --ticks 3000 --commands moving.csv ${controllers[*]}"
  "modes|--defaults --ticks 2000 --commands moving.csv --set Swing=4 --set Skew=3 --set Sway=2 --set Swingmode=0 --set Skewmode=1 --set Swaymode=0"
  "bad-choices|--defaults --ticks 1500 --commands moving.csv --set Swing=7 --set Skew=-1 --set Sway=4294967295"
  "load|--defaults --ticks 2000 --commands moving.csv --mass 12000 --cgz 1.5"
  "load-text|--defaults --ticks 800 --mass 3e4x --cgz -0.7"
  "cabling|--defaults --ticks 2000 --commands moving.csv --set A12=1500 --set A23=6000 --set A14=5000 --set C12=900 --set C23=5000 --set C14=5200"
  "dynamics|--defaults --ticks 2000 --commands moving.csv --set KS=4e6 --set DS=1.5e5 --set TXACCEL=0.8 --set CLVELOC=2 --set WXMAX=1"
  "runaway|--defaults --ticks 1200 --set KS=0"
  "light|--defaults --ticks 1200 --mass 500"
  "full-stick|--defaults --ticks 1000 --commands full.csv"
  "long-cables|--defaults --ticks 2500 --commands long.csv ${controllers[*]}"
  "extended|--defaults --ticks 1000 --commands extended.csv"
)

differ=0
for entry in "${runs[@]}"; do
  name=${entry%%|*}
  read -r -a args <<< "${entry#*|}"
  for side in old new; do
    prog=$old; extra=()
    [[ $side == new ]] && { prog=$new; extra=("${new_options[@]}"); }
    status=0
    "$prog" "${args[@]}" "${extra[@]}" --trace "$name.$side.trace" --scene-log "$name.$side.scene" \
      --save-settings "$name.$side.ini" > "$name.$side.out" 2> "$name.$side.err" || status=$?
    echo "$status" > "$name.$side.status"
    # The warning that the load ran away is no output of the model: compared without it.
    grep -v '^harbex-sim: warning: ' "$name.$side.err" > "$name.$side.errors" || true
  done
  same=1
  for part in trace scene ini out errors status; do
    if ! cmp -s "$name.old.$part" "$name.new.$part"; then
      [[ -e "$name.old.$part" || -e "$name.new.$part" ]] || continue
      echo "$name: $part differs"; same=0
    fi
  done
  if (( same )); then
    echo "$name: identical (exit $(cat "$name.new.status"), $(cat "$name.new.trace" 2>/dev/null | wc -l) trace lines)"
  else
    differ=1
  fi
done
exit $differ
