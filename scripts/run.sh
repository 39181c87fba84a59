#!/bin/bash
# Starts the textbook; on first use creates the demo course and an alias for it.
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CONFIG=${XDG_CONFIG_HOME:-$HOME/.config}
DATA=${XDG_DATA_HOME:-$HOME/.local/share}
ALIASES=${UCHEBNIK_ALIASES:-}
if [ -z "$ALIASES" ] && [ ! -f "$CONFIG/uchebnik/aliases.ini" ] && [ ! -f /etc/xdg/uchebnik/aliases.ini ]; then
  DEMO="$DATA/uchebnik/demo"
  echo "No alias ZUR_MELA configured: creating the demo course in $DEMO"
  rm -rf "$DEMO"
  "$ROOT/$BUILD/uchebnik-admin" demo "$DEMO"
  mkdir -p "$CONFIG/uchebnik"
  printf '[ZUR_MELA]\nPATH=%s\n' "$DEMO" > "$CONFIG/uchebnik/aliases.ini"
  echo "Alias written to $CONFIG/uchebnik/aliases.ini"
fi
WORK="$DATA/uchebnik/work"
mkdir -p "$WORK"
[ -f "$WORK/1.jpg" ] || cp "$ROOT/demo/1.jpg" "$WORK/1.jpg"
cd "$WORK"
# A root shell without a desktop session has no runtime folder: the program gets a private
# one for this run, as the tests give it.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/uchebnik-rt.XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  "$ROOT/$BUILD/uchebnik"
  exit
fi
exec "$ROOT/$BUILD/uchebnik"
