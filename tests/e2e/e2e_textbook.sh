#!/bin/bash
# End-to-end checks of the real program under Xvfb, driven with xdotool.
set -u
APP=$1
ADMIN=$2
WORK=$(mktemp -d /tmp/uchebnik-e2e.XXXXXX)
# Xvfb picks a free display itself (a number chosen here could be taken by a suite
# starting beside this one) and writes it once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
cleanup() { kill "${PID:-}" 2>/dev/null; kill "$XVFB" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
n=
# The number is whole once its line ends.
for _ in $(seq 100); do grep -q . "$WORK/display" 2>/dev/null && [ "$(tail -c1 "$WORK/display" | od -An -c | tr -d ' ')" = '\n' ] && break; sleep 0.1; done
n=$(tr -dc 0-9 < "$WORK/display")
[ -n "$n" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$n"
up=
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && { up=1; break; }; sleep 0.1; done
[ -n "$up" ] || { echo "FAIL: Xvfb does not answer on $DISPLAY"; exit 1; }
export XDG_RUNTIME_DIR="$WORK/rt"; mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$WORK/config"
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,openalsink:NONE,oss4sink:NONE,osssink:NONE
FAILED=0
PASSED=0

fail() { echo "FAIL: $*"; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; PASSED=$((PASSED + 1)); }

# Waits until a window whose name matches appears; prints its id.
wait_window() {
  local name=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits for the program to end; sets CODE to its exit code (or "timeout").
wait_exit() {
  CODE=timeout
  for _ in $(seq 300); do
    if ! kill -0 "$PID" 2>/dev/null; then wait "$PID"; CODE=$?; return; fi
    sleep 0.1
  done
}
start() { (cd "$WORK" && exec "$APP") & PID=$!; }
# Gives a window the keyboard: there is no window manager here to activate it, so the
# focus is set directly, and typing waits until the window has it.
focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
}
# Waits until no visible window matches (a box has closed).
wait_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

# 1. No alias file: an error box, then exit code 1 with no window shown.
export UCHEBNIK_ALIASES="$WORK/missing.ini"
start
if id=$(wait_window "^Электронный учебник$"); then
  xdotool search --onlyvisible --name "Кордалин" >/dev/null 2>&1 && fail "a window was shown next to the error box"
  xdotool windowactivate --sync "$id" key Return 2>/dev/null || xdotool key Return
  wait_exit
  [ "$CODE" = 1 ] && pass "missing alias file ends with exit code 1" || fail "missing alias: exit code $CODE"
else
  fail "no error box for a missing alias file"; kill "$PID"
fi

# The demo course for the remaining checks.
"$ADMIN" demo "$WORK/course" >/dev/null || { fail "uchebnik-admin demo"; exit 1; }
printf '[ZUR_MELA]\nPATH=%s\n' "$WORK/course" > "$WORK/aliases.ini"
export UCHEBNIK_ALIASES="$WORK/aliases.ini"
cp "$(dirname "$0")/../../demo/1.jpg" "$WORK/1.jpg"

# 2. Three wrong passwords: a message twice, then the program ends with exit code 0.
start
if id=$(wait_window "^Электронный учебник - Кордалин$"); then
  for attempt in 1 2 3; do
    focus "$id"
    xdotool type --delay 20 "wrong$attempt"; xdotool key Return
    if [ $attempt -lt 3 ]; then
      if box=$(wait_window "^Электронный учебник$"); then
        focus "$box"; xdotool key Return
        wait_gone "^Электронный учебник$"
      else
        fail "no message after wrong password $attempt"
      fi
    fi
  done
  wait_exit
  [ "$CODE" = 0 ] && pass "third wrong password ends with exit code 0" || fail "third wrong password: exit code $CODE"
else
  fail "sign-in window not shown"; kill "$PID"
fi

# 3. The right password, Enter twice: the course window opens; a click on its menu item
#    "Выход" (second in the menu bar) ends the program with exit code 0.
start
if id=$(wait_window "^Электронный учебник - Кордалин$"); then
  focus "$id"
  xdotool type --delay 20 "${E2E_PASSWORD:-ivanov}"; xdotool key Return; sleep 1; focus "$id"; xdotool key Return
  if cid=$(wait_window "^         Электронный учебник - Кордалин $"); then
    pass "the course window opens after sign-in"
    xdotool search --onlyvisible --name "^Электронный учебник - Кордалин$" >/dev/null 2>&1 \
      && fail "the sign-in window is still visible" || pass "the sign-in window is hidden"
    xdotool mousemove --window "$cid" 96 9 click 1
    wait_exit
    [ "$CODE" = 0 ] && pass "\"Выход\" ends with exit code 0" || { fail "\"Выход\": exit code $CODE"; kill "$PID" 2>/dev/null; }
  else
    fail "course window not shown"; kill "$PID"
  fi
else
  fail "sign-in window not shown"; kill "$PID"
fi

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
