#!/usr/bin/env bash
# Builds the game and its assets (Release) and plays it. Extra arguments go to the game: ./play.sh --help
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" release roulette
exec "$here/build/release/src/app/roulette" "$@"
