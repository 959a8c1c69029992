#pragma once
// The saved game as game code sees it: the settings store that the engine opened, by name.
//
// The engine opens a SettingsStore at start-up and hands it over with Use; the store takes itself
// back when it is destroyed, so PlayerPrefs never reaches a closed store. With no store, reads
// answer their defaults and writes are dropped with one warning. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/StoreChange.h"

class SettingsStore;

class PlayerPrefs {
public:
    // The store that every call acts on, or none; the caller keeps ownership.
    static void Use(SettingsStore* store);
    static SettingsStore* Store();

    static bool SetInt(const std::string& key, int64_t value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);

    static int64_t GetInt(const std::string& key, int64_t def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");

    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Several keys in one transaction, all or none (SettingsStore::Write).
    static bool Write(const std::vector<StoreChange>& changes);
    static bool Save();
};
