#!/bin/sh
# One unattended demo run of snapkeel without a screen, for CI and for
# looking at the pictures: under Xvfb when it is installed, else on Qt's
# offscreen platform. The run works on a private library inside the demo
# folder unless TRIMORA_LIBRARY_DIR is set. Waits for "done.txt" (at most
# DEMO_TIMEOUT seconds, 600 by default), stops the program and prints where
# the outputs are. Exits 0 only when "done.txt" says "ok".
#
#   scripts/demo.sh [demo folder]     (other TRIMORA_DEMO_* variables pass through)
#
# DEMO_MEDIA=1 without TRIMORA_DEMO_FILES makes the guided tour's demo files
# first (scripts/demo-media.sh, into DEMO_MEDIA_DIR or the folder's "media").
# With TRIMORA_DEMO_QUIT=1 a run that ends "ok" must also see the program
# quit by itself (within 30 s), as the tour promises.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
program=${SNAPKEEL:-$here/build/Sources/snapkeel}
folder=${1:-${TRIMORA_DEMO_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/snapkeel-demo.XXXXXX")}}
timeout=${DEMO_TIMEOUT:-600}

if [ ! -x "$program" ]; then
    echo "demo.sh: no program at $program (build first, or set SNAPKEEL)" >&2
    exit 2
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
rm -f "$folder/done.txt"

xvfb_pid=""
program_pid=""
serve_pid=""
# Ends one process: asked first, then made to, so a program that does not
# quit cannot hold the script.
end() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    tries=0
    while kill -0 "$1" 2>/dev/null && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
stop() {
    end "$program_pid"
    program_pid=""
    end "$serve_pid"
    serve_pid=""
    end "$xvfb_pid"
    xvfb_pid=""
}
# However the script ends, what it started ends with it: a run stopped from
# outside (a test's time limit, Ctrl+C, a closed terminal) never leaves the
# program behind, even a failed tour that stays up by design.
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if command -v Xvfb >/dev/null 2>&1 && [ "${DEMO_PLATFORM:-xvfb}" = xvfb ]; then
    # Xvfb takes the first free display itself and writes its number once it
    # accepts connections, so two runs started together never share one.
    display_file=$(mktemp "${TMPDIR:-/tmp}/snapkeel-xvfb.XXXXXX")
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    tries=0
    while ! grep -q '^[0-9][0-9]*$' "$display_file" && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    display=$(tr -dc 0-9 <"$display_file")
    rm -f "$display_file"
    if [ -z "$display" ]; then
        echo "demo.sh: Xvfb did not start" >&2
        exit 2
    fi
    DISPLAY=":$display"
    QT_QPA_PLATFORM=xcb
else
    QT_QPA_PLATFORM=offscreen
fi
export DISPLAY QT_QPA_PLATFORM
if [ "${DEMO_MEDIA:-}" = 1 ] && [ -z "${TRIMORA_DEMO_FILES:-}" ]; then
    TRIMORA_DEMO_FILES=$("$here/scripts/demo-media.sh" "${DEMO_MEDIA_DIR:-$folder/media}")
    export TRIMORA_DEMO_FILES
fi

# With TRIMORA_DEMO_NET=1 the tour's link and stream are served on
# 127.0.0.1 (made once into DEMO_LINK_MEDIA), and the stub downloader
# answers the link's details from scripts/demo-link/details.json.
if [ "${TRIMORA_DEMO_NET:-}" = 1 ] && [ -z "${TRIMORA_DEMO_SITE_LINK:-}" ]; then
    tools=${SNAPKEEL_TOOLS:-$here/build/tests/bin}
    media=${DEMO_LINK_MEDIA:-$folder/link-media}
    "$here/scripts/demo-link/make-media.sh" "$media"
    "$tools/LocalServeTool" "$media" >"$folder/serve.port" 2>"$folder/serve.log" &
    serve_pid=$!
    tries=0
    while [ ! -s "$folder/serve.port" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ ! -s "$folder/serve.port" ]; then
        echo "demo.sh: the link media could not be served; see $folder/serve.log" >&2
        exit 1
    fi
    base="http://127.0.0.1:$(head -n 1 "$folder/serve.port")"
    STUB_DIR=${STUB_DIR:-$folder/stub}
    mkdir -p "$STUB_DIR"
    sed "s|@BASE@|$base|g" "$here/scripts/demo-link/details.json" >"$STUB_DIR/details.json"
    TRIMORA_DEMO_DOWNLOADER=${TRIMORA_DEMO_DOWNLOADER:-$tools/StubDownloaderTool}
    TRIMORA_DEMO_SITE_LINK="$base/video/harbour-walk.mp4?t=2m"
    TRIMORA_DEMO_STREAM=${TRIMORA_DEMO_STREAM:-$base/stream/harbour-live.m3u8}
    export STUB_DIR TRIMORA_DEMO_DOWNLOADER TRIMORA_DEMO_SITE_LINK TRIMORA_DEMO_STREAM
fi
export TRIMORA_DEMO_DIR="$folder"
export TRIMORA_LIBRARY_DIR="${TRIMORA_LIBRARY_DIR:-$folder/library}"

"$program" >"$folder/demo.log" 2>&1 &
program_pid=$!

waited=0
while [ ! -e "$folder/done.txt" ]; do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid" 2>/dev/null && status=0 || status=$?
        program_pid=""
        if [ -e "$folder/done.txt" ]; then
            break
        fi
        echo "demo.sh: snapkeel ended (status $status) without done.txt; log: $folder/demo.log" >&2
        exit 1
    fi
    if [ "$waited" -ge $((timeout * 10)) ]; then
        echo "demo.sh: no done.txt after ${timeout}s; log: $folder/demo.log" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

if [ "${TRIMORA_DEMO_QUIT:-}" = 1 ] && [ -n "$program_pid" ] && [ "$(cat "$folder/done.txt")" = ok ]; then
    waited=0
    while kill -0 "$program_pid" 2>/dev/null && [ $waited -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        echo "demo.sh: snapkeel did not quit after \"ok\" although TRIMORA_DEMO_QUIT=1" >&2
        exit 1
    fi
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    echo "snapkeel quit by itself"
fi

echo "demo outputs: $folder"
echo "log: $folder/demo.log"
echo "done.txt: $(cat "$folder/done.txt")"
[ "$(cat "$folder/done.txt")" = ok ]
