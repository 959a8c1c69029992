#!/bin/sh
# Writes a few real saved games into the folder given (the seed corpus of fuzz_store): an empty
# store, one of every kind of value, one of many keys over many pages, one left with a deleted key.
set -eu
out=${1:?usage: make_seeds.sh CORPUS_FOLDER}
# The table and its schema version as the game writes them, from the one header that holds them:
# a seed with any other table text would be another program's file.
schema=$(dirname "$0")/../../src/platform/store/StoreSchema.h
table=$(sed -n '/kCreateTable = R"(/,/^))";$/p' "$schema" | sed -e '1s/.*R"(//' -e '$s/)";$//')
version=$(sed -n 's/.*kVersion = \([0-9]*\);.*/\1/p' "$schema")
case $table in
    "CREATE TABLE prefs ("*")") ;;
    *) echo "make_seeds.sh: no table found in $schema" >&2; exit 1 ;;
esac
mkdir -p "$out"
make() {
    rm -f "$out/$1"
    sqlite3 "$out/$1" "PRAGMA page_size = ${3:-4096}; $table; PRAGMA user_version = $version; $2" >/dev/null
}
make empty.sqlite3 ""
make kinds.sqlite3 "INSERT INTO prefs VALUES ('credits', 1, 1000), ('volume', 2, 0.75), ('history', 3, '17 0 32');"
make many.sqlite3 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)
    INSERT INTO prefs SELECT 'key/' || i, 1 + i % 3,
        CASE i % 3 WHEN 0 THEN i * 1000000007 WHEN 1 THEN i + 0.25 ELSE printf('%.*c', 100 + i % 50, 'x') END FROM n;" 1024
make deleted.sqlite3 "INSERT INTO prefs VALUES ('credits', 1, 5), ('long', 3, printf('%.3000c', 'y')); DELETE FROM prefs WHERE key = 'long';" 512
