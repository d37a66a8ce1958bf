#!/usr/bin/env bash
# What two screens at rest cost in a real window: the CPU of the real game under a virtual X server, against its
# own embedded servers, for 10 s of a returning player's menu (the attendance card closed, the stadium's ticker
# moving) and 10 s of a new player's tutorial greeting over the menu. Each screen is played twice, once with and
# once without a `wait 10` at the end; the difference of the two runs' user+system CPU over the 10 s is the
# screen's share of a core, with start-up, the title and the servers taken out that way.
#
#   bench/window_rest.sh [BUILD_DIR] [RENDERER] [RUNS]      (defaults: build software 2)
#
# REST_SECONDS=N rests N s instead of 10 (start-up varies by about a second of CPU: a longer rest shows small
# figures better). RUNNER=PATH measures another build of the program. Pinned to two cores (taskset -c 0,1; CORES=2,3 picks
# others). Shows the load average before and after, since other work on the machine shows in the figures. The
# CPU is the whole run's, the virtual X server's included (it puts the software renderer's pictures on its
# screen). Not a test: it takes about a minute a run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
renderer=${2:-software}
runs=${3:-2}
cores=${CORES:-0,1}
rest=${REST_SECONDS:-10}
runner=${RUNNER:-$build/src/main/runner}
[[ -x $runner ]] || { echo "no $runner: build first" >&2; exit 2; }
for tool in xvfb-run taskset /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/window-rest-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same pieces as tests/game/play/Scripts.h, in design points (origin lower left).
board='tap 256 100
wait 0.4
'
title_to_touch() { # $1: 1 when the terms come first
    echo "expect scene title"
    echo "expect title 1"
    if [[ $1 == 1 ]]; then printf 'until 60 popup policy\nwait 0.3\ntap 270 525\nwait 0.2\ntap 270 73\nwait 0.2\n'; fi
    printf 'until 60 title 2\nuntil 10 popup overlay\nwait 2.5\ntap 270 300\nuntil 10 popup none\n'
}
new_player_to_menu() {
    title_to_touch 1
    printf 'tap 270 300\nuntil 10 scene register\ntap 144 550\nwait 0.1\ntap 270 240\n'
    printf 'until 10 popup textinput\ntext 쉬는왕\nwait 0.5\nexpect text 쉬는왕\ntap 270 100\nuntil 30 scene menu\n'
}
walk_tutorial() {
    # The greeting, into the tutorial race.
    printf 'until 10 tutorial-step 1\nwait 1.2\n%s%sexpect tutorial-step 3\ntap 270 222\n' "$board" "$board"
    printf 'until 10 scene tutorial\nexpect tutorial 1\n'
    # The race, tapped to halfway, the booster, tapped to the finish.
    printf 'until 10 tutorial-step 1\nwait 0.6\n%stap 256 100\nuntil 5 race start\nwait 0.3\n' "$board"
    for ((i = 0; i < 200; ++i)); do printf 'tap 270 480\nwait 0.07\n'; done
    printf 'until 10 race pause\nwait 0.8\n%stap 472 48\nwait 0.2\nexpect race start\n' "$board"
    for ((i = 0; i < 200; ++i)); do printf 'tap 270 480\nwait 0.07\n'; done
    printf 'until 20 race gameover\nwait 0.4\nuntil 5 tutorial-step 6\nwait 0.8\ntap 256 100\n'
    printf 'until 5 tutorial 2\nuntil 5 scene menu\n'
    # The first quest card and the headband.
    printf 'until 5 tutorial-step 1\nwait 2.2\ntap 270 192\nwait 0.4\nexpect tutorial-step 2\n%s' "$board"
    printf 'tap 162 40\nwait 0.5\nexpect tab 2\ntap 161 871\nwait 0.4\ntap 401 718\nwait 0.4\ntap 75 158\n'
    printf 'until 10 tutorial-step 7\nwait 0.4\n%s' "$board"
    # The training, its taps, the result, the reward, the quest list and the last words.
    printf 'tap 270 40\nwait 0.5\nexpect tab 3\ntap 270 156\nuntil 5 popup training\nwait 0.4\ntap 270 377\n'
    printf 'until 10 tutorial-step 11\nwait 0.4\n%s' "$board"
    for ((i = 0; i < 30; ++i)); do printf 'tap 270 620\nwait 0.07\n'; done
    printf 'until 5 tutorial-step 14\nwait 1.1\n%stap 384 177\nuntil 10 popup common\nwait 0.4\ntap 269 412\n' "$board"
    printf 'until 5 tutorial-step 17\nwait 1.2\ntap 270 192\nuntil 10 tutorial-step 18\nwait 0.4\n%s' "$board"
    printf 'tap 54 40\nwait 0.5\nexpect tab 1\ntap 488 180\nuntil 5 popup quest\nwait 0.9\ntap 270 192\nwait 0.5\n'
    printf '%stap 256 100\nuntil 5 tutorial 3\nuntil 5 popup none\nwait 0.3\n' "$board"
}
back_past_the_tutorial() {
    title_to_touch 0
    printf 'tap 270 300\nuntil 30 scene menu\nuntil 10 popup attendance\nwait 0.3\ntap 445 620\nuntil 5 popup none\n'
    printf 'wait 0.3\nexpect tab 1\n'
}

# A returning player: made once, headless (frames as fast as they go), then copied for every run.
{ new_player_to_menu; walk_tutorial; } >"$work/setup.script"
ENGINE_AUDIO=silent "$runner" --headless --script "$work/setup.script" --data-dir "$work/returning" \
    >"$work/setup.stdout" 2>"$work/setup.stderr" || { echo "making the returning player failed:" >&2; cat "$work/setup.stderr" >&2; exit 1; }

back_past_the_tutorial >"$work/menu.script"
{ new_player_to_menu; printf 'until 10 tutorial-step 1\nwait 1.2\nexpect tutorial-step 1\n'; } >"$work/greeting.script"

# CPU seconds (user + system) of one run in the window; $1 script, $2 the data folder to start from.
cpu_of() {
    local data=$work/run-data
    rm -rf "$data"
    if [[ -n $2 ]]; then cp -a "$2" "$data"; fi
    ENGINE_AUDIO=silent /usr/bin/time -f '%U %S' -o "$work/time" taskset -c "$cores" \
        xvfb-run -a -s "-screen 0 800x1000x24" \
        "$runner" --script "$1" --data-dir "$data" --window 540x960 --renderer "$renderer" >"$work/run.stdout" 2>"$work/run.stderr" ||
        { echo "the run of $(basename "$1") failed:" >&2; cat "$work/run.stderr" >&2; exit 1; }
    awk '{ printf "%.2f", $1 + $2 }' "$work/time"
}

echo "load before: $(uptime)"
for screen in menu greeting; do
    data=
    [[ $screen == menu ]] && data=$work/returning
    for ((run = 1; run <= runs; ++run)); do
        cp "$work/$screen.script" "$work/$screen-rest.script"
        echo "wait $rest" >>"$work/$screen-rest.script"
        short=$(cpu_of "$work/$screen.script" "$data")
        long=$(cpu_of "$work/$screen-rest.script" "$data")
        awk -v s="$screen" -v a="$short" -v b="$long" -v r="$renderer" -v t="$rest" \
            'BEGIN { printf "%-8s %s: %.2f s CPU without the wait, %.2f s with %d s more: %.3f of a core\n", s, r, a, b, t, (b - a) / t }'
    done
done
echo "load after: $(uptime)"
