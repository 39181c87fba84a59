#!/bin/bash
# The .deb from this build: its control file and contents, lintian and the validators,
# then installed with dpkg, the installed programs run (the textbook on a private X
# display up to a signed-in course window), and removed again. The machine is left as it
# was, also when a check fails.
set -u
BUILD=$(cd "$1" && pwd)
VERSION=$2
SOURCE=$(cd "$3" && pwd)
. "$SOURCE/tests/support/xsession.sh"

skip() { echo "SKIP: $*"; exit 77; }
if [ "$(id -u)" -ne 0 ]; then
  [ -n "${CI:-}" ] && { echo "FAIL: installing the package needs root"; exit 1; }
  skip "installing the package needs root (dpkg -i); run as root to include this test"
fi
for tool in cpack dpkg-deb lintian hardening-check readelf desktop-file-validate appstreamcli Xvfb openbox xdotool xprop xdpyinfo chromium compare; do
  command -v "$tool" >/dev/null || { [ -n "${CI:-}" ] && { echo "FAIL: $tool missing"; exit 1; }; skip "$tool is not installed (scripts/install-deps.sh)"; }
done
if dpkg-query -W -f='${Status}' uchebnik 2>/dev/null | grep -q 'ok installed'; then
  [ -n "${CI:-}" ] && { echo "FAIL: a package uchebnik is installed already"; exit 1; }
  skip "a package uchebnik is installed already; this test installs and removes its own"
fi

WORK=$(mktemp -d /tmp/uchebnik-pkg.XXXXXX)
INSTALLED=
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  xsession_stop
  [ -n "$INSTALLED" ] && dpkg --purge uchebnik >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP
export XDG_RUNTIME_DIR="$WORK/rt"; mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$WORK/config"
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,openalsink:NONE,oss4sink:NONE,osssink:NONE
unset QT_QPA_PLATFORM UCHEBNIK_DEBUG QT_LOGGING_RULES
FAILED=0
PASSED=0
fail() { echo "FAIL: $*"; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; PASSED=$((PASSED + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
finish() { echo "$PASSED passed, $FAILED failed"; [ "$FAILED" -eq 0 ]; exit; }

# 1. The package, built from this build's install rules.
ARCH=$(dpkg --print-architecture)
DEB="$WORK/pkg/uchebnik_${VERSION}_${ARCH}.deb"
if ! cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 || [ ! -f "$DEB" ]; then
  cat "$WORK/cpack.log"; fail "cpack builds $(basename "$DEB")"; finish
fi
pass "cpack builds $(basename "$DEB")"

# 2. The control file: version, and what the program opens at run time besides its libraries.
field() { dpkg-deb -f "$DEB" "$1"; }
check "control file names version $VERSION" [ "$(field Version)" = "$VERSION" ]
wanted() { printf '%s, %s,' "$(field Depends)" "$(field Recommends)" | grep -Eq "(^|, )$1( \(|,)"; }
for p in libqt6sql6-sqlite libqt6sql6-psql libpq5 qt6-qpa-plugins gstreamer1.0-plugins-good \
         gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav; do
  check "control file names $p" wanted "$p"
done
# Computed from the binaries: the web engine is linked only by the page-engine module.
check "dependencies computed from the module too" wanted libqt6webenginewidgets6
check "dependencies computed from the media module too" wanted libqt6multimediawidgets6

# 3. Contents: the programs, the module, nothing of the tests or benchmarks, no build path.
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|' > "$WORK/files"
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
for f in /usr/bin/uchebnik /usr/bin/uchebnik-admin /usr/lib/$MULTIARCH/uchebnik/libuc_pageengine.so \
         /usr/lib/$MULTIARCH/uchebnik/libuc_mediaengine.so \
         /usr/share/applications/uchebnik.desktop /usr/share/metainfo/org.example.uchebnik.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/uchebnik.svg /usr/share/icons/hicolor/48x48/apps/uchebnik.png \
         /usr/share/man/man1/uchebnik.1.gz /usr/share/man/man1/uchebnik-admin.1.gz \
         /usr/share/man/ru/man1/uchebnik.1.gz /usr/share/man/ru/man1/uchebnik-admin.1.gz \
         /usr/share/uchebnik/translations/uchebnik_ru.qm \
         /usr/share/doc/uchebnik/copyright /usr/share/doc/uchebnik/changelog.gz \
         /usr/share/doc/uchebnik/README.md /usr/share/doc/uchebnik/aliases.ini.example /usr/share/uchebnik/1.jpg; do
  grep -qx "$f" "$WORK/files" || fail "the package lacks $f"
done
extra=$(grep -E '^/usr/(bin|lib)/.*[^/]$' "$WORK/files" | grep -vx -e /usr/bin/uchebnik -e /usr/bin/uchebnik-admin \
        -e "/usr/lib/$MULTIARCH/uchebnik/libuc_pageengine.so" -e "/usr/lib/$MULTIARCH/uchebnik/libuc_mediaengine.so")
check "no program or library besides the two programs and the modules${extra:+: $extra}" [ -z "$extra" ]
dpkg-deb -x "$DEB" "$WORK/root"
leaks=$(for f in "$WORK/root/usr/bin/"* "$WORK/root/usr/lib/$MULTIARCH/uchebnik/"*; do
          strings "$f" | grep -F -e "$BUILD" -e "$SOURCE" | sed "s|^|$(basename "$f"): |"
        done)
check "no build or source path in the binaries${leaks:+: $leaks}" [ -z "$leaks" ]

# Hardened and stripped as Debian's own packages are. Control-flow protection is left out:
# Debian 12 builds its packages without it. The textbook's and the page engine's only
# fortifiable calls are memcpy and memmove of Qt's containers and the read and poll of the
# course-file and server code, on buffers whose sizes are known only when they run, so
# hardening-check finds nothing protected in them (as in Debian's own lrelease): their
# compile line is read instead.
NO_FORTIFIABLE="/usr/bin/uchebnik /usr/lib/$MULTIARCH/uchebnik/libuc_pageengine.so"
ELVES=("$WORK/root/usr/bin/uchebnik" "$WORK/root/usr/bin/uchebnik-admin"
       "$WORK/root/usr/lib/$MULTIARCH/uchebnik/libuc_pageengine.so" "$WORK/root/usr/lib/$MULTIARCH/uchebnik/libuc_mediaengine.so")
for f in "${ELVES[@]}"; do
  name=${f#"$WORK/root"}
  if [[ " $NO_FORTIFIABLE " == *" $name "* ]]; then
    unprotected=$(hardening-check -v --nocfprotection "$f" | sed -n 's/^\tunprotected: //p' | sort | paste -sd ' ')
    others=$(printf '%s\n' $unprotected | grep -vxE 'memcpy|memmove|poll|read' | paste -sd ' ')
    check "hardening-check $name (fortify aside; unprotected: $unprotected)" \
      bash -c "hardening-check --nocfprotection --nofortify '$f' >/dev/null && [ -z '$others' ]"
  else
    hardening-check --nocfprotection "$f" >"$WORK/hardening.log" 2>&1; rc=$?
    [ "$rc" -eq 0 ] || cat "$WORK/hardening.log"
    check "hardening-check $name" [ "$rc" -eq 0 ]
  fi
  check "$name has no .comment section" bash -c "! readelf -S '$f' | grep -q '\.comment'"
done

# 4. lintian, informational and pedantic tags included: no hardening tag, no .comment.
lintian --fail-on error -I --pedantic "$DEB" >"$WORK/lintian.log" 2>&1; rc=$?
grep -v 'running with root privileges' "$WORK/lintian.log"
check "lintian --fail-on error" [ "$rc" -eq 0 ]
for flags in "$BUILD/app/CMakeFiles/uchebnik.dir/flags.make" "$BUILD/viewers/CMakeFiles/uc_pageengine.dir/flags.make"; do
  check "compiled with _FORTIFY_SOURCE: ${flags#"$BUILD/"}" grep -q -- '-D_FORTIFY_SOURCE=2' "$flags"
done
# hardening-no-fortify-functions of those two files only: see above.
tags=$(grep -E 'hardening-|binary-has-unneeded-section' "$WORK/lintian.log" \
       | grep -vE "hardening-no-fortify-functions \[usr/(bin/uchebnik|lib/$MULTIARCH/uchebnik/libuc_pageengine\.so)\]")
check "lintian -I --pedantic finds no hardening or unneeded-section tag${tags:+: $tags}" [ -z "$tags" ]

# 5. Installed.
INSTALLED=1
if ! dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1; then
  cat "$WORK/dpkg.log"; fail "dpkg -i"; finish
fi
pass "dpkg -i"
check "desktop-file-validate" desktop-file-validate /usr/share/applications/uchebnik.desktop
check "appstreamcli validate --no-net" appstreamcli validate --no-net /usr/share/metainfo/org.example.uchebnik.metainfo.xml
# The SVG is the same picture as the PNG files the program's icon code draws.
printf '<html><body style="margin:0"><img src="file:///usr/share/icons/hicolor/scalable/apps/uchebnik.svg" width="256" height="256" style="display:block"></body></html>' > "$WORK/icon.html"
timeout 60 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$WORK/chromium" \
  --window-size=256,256 --screenshot="$WORK/svg.png" "file://$WORK/icon.html" >/dev/null 2>&1
convert /usr/share/icons/hicolor/256x256/apps/uchebnik.png -background white -flatten "$WORK/png.png"
rmse=$(compare -metric RMSE "$WORK/png.png" "$WORK/svg.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
check "the SVG icon shows the program's icon (RMSE ${rmse:-none})" awk -v e="${rmse:-1}" 'BEGIN { exit !(e < 0.02) }'

# 6. The installed administration tool.
out=$(/usr/bin/uchebnik-admin --version 2>&1)
check "uchebnik-admin --version prints \"uchebnik-admin $VERSION\" (got \"$out\")" [ "$out" = "uchebnik-admin $VERSION" ]
check "uchebnik-admin demo" /usr/bin/uchebnik-admin demo "$WORK/course"
# The installed catalogue is found beside the program, and the Russian manual page by man.
out=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ru_RU.UTF-8 /usr/bin/uchebnik-admin --help 2>&1 | head -1)
check "uchebnik-admin --help under a Russian locale reads Russian (got \"$out\")" \
  [ "$out" = "Использование: uchebnik-admin COMMAND [ARGUMENTS]" ]
out=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 /usr/bin/uchebnik-admin --help 2>&1 | head -1)
check "uchebnik-admin --help under the C locale reads English (got \"$out\")" [ "$out" = "Usage: uchebnik-admin COMMAND [ARGUMENTS]" ]
# Looked up in the package's own tree: an image that drops manual pages on install would hide it.
MANROOT="$WORK/root/usr/share/man"
for page in uchebnik uchebnik-admin; do
  check "man -L ru finds the Russian page of $page" \
    [ "$(MANPATH="$MANROOT" man -L ru -w "$page" 2>/dev/null)" = "$MANROOT/ru/man1/$page.1.gz" ]
  check "the Russian page of $page reads Russian" \
    bash -c "MANPATH='$MANROOT' LC_ALL=C.UTF-8 man -L ru $page 2>/dev/null | grep -q '^ОПИСАНИЕ'"
done
printf '[ZUR_MELA]\nPATH=%s\n' "$WORK/course" > "$WORK/aliases.ini"
export UCHEBNIK_ALIASES="$WORK/aliases.ini"

# 7. The installed textbook, started as the desktop entry says: in its Path= folder.
ENTRY=/usr/share/applications/uchebnik.desktop
WD=$(sed -n 's/^Path=//p' "$ENTRY")
EXEC=$(sed -n 's/^Exec=//p' "$ENTRY")
check "the desktop entry's folder $WD holds the title picture" [ -f "$WD/1.jpg" ]
xsession_start || { fail "X display with openbox"; finish; }
(cd "$WD" && PATH=/usr/bin:/bin exec $EXEC) 2>"$WORK/stderr" &
PID=$!
owned() { [ "$(xprop -id "$1" _NET_WM_PID 2>/dev/null | awk '{print $3}')" = "$PID" ]; }
if id=$(xsession_wait_window "^Электронный учебник - Кордалин$") && owned "$id"; then
  pass "the installed program shows the sign-in window"
  xdotool windowactivate --sync "$id" 2>/dev/null
  xdotool type --delay 20 ivanov; xdotool key Return; sleep 1; xdotool key Return
  if cid=$(xsession_wait_window "^         Электронный учебник - Кордалин $") && owned "$cid"; then
    pass "a demo student signs in: the course window opens"
    check "its caption is exact" [ "$(xprop -id "$cid" WM_NAME)" = 'WM_NAME(COMPOUND_TEXT) = "         Электронный учебник - Кордалин "' ]
    check "the page engine is loaded from /usr/lib/$MULTIARCH/uchebnik" \
      grep -q "/usr/lib/$MULTIARCH/uchebnik/libuc_pageengine.so" "/proc/$PID/maps"
  else
    fail "no course window after signing in"
  fi
else
  fail "no sign-in window from the installed program"
fi
dump=$(grep -E 'qt\.webenginecontext|Init Parameters|Sandboxing disabled' "$WORK/stderr" | head -3)
check "the engine's start-up information stays off the console${dump:+: $dump}" [ -z "$dump" ]
kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; PID=
xsession_stop

# 8. Removed: nothing of it is left.
dpkg --purge uchebnik >"$WORK/dpkg.log" 2>&1 || cat "$WORK/dpkg.log"
INSTALLED=
left=$(while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done < "$WORK/files"
       for d in /usr/share/uchebnik /usr/share/doc/uchebnik "/usr/lib/$MULTIARCH/uchebnik"; do [ -e "$d" ] && echo "$d"; done)
check "dpkg --purge leaves none of its files${left:+: $left}" [ -z "$left" ]
check "the package is no longer installed" bash -c "! dpkg-query -W -f='\${Status}' uchebnik 2>/dev/null | grep -q 'ok installed'"
finish
