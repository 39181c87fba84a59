#!/bin/bash
# Pictures of the windows a newcomer meets, taken from the real program on the demo course:
#   scripts/screenshots.sh [BUILD [OUTDIR]]
# Under a private X display with openbox a demo student signs in and goes the usual road by
# real keys and clicks; each window is saved with its frame as OUTDIR/NAME.png (without
# OUTDIR into a temporary folder that is removed again: the check alone). Fails with a
# message when a window does not come up or its picture is of (nearly) one colour.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
APP=$BUILD/uchebnik
ADMIN=$BUILD/uchebnik-admin
# The student of the README's table.
PASSWORD=ivanov
# How long a window may take to come up or to settle, loaded machines included.
WAIT=60

die() { echo "screenshots: $*" >&2; exit 1; }
for t in Xvfb xdpyinfo xdotool xprop xwininfo setxkbmap openbox import compare convert optipng; do
  command -v "$t" >/dev/null || die "$t is missing: scripts/install-deps.sh installs it"
done
[ -x "$APP" ] && [ -x "$ADMIN" ] || die "no program in $BUILD: build it first (make build)"

WORK=$(mktemp -d /tmp/uchebnik-shots.XXXXXX)
if [ $# -ge 2 ]; then OUT=$2; else OUT=$WORK/out; fi
mkdir -p "$OUT" || die "cannot make $OUT"
rm -f "$OUT"/*.failed.png
. "$ROOT/tests/support/xsession.sh"
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  xsession_stop
  rm -rf "$WORK"
}
trap cleanup EXIT

# Everything the program and the window manager read or write stays in the work folder, so
# that the pictures do not depend on the account that takes them.
mkdir -m 700 "$WORK/rt"
export XDG_RUNTIME_DIR=$WORK/rt XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data
export UCHEBNIK_ALIASES=$WORK/aliases.ini QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset LANGUAGE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,openalsink:NONE,oss4sink:NONE,osssink:NONE
"$ADMIN" demo "$WORK/course" >"$WORK/demo.log" 2>&1 || { cat "$WORK/demo.log" >&2; die "uchebnik-admin demo failed"; }
printf '[ZUR_MELA]\nPATH=%s\n' "$WORK/course" >"$UCHEBNIK_ALIASES"
cp "$ROOT/demo/1.jpg" "$WORK/1.jpg"
xsession_start || die "no X display with openbox"

fail() {
  echo "screenshots: $*" >&2
  echo "--- the windows shown:" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "\"$(xdotool getwindowname "$w" 2>/dev/null)\"" >&2
  done
  if [ -s "$WORK/app.log" ]; then echo "--- the program's output:" >&2; tail -20 "$WORK/app.log" >&2; fi
  exit 1
}
window() {
  xsession_wait_window "$1" "$WAIT" || fail "the $2 did not come up (no window named \"$1\")"
}
# The window's outer rectangle on the screen, frame included, and its client area within it.
measure() {
  local x y w h l r t b
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
                                   /^  Width:/ {print "w=" $2} /^  Height:/ {print "h=" $2}')"
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
  FRAME="$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))"
  CW=$w CH=$h CL=$l CT=$t
}
grab() { import -window root -crop "$FRAME" +repage "$1" 2>/dev/null; }
# Pixels in which two pictures differ (all of them when they cannot be compared).
differ() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ $? -le 1 ] && printf '%.0f' "$n" 2>/dev/null || echo 999999999
}
# Per mille of a picture's part ($2) taken by its most common colour.
dominant() {
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    awk '{n = $1 + 0; if (n > m) m = n; t += n} END {printf "%d", t ? 1000 * m / t : 1000}'
}
# Waits until window $1 has settled: three grabs half a second apart that differ in no more
# than a caret's pixels, and no colour covering 99.5 % of the part of the client area where
# the window shows its content (the client less $2 pixels at the top and $3 at the bottom: a
# page view is one colour until its page is drawn). With $4, a picture taken before, the
# window must first have changed from it. Leaves the picture in $SHOT, or fails.
settle() {
  local id=$1 top=${2:-0} bottom=${3:-0} before=${4:-} prev=$WORK/prev.png stable=0 share=1000
  local end=$((SECONDS + WAIT))
  SHOT=$WORK/shot.png
  rm -f "$prev"
  while [ $SECONDS -lt $end ]; do
    measure "$id"
    if grab "$SHOT"; then
      if [ -n "$before" ] && [ "$(differ "$before" "$SHOT")" -le 1000 ]; then sleep 0.5; continue; fi
      before=
      share=$(dominant "$SHOT" "${CW}x$((CH - top - bottom))+$CL+$((CT + top))")
      if [ "$share" -le 995 ] && [ -f "$prev" ] && [ "$(differ "$prev" "$SHOT")" -le 50 ]; then
        stable=$((stable + 1))
        [ $stable -ge 2 ] && return 0
      else
        stable=0
      fi
      cp "$SHOT" "$prev"
    fi
    sleep 0.5
  done
  # The last picture of the window at fault, for a person to look at.
  [ -f "$SHOT" ] && cp "$SHOT" "$OUT/$NAME.failed.png" && echo "screenshots: its last picture: $OUT/$NAME.failed.png" >&2
  [ "$share" -le 995 ] || fail "the $NAME window stayed of one colour ($((share / 10)) % of its content one colour): nothing drawn"
  fail "the $NAME window did not settle in $WAIT s"
}
# Saves window $2 as $1.png once it has settled (the other arguments as for settle).
shoot() {
  NAME=$1
  local id=$2 size
  shift 2
  settle "$id" "$@"
  size=$(identify -format '%wx%h' "$SHOT")
  [ "${size%x*}" -ge 300 ] && [ "${size#*x}" -ge 200 ] || fail "the $NAME picture is only $size"
  rm -f "$OUT/$NAME.png"
  optipng -quiet -o2 -strip all -out "$OUT/$NAME.png" "$SHOT" || fail "optipng failed on $NAME"
  echo "saved $OUT/$NAME.png ($size, $(($(stat -c %s "$OUT/$NAME.png") / 1024)) KiB)"
}
maximised() {
  local end=$((SECONDS + WAIT))
  while [ $SECONDS -lt $end ]; do
    xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_VERT.*MAXIMIZED_HORZ && return 0
    sleep 0.1
  done
  fail "the $2 was not maximised"
}
key() { xdotool key --delay 100 "$@"; }

# The sign-in window with the student found.
setxkbmap -layout us
(cd "$WORK" && exec "$APP") >"$WORK/app.log" 2>&1 &
PID=$!
SIGNIN=$(window "^Электронный учебник - Кордалин$" "sign-in window") || exit 1
NAME=sign-in settle "$SIGNIN"
cp "$SHOT" "$WORK/empty.png"
xdotool windowactivate --sync "$SIGNIN"
xdotool type --delay 50 "$PASSWORD"
key Return
shoot signin "$SIGNIN" 0 0 "$WORK/empty.png"

# The course window with its title picture. Its page view lies between the band of lists
# (under the menu bar) and the status bar.
key Return
COURSE=$(window "^         Электронный учебник - Кордалин $" "course window") || exit 1
maximised "$COURSE" "course window"
shoot course "$COURSE" 80 25

# A page lesson: the first discipline, its first topic and its lecture, each picked by typing
# the beginning of its name (Cyrillic letters as the Russian layout's own keys).
setxkbmap -layout ru
xdotool windowactivate --sync "$COURSE"
key Cyrillic_i Tab Cyrillic_u Tab Cyrillic_el
shoot lesson "$COURSE" 80 25 "$OUT/course.png"

# The reference material of the same topic, in its own window.
key Cyrillic_es
REFERENCE=$(window "^   Справочный  материал$" "reference window") || exit 1
shoot reference "$REFERENCE"

# The journal, from the course window's menu, once the reference window is closed (openbox
# closes the active window on Alt+F4).
xdotool windowactivate --sync "$REFERENCE"
key alt+F4
for _ in $(seq $((WAIT * 10))); do
  xdotool search --onlyvisible --name "Справочный" >/dev/null || break
  sleep 0.1
done
xdotool windowactivate --sync "$COURSE"
xdotool mousemove --window "$COURSE" 30 9 click 1
JOURNAL=$(window "^    Студент  -    " "journal window") || exit 1
# Its last rows, where the grades of the first discipline's test stand: the navigator's last
# button, at the right end of the bottom strip.
NAME=journal settle "$JOURNAL"
cp "$SHOT" "$WORK/first.png"
xdotool mousemove --window "$JOURNAL" $((CW * 7 / 8)) $((CH - 12)) click 1 mousemove 1279 1023
shoot journal "$JOURNAL" 0 0 "$WORK/first.png"

# The test of the topic, its first three questions answered; its page lies between the
# strip of question numbers and the answer panel.
xdotool windowactivate --sync "$COURSE"
key Cyrillic_te
TEST=$(window "^                  Модуль тестирование $" "test window") || exit 1
maximised "$TEST" "test window"
NAME=test settle "$TEST" 40 60
cp "$SHOT" "$WORK/fresh.png"
key 1 ctrl+Right 2 ctrl+Right 3 ctrl+Right
shoot test "$TEST" 40 60 "$WORK/fresh.png"
if [ $# -ge 2 ]; then echo "six pictures in $OUT"; else echo "six windows shot and checked"; fi
