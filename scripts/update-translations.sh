#!/bin/bash
# make translations: refreshes translations/uchebnik_ru.ts from the sources (lupdate).
# The translation test runs the same command into a copy and fails when the file is stale.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TS=${1:-$ROOT/translations/uchebnik_ru.ts}
LUPDATE=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
cd "$ROOT"
"$LUPDATE" -silent -locations none -I "$ROOT" -no-obsolete -source-language en -target-language ru \
  -extensions cpp,h core frame data widgets viewers forms app command legacy course report admin -ts "$TS"
