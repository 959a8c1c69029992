#pragma once
// The saved game's key-value store: one SQLite file of integers, floats and texts by key.
//
// Every write is its own transaction, committed before the call returns, so a process killed at
// any moment leaves each key with its old or its new value. A key holds one kind
// of value; asking for another kind answers the default, as a game engine's player preferences do.
// Game code reaches the store the engine opened through PlayerPrefs; see README.md for the schema.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/StoreChange.h"

struct sqlite3;
struct sqlite3_stmt;

class SettingsStore {
public:
    // The store's file name inside the data folder.
    static constexpr const char* kFileName = "settings.sqlite3";

    // Why Open answered none: the folder cannot hold the store (it is a file, cannot be made or
    // cannot be written), or the file itself cannot be used (a newer game's, unreadable).
    enum class Failure { FOLDER, FILE };

    // Opens `file`, creating it and its folder if need be. A damaged file, or another program's,
    // is kept aside under a new name and replaced by a fresh file holding every key that could
    // still be read (see Recovered). On failure answers nullptr and, when `error` is given, one
    // line naming the file or folder and what failed; `failure` says which.
    static std::unique_ptr<SettingsStore> Open(const std::string& file, std::string* error,
                                               Failure* failure = nullptr);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Writes answer false, and log one warning naming the key, when the value could not be stored;
    // the key then keeps its previous value.
    bool SetInt(const std::string& key, int64_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    // The value of `key`, or `def` when the key is missing or holds another kind of value.
    int64_t GetInt(const std::string& key, int64_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    bool HasKey(const std::string& key) const;
    // Answers true when the key is gone afterwards, whether or not it was there.
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Several keys at once, in one transaction: when the call returns, either every change is in
    // the journal or none is, and a process killed at any moment leaves all keys old or all new.
    // A change that fails (a NaN, a refusal of SQLite, a full disk) answers false, logs one
    // warning naming the file, the first key and what failed, and leaves every key as it was.
    // An empty list writes nothing and answers true.
    bool Write(const std::vector<StoreChange>& changes);

    // Writes are committed when they return, so there is nothing left to do; kept for callers
    // written against an engine whose preferences lived in memory until saved.
    bool Save() { return true; }

    // Runs SQLite's full integrity check; on a fault answers false with the first problems found.
    bool CheckIntegrity(std::string* problem) const;

    const std::string& File() const { return mFile; }

    // What Open did with a file it could not use as it was.
    struct Recovery {
        bool foreign = false;      // another program's database rather than a damaged saved game
        std::string problem;       // what was wrong with it
        std::string keptAs;        // the name it is kept under now (its journal's, if only that was left)
        size_t keysFound = 0;      // the keys seen in it
        size_t keysRecovered = 0;  // those carried into the fresh file, whole
    };
    // None when the file opened as it was.
    const std::optional<Recovery>& Recovered() const { return mRecovery; }
    // The one line that tells the player about the recovery, or nothing when there was none.
    std::string RecoveryNotice() const;

private:
    enum class Kind : int;

    SettingsStore(std::string file, sqlite3* db);
    bool SetUp(std::string* error);
    // Stores the value that the caller bound as the upsert's value parameter; `bound` is the
    // result of that binding, so each setter binds only its own kind of value. These answer
    // false with `reason` set, and log nothing: their callers say what the write was.
    bool Upsert(const std::string& key, Kind kind, int bound, std::string& reason);
    bool Remove(const std::string& key, std::string& reason);
    bool Apply(const StoreChange& change, std::string& reason);
    // Runs a write statement to its end.
    bool Run(sqlite3_stmt* statement, std::string& reason);
    // Logs the failed write of one key (or of all keys, with none) and answers false.
    bool Failed(const char* action, const std::string* key, const std::string& reason) const;
    // The kind that `key` holds, with the select positioned on its row (OTHER when the row's
    // value is not of the kind it names); the caller resets it.
    Kind Find(const std::string& key) const;
    void Warn(const char* action, const std::string* key, const char* reason) const;

    std::string mFile;  // as given to Open; named in every message
    std::optional<Recovery> mRecovery;
    sqlite3* mDb = nullptr;
    // Prepared once at open: the statements every call runs.
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};
