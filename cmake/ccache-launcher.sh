#!/bin/sh
# Compiles through ccache when its cache folder can be written, else runs the compiler alone:
# a user without a writable home still builds, only without the cache.
dir=$(ccache -k cache_dir 2>/dev/null)
if [ -n "$dir" ] && mkdir -p "$dir" 2>/dev/null && [ -w "$dir" ]; then
    exec ccache "$@"
fi
exec "$@"
