#!/usr/bin/env bash
# The acceptance stop for each automatic controller setting at three cable lengths: the trolley
# at full speed toward the land side for 150 ticks (9 s), then the stick released; the load must
# settle within +-50 mm in under 5 s after the trolley's stop. Runs harbex-sim with the shipped
# exercise "stop_by_hand", its controllers and hoist length replaced, and prints a Markdown table.
#
#   bench/controller_settle.sh [BUILD_DIR [MODEL]]   (default: build, the stable model)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
model=${2:-stable}
sim=$build/bin/harbex-sim
exercise=$here/res/exercises/stop_by_hand.json
[[ -x $sim ]] || { echo "no $sim: build first (scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'tick,x,y,slider,b1,b2,b3,b4,reset\n1,0,1,0,0,0,0,0,0\n151,0,0,0,0,0,0,0,0\n' > "$work/run.csv"

# Controller settings: name, then which of swing, skew, sway are on (button 1, 2, 3, each working
# while its button is released, so the run needs no button).
settings=("none:---" "swing:w--" "skew:-k-" "sway:--y" "all three:wky")
lengths=(20 34.5 40)

# The value of one key in the score file (one key per line).
value() { sed -n "s/^  \"$1\": \\(.*\\),\$/\\1/p; s/^  \"$1\": \\(.*\\)\$/\\1/p" "$2" | head -1; }
round() { [[ $1 == null ]] && echo never || printf '%.2f' "$1"; }

echo "| controllers | hoist (m) | loadZ (m) | settle after stop (s) | max swing (m) | final error (m) | within +-50 mm in 5 s |"
echo "|---|---|---|---|---|---|---|"
for setting in "${settings[@]}"; do
  name=${setting%%:*}
  on=${setting#*:}
  swing=false; skew=false; sway=false
  [[ ${on:0:1} == w ]] && swing='{ "button": 1, "mode": 0 }'
  [[ ${on:1:1} == k ]] && skew='{ "button": 2, "mode": 0 }'
  [[ ${on:2:1} == y ]] && sway='{ "button": 3, "mode": 0 }'
  for hoist in "${lengths[@]}"; do
    file=$work/stop.json
    # The band this measure has always used, whatever the exercise asks of a trainee.
    sed -e "s/\"hoist_m\": [0-9.]*/\"hoist_m\": $hoist/" \
        -e "s/\"band_m\": [0-9.]*/\"band_m\": 0.05/" \
        -e "s/\"swing\": false/\"swing\": $swing/" \
        -e "s/\"skew\": false/\"skew\": $skew/" \
        -e "s/\"sway\": false/\"sway\": $sway/" "$exercise" > "$file"
    "$sim" --defaults --model "$model" --exercise "$file" --commands "$work/run.csv" --trace "$work/trace.csv" \
      --score "$work/score.json" > /dev/null
    # The height of the load's reference point (loadZ) after the first tick.
    height=$(sed -n 2p "$work/trace.csv" | cut -d, -f10)
    settle=$(value settle_s "$work/score.json")
    passed=no
    if [[ $settle != null ]] && awk -v s="$settle" 'BEGIN { exit !(s <= 5) }'; then passed=yes; fi
    printf '| %s | %s | %.1f | %s | %.2f | %.3f | %s |\n' "$name" "$hoist" "$height" \
      "$(round "$settle")" "$(value max_swing_m "$work/score.json")" \
      "$(value final_position_error_m "$work/score.json")" "$passed"
  done
done
