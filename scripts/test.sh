#!/bin/bash
# Runs every test suite; non-zero exit on any failure.
set -euo pipefail
BUILD=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/uchebnik-rt.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# No sound card on test machines: skip the real sinks quietly, GStreamer falls back to a fake one.
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,openalsink:NONE,oss4sink:NONE,osssink:NONE
export QT_MEDIA_BACKEND=gstreamer
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
