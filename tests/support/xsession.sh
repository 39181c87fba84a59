# A private X display with openbox for shell scripts that drive the installed or built
# program (WmSession is the same for QtTest suites): source this file, call xsession_start,
# and xsession_stop at the end (a trap). Every process it starts is stopped by its own id.
XSESSION_XVFB=
XSESSION_WM=

xsession_start() {
  # Xvfb picks a free display number itself and writes it once it listens.
  local numfile
  numfile=$(mktemp /tmp/uchebnik-xsession.XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  XSESSION_XVFB=$!
  local n=
  # The number is whole once its line ends.
  for _ in $(seq 100); do
    grep -q . "$numfile" 2>/dev/null && [ "$(tail -c1 "$numfile" | od -An -c | tr -d ' ')" = '\n' ] && break
    sleep 0.1
  done
  n=$(tr -dc 0-9 < "$numfile")
  rm -f "$numfile"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
  local up=
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && { up=1; break; }; sleep 0.1; done
  [ -n "$up" ] || { echo "Xvfb does not answer on $DISPLAY" >&2; return 1; }
  openbox --sm-disable >/dev/null 2>&1 &
  XSESSION_WM=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY" >&2
  return 1
}

xsession_stop() {
  [ -n "$XSESSION_WM" ] && kill "$XSESSION_WM" 2>/dev/null && wait "$XSESSION_WM" 2>/dev/null
  [ -n "$XSESSION_XVFB" ] && kill "$XSESSION_XVFB" 2>/dev/null && wait "$XSESSION_XVFB" 2>/dev/null
  XSESSION_WM= XSESSION_XVFB=
}

# Prints the id of the first visible window whose name matches the regular expression,
# waiting up to the given seconds (15 unless told).
xsession_wait_window() {
  local id
  for _ in $(seq $((${2:-15} * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
