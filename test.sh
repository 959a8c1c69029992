#!/usr/bin/env bash
# Builds the Debug build with sanitizers and runs every test, the window tests under xvfb-run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" debug
cd "$here"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp}
xvfb-run -a -s "-screen 0 1280x800x24" ctest --preset debug --no-tests=error "$@"
