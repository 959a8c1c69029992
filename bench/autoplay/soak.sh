#!/bin/sh
# Autoplay soak, run by hand (never in CI): 10,000 rounds with a mixed set of bets on the Release
# build, every round's ledger checked (credits = credits before - wager + wager x 36 / numbers of
# each chip on the number), the saved game compared with the last line, the RSS at round 1,000 and
# at the end; then the wall time of 100 rounds of red=100 and 17=10.
#   bench/autoplay/soak.sh [ROUNDS]        (cmake --preset release && cmake --build --preset release first)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${ROULETTE:-$root/build/release/src/app/roulette}
rounds=${1:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/roulette-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

: >"$work/lines"
"$bin" --headless --seed 3 --rounds "$rounds" --data-dir "$work/data" \
    --bet red=10 --bet 17=10 --bet 0/3=10 --bet 34/35/36=10 --bet 1/2/4/5=10 --bet dozen2=20 \
    --bet neighbours:26:1=10 --bet final:8=10 --bet series:3=10 >"$work/lines" 2>"$work/err" &
pid=$!
rss1000=
while kill -0 $pid 2>/dev/null; do
    if [ -z "$rss1000" ] && [ "$(wc -l <"$work/lines")" -ge 1000 ]; then
        rss1000=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    fi
    rssend=$(awk '/VmRSS/ {print $2}' /proc/$pid/status 2>/dev/null || echo "$rssend")
    sleep 1
done
wait $pid && code=0 || code=$?
echo "exit code $code; RSS at round 1000: ${rss1000:-n/a} kB; last RSS seen: ${rssend:-n/a} kB"

python3 - "$work/lines" "$work/data/settings.sqlite3" <<'PY'
import json, sqlite3, sys
credits, n = 10000, 0
for line in open(sys.argv[1]):
    r = json.loads(line); n += 1
    assert r["round"] == n, line
    chips = [b for b in r["bets"] if "error" not in b]
    assert r["wager"] == sum(b["wager"] for b in chips), line
    win = sum(b["wager"] * 36 // len(b["numbers"]) for b in chips if r["number"] in b["numbers"])
    assert r["win"] == win, (line, win)
    credits += win - r["wager"]
    assert r["credits"] == credits, line
row = sqlite3.connect(sys.argv[2]).execute("SELECT * FROM prefs WHERE key LIKE '%\\_Credits' ESCAPE '\\'").fetchone()
saved = int(row[2])
assert saved == credits, (saved, credits)
print(f"{n} rounds, the ledger exact in every round; credits {credits}, the saved game the same")
PY

start=$(date +%s.%N)
"$bin" --headless --seed 5 --rounds 100 --data-dir "$work/time" --bet red=100 --bet 17=10 >/dev/null 2>&1
end=$(date +%s.%N)
echo "100 rounds of red=100 and 17=10: $(echo "$end - $start" | bc) s wall"
