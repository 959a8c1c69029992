#!/bin/sh
# The wheel's audit: thousands of spins of the wheel scene, headless, and every tuning target
# checked against them. Not a test (it takes minutes); its figures go into the issue notes.
#
#   bench/wheel/wheel_audit.sh [ROULETTE] [SPINS] [SEED]
#
# ROULETTE defaults to the Release build's program (build/release/src/app/roulette), SPINS to
# 3700, SEED to 1. Prints the figures and one line a target; exits 1 when a target fails.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
roulette=${1:-$here/build/release/src/app/roulette}
spins=${2:-3700}
seed=${3:-1}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

"$roulette" --headless --spins "$spins" --seed "$seed" >"$out" 2>"$err"
lost=$(grep -c "left the bowl" "$err" || true)
stuck=$(grep -c "never came to rest" "$err" || true)

awk -v lost="$lost" -v stuck="$stuck" '
function num(line, key,   s) {
    s = line
    sub(".*\"" key "\":", "", s)
    sub("[,}].*", "", s)
    return s + 0
}
/"spin":/ {
    n = num($0, "number"); t = num($0, "game_seconds"); r = num($0, "ball_revolutions")
    count[n]++
    spins++
    respins += num($0, "respins")
    if (spins == 1 || t < tmin) tmin = t
    if (spins == 1 || t > tmax) tmax = t
    if (spins == 1 || r < rmin) rmin = r
    if (spins == 1 || r > rmax) rmax = r
    tsum += t; rsum += r
    if (t < 10 || t > 30) tout++
    if (r < 4) rlow++
    x[spins] = n
}
/"spins":/ { chi = num($0, "chi_square"); p = num($0, "p_value"); wall = num($0, "wall_seconds") }
END {
    if (spins == 0) { print "no spins"; exit 1 }
    e = spins / 37; sd = sqrt(spins * (1 / 37) * (36 / 37)); zmax = 0
    for (k = 0; k <= 36; k++) { z = (count[k] - e) / sd; if (z < 0) z = -z; if (z > zmax) zmax = z }
    # Serial correlation of successive numbers (lag 1).
    m = 0; for (i = 1; i <= spins; i++) m += x[i]; m /= spins
    num1 = 0; den = 0
    for (i = 1; i <= spins; i++) { den += (x[i] - m) ^ 2; if (i > 1) num1 += (x[i] - m) * (x[i - 1] - m) }
    rho = den > 0 ? num1 / den : 0
    launches = spins + respins
    printf "spins %d, launches %d, wall %.1f s (%.0f simulated s per wall s)\n", spins, launches, wall, (tsum + 6 * spins) / wall
    printf "revolutions before the drop: min %.2f mean %.2f max %.2f\n", rmin, rsum / spins, rmax
    printf "game seconds launch to rest: min %.2f mean %.2f max %.2f\n", tmin, tsum / spins, tmax
    printf "re-spins %d (1 in %s), balls lost %d, never at rest %d\n", respins, respins ? sprintf("%.0f", launches / respins) : "none", lost, stuck
    printf "chi-square %.2f (36 dof), p %.4f; largest count %.2f sd from %.1f; serial correlation %.4f\n", chi, p, zmax, e, rho
    bad = 0
    bad += check("at least 4 revolutions on the track", rlow == 0, rlow " spins with fewer")
    bad += check("10 to 30 s from launch to a resting ball", tout == 0, tout " spins outside")
    bad += check("re-spins fewer than 1 in 200", respins * 200 < launches, respins " re-spins")
    bad += check("the ball never leaves the wheel", lost == 0, lost " lost")
    bad += check("chi-square does not reject uniformity at 1%", p >= 0.01, "p " p)
    # For a fair wheel one of 37 counts strays beyond 3 sd in about one audit of ten: a note only.
    printf "%-4s every count within 3 sd\n", zmax <= 3 ? "ok" : "note"
    bad += check("no serial correlation (|r| < 3 / sqrt(N))", rho * rho < 9 / spins, "r " rho)
    exit bad ? 1 : 0
}
function check(what, ok, detail) {
    printf "%-4s %s%s\n", ok ? "ok" : "FAIL", what, ok ? "" : " (" detail ")"
    return ok ? 0 : 1
}' "$out"
