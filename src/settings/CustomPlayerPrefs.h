#pragma once
// Preferences by string key, as the settings store keeps them (integers, floats, texts), that can
// be redirected into a JSON file of their own. With no file set every call passes through to
// PlayerPrefs; once a file is set (DestFile), the entries live in memory, are loaded from that
// file at once and reach it again only by Save.
//
// The file is one JSON object without whitespace between tokens:
//   {"mPlayerPrefsArray":[{"mKey":"a","mString":"","mFloat":0,"mInt":5}]}
// A later entry with a key replaces an earlier one; members it does not know are skipped. Keys
// and texts are UTF-8 (a byte that is no UTF-8 is saved as U+FFFD).
//
// Load either takes the whole file or nothing: a file that cannot be read, is larger than
// kMaxFileBytes, is no JSON, nests deeper than kMaxDepth, or holds an entry without its key or
// with a member of the wrong kind answers false and leaves the entries as they were;
// LastLoadProblem() then names the file and the field in one line. Save writes a temporary file
// in the same folder, flushes it to the disk and renames it over the file, so the file is always
// the old one or the new one, whole. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CustomPlayerPrefs {
public:
    CustomPlayerPrefs() = delete;

    // One entry: a value of each kind; each typed call reads and writes only its own.
    struct PlayerPrefsItem {
        std::string mKey;
        std::string mString;
        float mFloat = 0;
        int32_t mInt = 0;
        bool operator==(const PlayerPrefsItem&) const = default;
    };
    // The file's top-level record.
    struct PlayerPrefsArray {
        std::vector<PlayerPrefsItem> mPlayerPrefsArray;
    };

    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr size_t kMaxDepth = 512;

    // The file, or "" for the settings store. Setting it loads the file at once (an empty path
    // switches back to the store and keeps the entries in memory).
    static const std::string& DestFile() { return msDestFile; }
    static void DestFile(const std::string& path);

    // Pass through with no file set. From the store, an integer that does not fit 32 bits
    // answers the default.
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // With a file set, the file is only changed by the next Save.
    static void DeleteAll();
    // The store's save, or SaveToFile; `flushFlag` only leads to Flush, which does nothing.
    static bool Save(bool flushFlag = false);
    static void Flush() {}

    // The entries from DestFile(), all or none (see above).
    static bool Load();
    // The entries into DestFile(), replacing it whole; a failure logs "Save PlayerPrefs failed!"
    // with the reason and keeps the entries in memory.
    static bool SaveToFile();
    // What the last Load that failed found, in one line; "" after a Load that succeeded.
    static const std::string& LastLoadProblem() { return msLoadProblem; }

    // The file's text of a record, and a text as a record (false and `problem` when it is none).
    static std::string ToJson(const PlayerPrefsArray& record);
    static bool FromJson(const std::string& text, PlayerPrefsArray& record, std::string& problem);

private:
    static inline std::string msDestFile;
    static inline std::map<std::string, PlayerPrefsItem> msPlayerPrefsDict;
    static inline std::string msLoadProblem;
};
