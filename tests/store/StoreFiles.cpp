/*
 * Works on a store from two sides: through SettingsStore, and beneath it on the raw file or over a
 * separate SQLite connection. ManyKeys builds the same keys on every run, Write stores one through
 * the setter for its kind, and Holds reads it back through the matching getter. The file helpers
 * keep nothing open between calls.
 */
#include "store/StoreFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/store/SettingsStore.h"

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are handed over
    // before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RunSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    // The message belongs to the connection, so it is copied into `error` before this close, which
    // also follows a failed open.
    sqlite3_close(db);
    return error;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> BesideTheStore(const std::filesystem::path& folder) {
    const std::string store = SettingsStore::kFileName;
    std::vector<std::string> names = FilesIn(folder);
    std::erase_if(names, [&](const std::string& name) {
        return name == store || name == store + "-wal" || name == store + "-shm";
    });
    return names;
}

std::vector<SavedKey> ManyKeys(int count) {
    std::vector<SavedKey> keys;
    for (int i = 0; i < count; ++i) {
        // For i = 4: kind 1, integer 4000000028 (past 32 bits), real 4.25, and "text 4 " followed
        // by 104 'e's.
        SavedKey k;
        k.key = "key/" + std::to_string(i);
        k.kind = i % 3;
        k.integer = int64_t{i} * 1'000'000'007;
        k.real = static_cast<float>(i) + 0.25f;
        k.text =
            "text " + std::to_string(i) + " " + std::string(100 + i % 50, static_cast<char>('a' + i % 26));
        keys.push_back(std::move(k));
    }
    return keys;
}

bool Write(SettingsStore& store, const SavedKey& key) {
    switch (key.kind) {
        case 0:
            return store.SetInt(key.key, key.integer);
        case 1:
            return store.SetFloat(key.key, key.real);
        default:
            return store.SetString(key.key, key.text);
    }
}

// The defaults are values ManyKeys never makes, so a missing key counts as not held.
bool Holds(const SettingsStore& store, const SavedKey& key) {
    switch (key.kind) {
        case 0:
            return store.GetInt(key.key, -1) == key.integer;
        case 1:
            return store.GetFloat(key.key, -1.0f) == key.real;
        default:
            return store.GetString(key.key, "none") == key.text;
    }
}
