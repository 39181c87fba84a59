#!/bin/bash
# The build's include check on a tree of its own: an include that climbs out of its folder
# fails, naming the file and the include; one that climbs inside its folder passes.
set -u
CHECK=$1
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
mkdir -p "$T/data/sub" "$T/forms"
echo '#include "../Session.h"' > "$T/data/sub/Inside.h"
echo '#include "data/Session.h"' > "$T/forms/Down.cpp"
cmake -DROOT="$T" -DFOLDERS=data,forms -P "$CHECK" || { echo "FAIL: refused includes that stay in their folder"; exit 1; }
printf '#pragma once\n  #  include "../data/Session.h"\n' > "$T/forms/Up.h"
out=$(cmake -DROOT="$T" -DFOLDERS=data,forms -P "$CHECK" 2>&1) && { echo "FAIL: passed an include out of forms/"; exit 1; }
echo "$out"
grep -q 'forms/Up.h: #include "../data/Session.h" climbs out of forms/' <<< "$out" || { echo "FAIL: the refusal does not name the include"; exit 1; }
[ "$(grep -c 'climbs out' <<< "$out")" -eq 1 ] || { echo "FAIL: refused more than the one include"; exit 1; }
echo ok
