#!/bin/bash
# The .deb is reproducible: two clean clones of the last commit, in different folders, built
# one after the other (so at different times) under different umasks, give the same bytes.
# Only the programs and what the package holds are built (no tests, no benchmarks).
set -u
SOURCE=$(cd "$1" && pwd)
JOBS=${2:-$(nproc)}
skip() { echo "SKIP: $*"; exit 77; }
for tool in git cmake cpack cmp; do
  command -v "$tool" >/dev/null || { [ -n "${CI:-}" ] && { echo "FAIL: $tool missing"; exit 1; }; skip "$tool is not installed"; }
done
git -C "$SOURCE" rev-parse -q --verify HEAD >/dev/null || { [ -n "${CI:-}" ] && { echo "FAIL: $SOURCE is no git clone"; exit 1; }; skip "$SOURCE is no git clone"; }
[ -z "$(git -C "$SOURCE" status --porcelain --untracked-files=no)" ] || echo "note: changes not committed are not part of this check"

WORK=$(mktemp -d /tmp/uchebnik-repro.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
# clone_and_build DIR UMASK [VAR=VALUE...]: the .deb lands in DIR/pkg; the log in DIR.log.
clone_and_build() {
  local dir=$1 mask=$2
  shift 2
  mkdir -p "$(dirname "$dir")"
  (
    umask "$mask"
    git clone -q "$SOURCE" "$dir" &&
      cd "$dir" &&
      export CCACHE_BASEDIR="$dir" "$@" &&
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DUCHEBNIK_BENCHMARKS=OFF &&
      cmake --build build -j "$JOBS" &&
      cpack --config build/CPackConfig.cmake -B pkg
  ) > "$dir.log" 2>&1 || { tail -30 "$dir.log"; echo "FAIL: the build in $dir (umask $mask)"; exit 1; }
}
start=$(date +%s)
clone_and_build "$WORK/a/uchebnik" 022
second=$(date +%s)
# The second compiles everything itself (a compiler cache would hand it the first one's
# objects, made in another folder) and stores the results for the next run.
clone_and_build "$WORK/another/folder/kopija" 077 CCACHE_RECACHE=1
echo "builds started at $start and $second (umask 022, 077) in $((($(date +%s) - start))) s"
A=$(ls "$WORK"/a/uchebnik/pkg/*.deb 2>/dev/null)
B=$(ls "$WORK"/another/folder/kopija/pkg/*.deb 2>/dev/null)
[ -f "$A" ] && [ -f "$B" ] || { echo "FAIL: no .deb from one of the builds"; exit 1; }
if cmp "$A" "$B"; then
  echo "ok: $(basename "$A") is the same from both clones ($(sha256sum < "$A" | cut -c1-16))"
  echo "1 passed, 0 failed"
  exit 0
fi
# Where they differ, member by member, to find the cause.
for d in "$A" "$B"; do mkdir -p "$d.x" && dpkg-deb -R "$d" "$d.x"; done
diff -r "$A.x" "$B.x" | head -20
dpkg-deb -c "$A" > "$A.list"; dpkg-deb -c "$B" > "$B.list"; diff "$A.list" "$B.list" | head -20
echo "FAIL: the two clones give different packages"
echo "0 passed, 1 failed"
exit 1
