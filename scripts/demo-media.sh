#!/bin/sh
# Makes the guided tour's demo files with ffmpeg into a folder (once: files
# already there are kept) and prints them as a TRIMORA_DEMO_FILES value. The
# tour gives each its role by its title: a gameplay stream, a talking clip
# with real speech (PocketSphinx's test recordings), a voice memo for the
# sequence's sound piece, a phone recording and a long talk of 320 s (left
# out with DEMO_LONG_TALK=0: listening to it takes a while). DEMO_MEDIA_RATE
# sets the frame rate of the three videos (30 by default): a run that only
# checks what the tour makes of them exports a third of the frames at 10.
#
#   scripts/demo-media.sh <folder>
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:?usage: demo-media.sh <folder>}
rate=${DEMO_MEDIA_RATE:-30}
speech=/usr/share/pocketsphinx/test/data
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

make() {
    name=$1
    shift
    if [ ! -s "$folder/$name" ]; then
        ffmpeg -nostdin -y -hide_banner -loglevel error "$@" "$folder/.partial-$name"
        mv "$folder/.partial-$name" "$folder/$name"
    fi
}

count=$(ls "$speech"/librivox/*.wav | wc -l)
concat=""
i=0
while [ $i -lt "$count" ]; do
    concat="$concat[$((i + 1)):a]"
    i=$((i + 1))
done

talk() {
    name=$1 seconds=$2 size=$3 rate=$4
    if [ ! -s "$folder/$name" ]; then
        set -- -loop 1 -framerate "$rate" -i "$here/tests/fixtures/astronaut.jpg"
        for file in "$speech"/librivox/*.wav; do
            set -- "$@" -i "$file"
        done
        make "$name" "$@" -filter_complex \
            "[0:v]scale=$size,setsar=1,format=yuv420p[v];${concat}concat=n=$count:v=0:a=1,aloop=loop=-1:size=2e9,aresample=48000[a]" \
            -map "[v]" -map "[a]" -t "$seconds" -c:v libx264 -preset veryfast -g "$((rate * 2))" -c:a aac -b:a 96k
    fi
}

make "Game Stream.mp4" -f lavfi -i "testsrc2=size=1280x720:rate=$rate:duration=10" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=10" \
    -c:v libx264 -preset veryfast -crf 28 -g "$rate" -pix_fmt yuv420p -c:a aac -shortest
talk "Talk Clip.mp4" 10 1280:720 "$rate"
make "Voice Memo.m4a" -f s16le -ar 16000 -ac 1 -i "$speech/goforward.raw" \
    -af "adelay=1000,apad,aresample=48000" -t 8 -c:a aac
make "Phone Clip.mp4" -f lavfi -i "testsrc=size=720x1280:rate=$rate:duration=4" \
    -f lavfi -i "sine=frequency=550:sample_rate=48000:duration=4" \
    -c:v libx264 -preset veryfast -crf 28 -pix_fmt yuv420p -c:a aac -shortest
files="$folder/Game Stream.mp4:$folder/Talk Clip.mp4:$folder/Voice Memo.m4a:$folder/Phone Clip.mp4"
if [ "${DEMO_LONG_TALK:-1}" != 0 ]; then
    talk "Long Talk.mp4" 320 320:180 1
    files="$files:$folder/Long Talk.mp4"
fi
printf '%s' "$files"
