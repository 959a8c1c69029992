#!/usr/bin/env bash
# Makes one sound of the game from its line in assets/sounds (README.md there):
#   make_sound.sh word   WORDS_LIST   NAME OUT.wav   the croupier speaks NAME's text (espeak-ng)
#   make_sound.sh effect RECIPE_LIST  NAME OUT.wav   sox runs NAME's recipe
# Every file is 16-bit mono at 48000 Hz. ESPEAK and SOX name the programs (default: from PATH).
set -euo pipefail

kind=$1 list=$2 name=$3 out=$4
espeak=${ESPEAK:-espeak-ng}
sox=${SOX:-sox}
format=(-b 16 -r 48000 -c 1)

mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/roulette-sound.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

case $kind in
word)
    line=$(awk -v n="$name" '$1 == n { sub(/^[^ \t]+[ \t]+/, ""); print; exit }' "$list")
    [ -n "$line" ] || { echo "$list: no word named $name" >&2; exit 1; }
    voice=${line%% *}
    text=${line#* }
    # A calm male voice, a little slower than espeak's own pace.
    "$espeak" -v "$voice" -s 140 -p 38 -w "$tmp/raw.wav" "$text"
    # Silence trimmed at both ends, a little room, the reverb's tail trimmed again, short fades
    # so neither end clicks, and a peak of -2 dB.
    "$sox" "$tmp/raw.wav" "${format[@]}" "$tmp/out.wav" \
        silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
        pad 0 0.4 reverb 30 50 40 \
        reverse silence 1 0.01 0.1% fade t 0.04 reverse fade t 0.005 norm -2
    ;;
effect)
    # The recipe: the line "NAME: ARGS" and the indented lines that follow it.
    recipe=$(awk -v n="$name:" '
        found && /^[ \t]/ { printf " %s", $0; next }
        found { exit }
        $1 == n { found = 1; sub(/^[^ \t]+/, ""); printf "%s", $0 }' "$list")
    [ -n "$recipe" ] || { echo "$list: no recipe named $name" >&2; exit 1; }
    # The recipe is sox's argument list with OUT where the output file goes; its own pipes
    # ("|sox -n -p ...") make the layers that the main call mixes or joins.
    eval "set -- $recipe"
    args=()
    for a in "$@"; do
        if [ "$a" = OUT ]; then args+=("${format[@]}" "$tmp/out.wav"); else args+=("$a"); fi
    done
    "$sox" "${args[@]}"
    ;;
*)
    echo "make_sound.sh: unknown kind $kind (word or effect)" >&2
    exit 1
    ;;
esac
mv "$tmp/out.wav" "$out"
