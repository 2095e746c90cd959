#!/bin/sh
# Makes the media that the demo's link and stream point at, in a folder that
# LocalServeTool then serves on 127.0.0.1: a seven-minute video (the link),
# its storyboard sheets (five by five frames, one every five seconds, as
# details.json describes them) and a five-and-a-half-minute HLS stream. Made
# once: a folder that already holds them is left as it is.
#
#   scripts/demo-link/make-media.sh <folder>
set -eu

folder=${1:?usage: make-media.sh <folder>}
ffmpeg=${FFMPEG:-ffmpeg}
mkdir -p "$folder/video" "$folder/storyboard" "$folder/stream"
quiet="-y -hide_banner -loglevel error"

# Runs that start together wait for the first to finish the files.
exec 9>"$folder/.lock"
flock 9

video="$folder/video/harbour-walk.mp4"
if [ ! -s "$video" ]; then
    # shellcheck disable=SC2086
    $ffmpeg $quiet -f lavfi -i "testsrc=size=480x270:rate=10:duration=420" \
        -f lavfi -i "sine=frequency=220:duration=420" \
        -c:v libx264 -preset ultrafast -g 20 -pix_fmt yuv420p -c:a aac -b:a 48k \
        -movflags +faststart "$video.part.mp4"
    mv "$video.part.mp4" "$video"
fi

if [ ! -s "$folder/storyboard/sheet-4.jpg" ]; then
    # shellcheck disable=SC2086
    $ffmpeg $quiet -i "$video" -vf "fps=1/5,scale=160:90,tile=5x5" -q:v 5 "$folder/storyboard/sheet-%d.jpg"
fi

if [ ! -s "$folder/stream/harbour-live.m3u8" ]; then
    # shellcheck disable=SC2086
    $ffmpeg $quiet -f lavfi -i "smptehdbars=size=480x270:rate=10:duration=330" \
        -f lavfi -i "sine=frequency=440:duration=330" \
        -vf "drawbox=x='mod(t*40,440)':y=200:w=40:h=40:color=white:t=fill" \
        -c:v libx264 -preset ultrafast -g 20 -pix_fmt yuv420p -c:a aac -b:a 48k \
        -f hls -hls_time 6 -hls_playlist_type vod \
        -hls_segment_filename "$folder/stream/segment-%03d.ts" "$folder/stream/harbour-live.part.m3u8"
    mv "$folder/stream/harbour-live.part.m3u8" "$folder/stream/harbour-live.m3u8"
fi
