#!/bin/sh
# Loads every *.wrl under a folder with the view (harbex-world-probe, one process a world) and
# lists the worlds it refuses, each with its reason (the line after the world's path); ends with
# the counts.
#   xvfb-run -a -s "-screen 0 1600x1000x24" tests/scene_gl/list_refused_worlds.sh \
#       BUILD/bin/harbex-world-probe [FOLDER]   (default /usr/share/doc/whitedune-docs)
# A world that crashes the probe or keeps it longer than 60 s counts as refused too.
set -u
probe=$(realpath "${1:?usage: list_refused_worlds.sh PROBE [FOLDER]}")
folder=${2:-/usr/share/doc/whitedune-docs}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}

total=0
refused=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for world in $(find "$folder" -name '*.wrl' -type f | LC_ALL=C sort); do
    total=$((total + 1))
    # The probe runs in the world's folder, as the window would be started beside it.
    (cd "$(dirname "$world")" && timeout 60 "$probe" "$world") >"$out" 2>/dev/null
    status=$?
    verdict=$(sed -n 1p "$out")
    if [ "$status" -ne 0 ] || [ "$verdict" != loaded ]; then
        refused=$((refused + 1))
        reason=$(sed -n 4p "$out" | cut -c1-160)
        [ "$status" -ne 0 ] && reason="the probe ended with status $status"
        printf '%s\n    %s\n' "${world#"$folder"/}" "$reason"
    fi
done
printf '%d of %d worlds refused\n' "$refused" "$total"
