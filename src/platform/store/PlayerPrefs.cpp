#include "platform/store/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {
// Cleared by the store's destructor, so it is never left pointing at a closed store.
SettingsStore* gStore = nullptr;
// One warning for a run of writes without a store, not one a frame.
bool gWarnedNoStore = false;

// `call` and `key` name the first write lost, which is where to look for the missing Use.
bool Dropped(const char* call, const std::string* key) {
    if (gWarnedNoStore) return false;
    gWarnedNoStore = true;
    std::string line = "PlayerPrefs: no settings store is open, so writes are not saved (first: ";
    line += call;
    if (key) line += " '" + *key + "'";
    Log::Warning(line + ")");
    return false;
}
}  // namespace

void PlayerPrefs::Use(SettingsStore* store) {
    gStore = store;
    gWarnedNoStore = false;
}

SettingsStore* PlayerPrefs::Store() {
    return gStore;
}

bool PlayerPrefs::SetInt(const std::string& key, int64_t value) {
    return gStore ? gStore->SetInt(key, value) : Dropped("SetInt", &key);
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return gStore ? gStore->SetFloat(key, value) : Dropped("SetFloat", &key);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return gStore ? gStore->SetString(key, value) : Dropped("SetString", &key);
}

int64_t PlayerPrefs::GetInt(const std::string& key, int64_t def) {
    return gStore ? gStore->GetInt(key, def) : def;
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
    return gStore ? gStore->GetFloat(key, def) : def;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return gStore ? gStore->GetString(key, def) : def;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return gStore && gStore->HasKey(key);
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    return gStore ? gStore->DeleteKey(key) : Dropped("DeleteKey", &key);
}

bool PlayerPrefs::DeleteAll() {
    return gStore ? gStore->DeleteAll() : Dropped("DeleteAll", nullptr);
}

bool PlayerPrefs::Write(const std::vector<StoreChange>& changes) {
    if (gStore) return gStore->Write(changes);
    return Dropped("Write", changes.empty() ? nullptr : &changes.front().Key());
}

bool PlayerPrefs::Save() {
    return gStore && gStore->Save();
}
