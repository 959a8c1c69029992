#!/bin/bash
# The saved game under kills. KILLS times a program writing the saved game is killed with SIGKILL
# at a random moment; then DAMAGED times a saved game is damaged (cut off, random bytes over its
# middle pages, its header overwritten, or no database at all) and the writer, which recovers it
# and writes on, is killed again. After every kill no write that had returned may be lost, no
# value may be torn, each kept copy must be the damaged file exactly, and the game must start on
# the folder (roulette --headless --frames 5 --data-dir D exits 0). Not a test (it takes
# minutes): it prints its figures for a person to read.
#
#   bench/store/kill_loop.sh [BUILD] [KILLS] [DAMAGED] [SEED]
#
# BUILD is the build folder holding store_kill_writer and the program (default build/debug),
# KILLS 200, DAMAGED 50, SEED 1. Prints the figures; exits 1 on any fault.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/debug}
kills=${2:-200}
damaged=${3:-50}
RANDOM=${4:-1}
writer=$build/bench/store/store_kill_writer
roulette=$build/src/app/roulette
work=$(mktemp -d "${TMPDIR:-/tmp}/roulette-kill-loop-XXXXXX")
trap 'rm -rf "$work"' EXIT

faults=0
started=0
games=0
notices=0
unwritten=0

fault() {
    echo "fault: $*" >&2
    faults=$((faults + 1))
}

# Starts the writer on folder $1 from iteration $2 and kills it after 0 to 599 ms; sets `last` to
# the last iteration it wrote (or $2 - 1).
kill_writer() {
    "$writer" write "$1/settings.sqlite3" "$2" >"$work/out" 2>"$work/err" &
    local pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 600)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local status=$?
    [ "$status" -eq 137 ] || fault "the writer ended by itself ($status): $(head -c 300 "$work/err")"
    last=$(tail -n 1 "$work/out")
    if ! [[ "$last" =~ ^[0-9]+$ ]]; then
        last=$(($2 - 1))
        unwritten=$((unwritten + 1))
    fi
}

# Checks folder $1 after a kill, writes of $2..$3 having returned; sets `highest`.
check() {
    local result
    if ! result=$("$writer" check "$1/settings.sqlite3" "$2" "$3" 2>"$work/err"); then
        fault "$(cat "$work/err")"
    fi
    highest=${result%% *}
    [[ "$highest" =~ ^-?[0-9]+$ ]] || highest=$3
    [[ "$result" == *recovered* ]] && recovered=1 || recovered=0
}

play() {
    games=$((games + 1))
    if "$roulette" --headless --frames 5 --data-dir "$1" >"$work/game" 2>&1; then
        started=$((started + 1))
    else
        fault "the game did not start on $1: $(head -c 300 "$work/game")"
    fi
    grep -q "roulette: the saved game" "$work/game" && notices=$((notices + 1))
}

saves=$work/saves
mkdir -p "$saves"
next=0
recoveredAfterKills=0
for ((n = 1; n <= kills; n++)); do
    kill_writer "$saves" "$next"
    check "$saves" 0 "$last"
    recoveredAfterKills=$((recoveredAfterKills + recovered))
    next=$((($highest > $last ? $highest : $last) + 1))
    play "$saves"
done
killNotices=$notices
killUnwritten=$unwritten
unwritten=0

kept=0
for ((n = 1; n <= damaged; n++)); do
    folder=$work/damaged-$n
    mkdir -p "$folder"
    file=$folder/settings.sqlite3
    cp "$saves/settings.sqlite3" "$file"
    size=$(stat -c %s "$file")
    pages=$((size / 4096))
    case $((n % 4)) in
        0) truncate -s $((size / 2)) "$file" ;;
        1) dd if=/dev/urandom of="$file" bs=4096 seek=$((pages / 3)) count=$((pages / 6 + 1)) conv=notrunc status=none ;;
        2) dd if=/dev/urandom of="$file" bs=100 count=1 conv=notrunc status=none ;;
        3) printf 'credits=1000\nhistory=17 0 32\n' >"$file" ;;
    esac
    cp "$file" "$work/damaged.bin"
    kill_writer "$folder" "$next"
    check "$folder" "$next" "$last"
    for copy in "$folder"/settings.sqlite3.damaged-*; do
        [ -e "$copy" ] || continue
        case $copy in *-wal | *-journal) continue ;; esac
        kept=$((kept + 1))
        cmp -s "$copy" "$work/damaged.bin" || fault "$copy is not the damaged file"
    done
    next=$((($highest > $last ? $highest : $last) + 1))
    play "$folder"
done

echo "kills of the writer: $kills ($killUnwritten before its first write returned)"
echo "  stores that needed recovery after a kill: $recoveredAfterKills; recovery notices when the game started: $killNotices"
echo "damaged files: $damaged, the writer killed on each ($unwritten before its first write returned)"
echo "  copies kept, each equal to the damaged file: $kept"
echo "game starts: $started of $games exited 0"
echo "faults: $faults"
[ "$faults" -eq 0 ]
