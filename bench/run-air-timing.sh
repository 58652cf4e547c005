#!/usr/bin/env bash
# On the air, timed against a private Icecast 2 server on 127.0.0.1:
#  - CPU per hour of streaming at 128 kbit/s, MP3 and Opus: the feeder (tests' stand-in
#    for the mixing engine, real-time tones) streaming for MIXOREL_AIR_SECONDS (20) s,
#    less the same feeder without a stream, scaled to an hour;
#  - the delay from a song's start to its title in the stream: `mixorel-cli loop --stream`
#    of three 4 s tones (no mix), read back by a listener; the title's place in the stream
#    against the tone's first 50 ms window (resolution: Icecast's metadata interval,
#    16000 bytes = 1 s at 128 kbit/s).
# Runs are interleaved; prints min and median of MIXOREL_TIMING_RUNS (3).
#
#   bench/run-air-timing.sh MIXOREL_CLI AIR_FEEDER
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 MIXOREL_CLI AIR_FEEDER" >&2
    exit 2
fi
cli=$(realpath "$1")
feeder=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
runs=${MIXOREL_TIMING_RUNS:-3}
seconds=${MIXOREL_AIR_SECONDS:-20}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/mixorel-air-XXXXXX")
chmod 755 "$tmp"
mkdir -m 777 "$tmp/server"
port=$((20000 + RANDOM % 20000))
owner=""
if [ "$(id -u)" -eq 0 ]; then
    owner="<changeowner><user>nobody</user><group>nogroup</group></changeowner>"
fi
cat > "$tmp/server/icecast.xml" <<XML
<icecast><limits><sources>4</sources><clients>20</clients><burst-size>0</burst-size></limits>
<authentication><source-password>bench</source-password><admin-user>admin</admin-user>
<admin-password>bench-admin</admin-password></authentication><hostname>127.0.0.1</hostname>
<listen-socket><port>$port</port><bind-address>127.0.0.1</bind-address></listen-socket>
<paths><basedir>/usr/share/icecast2</basedir><logdir>$tmp/server</logdir>
<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
<logging><errorlog>error.log</errorlog><accesslog>access.log</accesslog><loglevel>2</loglevel></logging>
<security><chroot>0</chroot>$owner</security></icecast>
XML
icecast2 -c "$tmp/server/icecast.xml" > "$tmp/server/out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 1

stats() { # min and median of the numbers on stdin
    sort -g | awk '{ v[NR] = $1 } END { printf "min %.3f  median %.3f  (n=%d)\n", v[1], v[int((NR + 1) / 2)], NR }'
}

cpu_of() { # CPU seconds (user + system) of one feeder run
    /usr/bin/time -f "%U %S" -o "$tmp/time" "$feeder" "$@" 440:"$seconds":A > /dev/null
    awk '{ print $1 + $2 }' "$tmp/time"
}

: > "$tmp/none"; : > "$tmp/mp3"; : > "$tmp/opus"
cpu_runs=$runs
[ -n "${MIXOREL_AIR_TITLE_ONLY:-}" ] && cpu_runs=0
for run in $(seq "$cpu_runs"); do
    cpu_of >> "$tmp/none"
    for format in mp3 opus; do
        cpu_of --stream "icecast://source:bench@127.0.0.1:$port/cpu-$format-$run" \
            --stream-format "$format" --bitrate 128 >> "$tmp/$format"
    done
done
if [ "$cpu_runs" -gt 0 ]; then
    base=$(stats < "$tmp/none" | awk '{ print $4 }')
    echo "feeder alone, CPU s per ${seconds} s: $(stats < "$tmp/none")"
    for format in mp3 opus; do
        echo -n "streaming $format 128 kbit/s, CPU s per hour: "
        awk -v b="$base" -v s="$seconds" '{ print ($1 - b) * 3600 / s }' "$tmp/$format" | stats
    done
fi

# Title delay through the loop.
for tone in A:440 B:660 C:880; do
    name=${tone%%:*}
    hz=${tone##*:}
    sox -n -r 44100 -c 2 "$tmp/$name.wav" synth 4 sine "$hz" vol 0.5
    lame --quiet --ta Test --tt "Tone $name" "$tmp/$name.wav" "$tmp/$name.mp3"
done
"$cli" playlist create "$tmp/list.qmx" "$tmp/A.mp3" "$tmp/B.mp3" "$tmp/C.mp3" > /dev/null
: > "$tmp/delays"
for run in $(seq "$runs"); do
    mount=/title-$run.mp3
    XDG_CONFIG_HOME="$tmp/config" MIXOREL_HOME="$tmp/home" MIXOREL_AUDIO_SINK="fakesink sync=true" \
        MIXOREL_STREAM_PASSWORD=bench "$cli" loop --no-mix --stream-format mp3 --bitrate 128 \
        --stream "icecast://source@127.0.0.1:$port$mount" "$tmp/list.qmx" > "$tmp/loop-$run.out" 2>&1 &
    loop=$!
    for _ in $(seq 50); do
        curl -s "http://127.0.0.1:$port/status-json.xsl" | grep -q "$mount" && break
        sleep 0.1
    done
    curl -s -N -H 'Icy-MetaData: 1' -D "$tmp/heard-$run-1.head" -o "$tmp/heard-$run-1.body" \
        "http://127.0.0.1:$port$mount" &
    listener=$!
    sleep 14
    kill -INT $loop; wait $loop || true
    kill $listener 2>/dev/null || true
    wait $listener 2>/dev/null || true
    delays=$(python3 "$here/air-analyse.py" "$tmp/heard-$run-" 440:A 660:B 880:C)
    echo "run $run title delays (s): $delays"
    echo "$delays" | tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >> "$tmp/delays"
done
echo -n "song start to title in the stream, s (median of each run): "
stats < "$tmp/delays"
