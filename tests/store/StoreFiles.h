#pragma once
// Files as the store tests make and inspect them: raw bytes, SQL run on a file directly (as
// another program or a hand edit with the sqlite3 shell would), and a saved game of many keys.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class SettingsStore;

std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);
// Runs `sql` on `file` with SQLite itself; answers SQLite's message, or nothing when it worked.
std::string RunSql(const std::string& file, const std::string& sql);
// The names in `folder`, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);
// The names in `folder` but the store's file and the journals it keeps while open, sorted.
std::vector<std::string> BesideTheStore(const std::filesystem::path& folder);

// One key of a saved game with the value it was given.
struct SavedKey {
    std::string key;
    int kind = 0;  // 0 integer, 1 float, 2 text
    int64_t integer = 0;
    float real = 0.0f;
    std::string text;
};

// Keys of every kind, with texts long enough that the file spans many pages.
std::vector<SavedKey> ManyKeys(int count);
bool Write(SettingsStore& store, const SavedKey& key);
// Whether the store holds `key` with exactly the value it was given.
bool Holds(const SettingsStore& store, const SavedKey& key);
