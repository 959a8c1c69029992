#pragma once
// The saved game's one table, shared by the store and by the recovery of damaged files.
//
// A file is taken as this game's only when SQLite holds exactly this table text, so never edit
// it, not even its spaces: any change to the table is a new schema version, and SettingsStore
// must then learn to upgrade older files. fuzz/store/make_seeds.sh reads both from here.
#include <string>

namespace StoreSchema {

// Raise it whenever the table changes (README.md).
constexpr int kVersion = 1;

// The numbers stored in the kind column: never renumber them.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

// The CHECK keeps kind and value in step even for rows written by hand with the sqlite3 shell.
// SQLite keeps this statement, as it is, in its schema table.
constexpr const char* kCreateTable = R"(CREATE TABLE prefs (
    key   TEXT PRIMARY KEY NOT NULL,
    kind  INTEGER NOT NULL,
    value NOT NULL,
    CHECK ((kind = 1 AND typeof(value) = 'integer') OR
           (kind = 2 AND typeof(value) = 'real') OR
           (kind = 3 AND typeof(value) = 'text'))
))";

// The index SQLite makes for the primary key.
constexpr const char* kKeyIndex = "sqlite_autoindex_prefs_1";

// Makes the table and stamps the version that names it; run it inside one transaction.
inline std::string CreateSql() {
    return std::string(kCreateTable) + ";\nPRAGMA user_version = " + std::to_string(kVersion) + ";\n";
}

}  // namespace StoreSchema
