#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

// What a key's value holds, NONE when there is no such key. The numbers are stored in the kind
// column: never renumber them.
enum class SettingsStore::Kind : int { NONE = 0, INT = 1, FLOAT = 2, STRING = 3 };

namespace {

// Raise it, and teach SetUp to upgrade older files, whenever the table changes.
constexpr int kSchemaVersion = 1;

// The CHECK keeps kind and value in step even for rows written by hand with the sqlite3 shell.
// The table and the version that names it are created in one transaction.
constexpr const char* kCreateTable = R"(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS prefs (
    key   TEXT PRIMARY KEY NOT NULL,
    kind  INTEGER NOT NULL,
    value NOT NULL,
    CHECK ((kind = 1 AND typeof(value) = 'integer') OR
           (kind = 2 AND typeof(value) = 'real') OR
           (kind = 3 AND typeof(value) = 'text'))
);
)";

constexpr const char* kSelectSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

// A statement is shared by every call, so whatever way a call leaves, the statement must be
// ready for the next one and must no longer point into the caller's strings.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : mStatement(statement) {}
    ~StatementReset() {
        sqlite3_reset(mStatement);
        sqlite3_clear_bindings(mStatement);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* mStatement;
};

// Keys are bound with their length, so a key is every byte of the string, NULs included.
int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The first column of the first row of `sql` as text.
bool QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    bool found = sqlite3_step(statement) == SQLITE_ROW;
    if (found) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        text.assign(value ? reinterpret_cast<const char*>(value) : "");
    }
    sqlite3_finalize(statement);
    return found;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = "settings store '" + file + "': " + what;
        return nullptr;
    };
    if (file.empty()) return fail("no file name given");

    // SQLite reads a name that begins with "file:" as a URI; an absolute path never does.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) return fail("cannot resolve the path: " + ec.message());
    std::filesystem::path folder = path.parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create folder '" + folder.string() + "': " + ec.message());

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The store owns the connection from here on, even a failed one, which must be closed too.
    std::unique_ptr<SettingsStore> store(new SettingsStore(file, db));
    if (rc != SQLITE_OK) return fail(std::string("cannot open: ") + sqlite3_errmsg(db));
    std::string what;
    if (!store->SetUp(&what)) return fail(what);
    return store;
}

SettingsStore::SettingsStore(std::string file, sqlite3* db) : mFile(std::move(file)), mDb(db) {}

SettingsStore::~SettingsStore() {
    if (PlayerPrefs::Store() == this) PlayerPrefs::Use(nullptr);
    for (sqlite3_stmt* statement : {mSelect, mUpsert, mDelete, mDeleteAll})
        sqlite3_finalize(statement);
    sqlite3_close(mDb);
}

bool SettingsStore::SetUp(std::string* error) {
    auto fail = [&](const char* what) {
        *error = std::string(what) + ": " + sqlite3_errmsg(mDb);
        return false;
    };
    if (sqlite3_db_readonly(mDb, "main") == 1) {
        *error = "opened read-only, so nothing could be saved";
        return false;
    }
    // Another copy of the game may be writing; wait for it rather than lose this write.
    sqlite3_busy_timeout(mDb, 1000);

    // Read before anything is written: a file of a newer game is left exactly as it is.
    std::string text;
    if (!QueryText(mDb, "PRAGMA user_version", text)) return fail("cannot read");
    int version = std::atoi(text.c_str());
    if (version > kSchemaVersion) {
        *error = "written by a newer version of the game (schema version " + text + ", this one knows " +
                 std::to_string(kSchemaVersion) + "); left untouched";
        return false;
    }

    // WAL with synchronous=NORMAL: a commit appends to the journal without waiting for the disk,
    // so a write costs no fsync in the middle of a frame; a killed process loses nothing it
    // committed, and even a power cut can only roll back to an earlier whole state. The rollback
    // journal is the fallback where WAL is refused (no shared memory); it needs FULL for that.
    if (!QueryText(mDb, "PRAGMA journal_mode = WAL", text)) return fail("cannot choose the journal");
    const char* synchronous = text == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
    if (sqlite3_exec(mDb, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set synchronous");

    if (version == 0) {
        std::string sql = kCreateTable;
        sql += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";\nCOMMIT;";
        if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot create the table");
    }

    struct {
        const char* sql;
        sqlite3_stmt** statement;
    } const statements[] = {
        {kSelectSql, &mSelect}, {kUpsertSql, &mUpsert}, {kDeleteSql, &mDelete}, {kDeleteAllSql, &mDeleteAll}};
    for (const auto& [sql, statement] : statements)
        if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return fail("cannot prepare its statements");
    return true;
}

bool SettingsStore::SetInt(const std::string& key, int64_t value) {
    return Upsert(key, Kind::INT, sqlite3_bind_int64(mUpsert, 3, value));
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
    // SQLite turns a NaN into NULL, which would read back as the default; refuse it instead.
    if (std::isnan(value)) {
        Warn("cannot write", &key, "NaN cannot be stored");
        return false;
    }
    return Upsert(key, Kind::FLOAT, sqlite3_bind_double(mUpsert, 3, value));
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    return Upsert(key, Kind::STRING, BindText(mUpsert, 3, value));
}

bool SettingsStore::Upsert(const std::string& key, Kind kind, int bound) {
    StatementReset reset(mUpsert);
    if (bound == SQLITE_OK) bound = BindText(mUpsert, 1, key);
    if (bound == SQLITE_OK) bound = sqlite3_bind_int(mUpsert, 2, static_cast<int>(kind));
    if (bound != SQLITE_OK) {
        Warn("cannot write", &key, sqlite3_errstr(bound));
        return false;
    }
    return Change(mUpsert, "cannot write", &key);
}

bool SettingsStore::DeleteKey(const std::string& key) {
    StatementReset reset(mDelete);
    if (int bound = BindText(mDelete, 1, key); bound != SQLITE_OK) {
        Warn("cannot delete", &key, sqlite3_errstr(bound));
        return false;
    }
    return Change(mDelete, "cannot delete", &key);
}

bool SettingsStore::DeleteAll() {
    StatementReset reset(mDeleteAll);
    return Change(mDeleteAll, "cannot delete all keys", nullptr);
}

bool SettingsStore::Change(sqlite3_stmt* statement, const char* action, const std::string* key) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    Warn(action, key, sqlite3_errmsg(mDb));
    return false;
}

SettingsStore::Kind SettingsStore::Find(const std::string& key) const {
    int rc = BindText(mSelect, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(mSelect);
    if (rc == SQLITE_ROW) return static_cast<Kind>(sqlite3_column_int(mSelect, 0));
    if (rc != SQLITE_DONE) Warn("cannot read", &key, sqlite3_errmsg(mDb));
    return Kind::NONE;
}

int64_t SettingsStore::GetInt(const std::string& key, int64_t def) const {
    StatementReset reset(mSelect);
    return Find(key) == Kind::INT ? sqlite3_column_int64(mSelect, 1) : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    StatementReset reset(mSelect);
    return Find(key) == Kind::FLOAT ? static_cast<float>(sqlite3_column_double(mSelect, 1)) : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    StatementReset reset(mSelect);
    if (Find(key) != Kind::STRING) return def;
    // Ask for the text before its length: the length is of the text as converted.
    const unsigned char* text = sqlite3_column_text(mSelect, 1);
    int bytes = sqlite3_column_bytes(mSelect, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool SettingsStore::HasKey(const std::string& key) const {
    StatementReset reset(mSelect);
    return Find(key) != Kind::NONE;
}

bool SettingsStore::CheckIntegrity(std::string* problem) const {
    // A damaged file answers a heading row and then one row a fault; a few of them say enough.
    sqlite3_stmt* check = nullptr;
    std::string found;
    int rc = sqlite3_prepare_v2(mDb, "PRAGMA integrity_check(8)", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* row = sqlite3_column_text(check, 0);
        if (!found.empty()) found += "; ";
        found += row ? reinterpret_cast<const char*>(row) : "";
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) found = sqlite3_errmsg(mDb);
    sqlite3_finalize(check);
    if (found == "ok") return true;
    if (problem) *problem = found;
    return false;
}

void SettingsStore::Warn(const char* action, const std::string* key, const char* reason) const {
    std::string line = "settings store '" + mFile + "': " + action;
    if (key) line += " key '" + *key + "'";
    line += ": ";
    line += reason;
    Log::Warning(line);
}
