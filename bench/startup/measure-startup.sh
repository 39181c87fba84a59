#!/bin/bash
# measure-startup.sh [RUNS] [BUILD]: time from process start to the sign-in window being
# viewable, under a private Xvfb, on a fresh demo course; prints the median and all runs.
# Compare builds by passing several: measure-startup.sh 21 build other-build
set -u
runs=${1:-21}; shift || true
builds=("${@:-build}")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/uchebnik-startup.XXXXXX)
n=120; while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_RUNTIME_DIR="$work/rt"; mkdir -m 700 "$XDG_RUNTIME_DIR"
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,openalsink:NONE,oss4sink:NONE,osssink:NONE
"$root/${builds[0]}/uchebnik-admin" demo "$work/course" >/dev/null
printf '[ZUR_MELA]\nPATH=%s\n' "$work/course" > "$work/aliases.ini"
export UCHEBNIK_ALIASES="$work/aliases.ini"
cp "$root/demo/1.jpg" "$work/"
cd "$work"
for b in "${builds[@]}"; do
  bin="$root/$b/uchebnik"
  times=()
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$bin" >/dev/null 2>&1 &
    app=$!
    while ! xdotool search --onlyvisible --name "^Электронный учебник - Кордалин$" >/dev/null 2>&1; do
      sleep 0.003
      [ $(( ($(date +%s%N) - t0) / 1000000 )) -gt 10000 ] && break
    done
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
    sleep 1.5 # the page engine starts after the window; let it, as a user would see it
    kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "$b: sign-in window after ${median} ms (median of $runs; all: $(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' '))"
done
