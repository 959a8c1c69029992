#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreRecovery.h"
#include "platform/store/StoreSchema.h"
#include "platform/store/StoreSql.h"

// What a key's value holds: NONE when there is no such key, OTHER for a row whose value is not of
// the kind it names (written by hand, say). The others are StoreSchema's kind numbers.
enum class SettingsStore::Kind : int {
    OTHER = -1,
    NONE = 0,
    INT = StoreSchema::kKindInt,
    FLOAT = StoreSchema::kKindFloat,
    STRING = StoreSchema::kKindString
};

namespace {

constexpr const char* kSelectSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kNaNReason = "NaN cannot be stored";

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

using StoreSql::BindText;

// The first column of the first row of `sql` as text.
bool QueryText(sqlite3* db, const char* sql, std::string& text) {
    StoreSql::Statement statement(db, sql);
    if (!statement.Ok() || statement.Step() != SQLITE_ROW) return false;
    text = statement.Text(0).value_or("");
    return true;
}

std::string NewerMessage(int version) {
    return "written by a newer version of the game (schema version " + std::to_string(version) +
           ", this one knows " + std::to_string(StoreSchema::kVersion) + "); left untouched";
}

// The folder must take new files (the journals are made beside the store), which SQLite would
// only find out at the first write, and then blame the database.
std::string FolderProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "'" + folder.string() + "' is not a folder";
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create folder '" + folder.string() + "': " + ec.message();
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return "cannot write in folder '" + folder.string() + "': " + std::strerror(errno);
    return "";
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& file, std::string* error,
                                                   Failure* failure) {
    auto fail = [&](Failure kind, const std::string& what) {
        if (error) *error = "settings store '" + file + "': " + what;
        if (failure) *failure = kind;
        return nullptr;
    };
    if (file.empty()) return fail(Failure::FILE, "no file name given");

    // SQLite reads a name that begins with "file:" as a URI; an absolute path never does.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) return fail(Failure::FILE, "cannot resolve the path: " + ec.message());
    if (std::string problem = FolderProblem(path.parent_path()); !problem.empty())
        return fail(Failure::FOLDER, problem);
    if (std::filesystem::is_directory(path, ec)) return fail(Failure::FILE, "cannot open: it is a folder");

    // The file is read before anything is written to it: a newer game's file, another program's
    // or a damaged one is never changed, only refused or kept aside.
    StoreRecovery::FinishInterrupted(path);
    StoreRecovery::Inspection found = StoreRecovery::Inspect(path);
    std::optional<Recovery> recovery;
    switch (found.verdict) {
        case StoreRecovery::Verdict::NEWER:
            return fail(Failure::FILE, NewerMessage(found.version));
        case StoreRecovery::Verdict::UNREADABLE:
            return fail(Failure::FILE, found.problem);
        case StoreRecovery::Verdict::DAMAGED:
        case StoreRecovery::Verdict::FOREIGN: {
            const bool foreign = found.verdict == StoreRecovery::Verdict::FOREIGN;
            std::filesystem::path kept;
            std::string what;
            if (!StoreRecovery::Replace(path, foreign ? "foreign" : "damaged", found.rows, &kept, &what))
                return fail(Failure::FILE, "is " + std::string(foreign ? "another program's" : "damaged") +
                                               " (" + found.problem + ") and could not be replaced: " + what);
            // The kept name as the caller would write it, beside the name it gave.
            const std::string suffix = kept.string().substr(path.string().size());
            recovery = Recovery{foreign, found.problem, file + suffix, found.keysFound, found.rows.size()};
            break;
        }
        case StoreRecovery::Verdict::MISSING:
        case StoreRecovery::Verdict::EMPTY:
        case StoreRecovery::Verdict::SOUND:
            break;
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The store owns the connection from here on, even a failed one, which must be closed too.
    std::unique_ptr<SettingsStore> store(new SettingsStore(file, db));
    if (rc != SQLITE_OK) return fail(Failure::FILE, std::string("cannot open: ") + sqlite3_errmsg(db));
    std::string what;
    if (!store->SetUp(&what)) return fail(Failure::FILE, what);
    store->mRecovery = std::move(recovery);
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
        *error = "the file is read-only, so nothing could be saved";
        return false;
    }
    // Another copy of the game may be writing; wait for it rather than lose this write.
    sqlite3_busy_timeout(mDb, 1000);

    // Read before anything is written: a file of a newer game is left exactly as it is.
    std::string text;
    if (!QueryText(mDb, "PRAGMA user_version", text)) return fail("cannot read");
    int version = std::atoi(text.c_str());
    if (version > StoreSchema::kVersion) {
        *error = NewerMessage(version);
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
        // The table and the version that names it are made in one transaction, and only in a
        // file that is still without them once this connection holds the write lock (another
        // copy of the game starting at the same moment may have made them).
        if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot create the table");
        std::string sql = "COMMIT";
        if (QueryText(mDb, "PRAGMA user_version", text) && std::atoi(text.c_str()) == 0)
            sql = StoreSchema::CreateSql() + "COMMIT;";
        if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string message = sqlite3_errmsg(mDb);
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
            *error = "cannot create the table: " + message;
            return false;
        }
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

std::string SettingsStore::RecoveryNotice() const {
    if (!mRecovery) return "";
    const Recovery& r = *mRecovery;
    std::string line = "the saved game '" + mFile + "' " +
                       (r.foreign ? "was another program's file" : "was damaged") + " (" + r.problem +
                       "); kept it as '" + r.keptAs + "', ";
    if (r.keysFound > 0)
        line +=
            "recovered " + std::to_string(r.keysRecovered) + " of " + std::to_string(r.keysFound) + " keys";
    else
        line += r.foreign ? "started a new one" : "no key could be read";
    return line;
}

bool SettingsStore::SetInt(const std::string& key, int64_t value) {
    std::string reason;
    return Upsert(key, Kind::INT, sqlite3_bind_int64(mUpsert, 3, value), reason) ||
           Failed("cannot write", &key, reason);
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
    // SQLite turns a NaN into NULL, which would read back as the default; refuse it instead.
    if (std::isnan(value)) return Failed("cannot write", &key, kNaNReason);
    std::string reason;
    return Upsert(key, Kind::FLOAT, sqlite3_bind_double(mUpsert, 3, value), reason) ||
           Failed("cannot write", &key, reason);
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    std::string reason;
    return Upsert(key, Kind::STRING, BindText(mUpsert, 3, value), reason) ||
           Failed("cannot write", &key, reason);
}

bool SettingsStore::DeleteKey(const std::string& key) {
    std::string reason;
    return Remove(key, reason) || Failed("cannot delete", &key, reason);
}

bool SettingsStore::DeleteAll() {
    StatementReset reset(mDeleteAll);
    std::string reason;
    return Run(mDeleteAll, reason) || Failed("cannot delete all keys", nullptr, reason);
}

bool SettingsStore::Write(const std::vector<StoreChange>& changes) {
    if (changes.empty()) return true;
    std::string reason;
    const StoreChange* failed = nullptr;
    if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(mDb);
    } else {
        for (const StoreChange& change : changes) {
            if (!Apply(change, reason)) {
                failed = &change;
                break;
            }
        }
        if (!failed) {
            if (sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
            reason = sqlite3_errmsg(mDb);
        }
        // SQLite ends the transaction itself on some faults (a full disk, say); on the others it
        // is still open, with the changes made so far.
        if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::string line = "settings store '" + mFile + "': cannot write key '" + changes.front().Key() + "'";
    if (changes.size() > 1) line += " and " + std::to_string(changes.size() - 1) + " more in one transaction";
    line += ", none written: ";
    if (failed) line += "key '" + failed->Key() + "': ";
    Log::Warning(line + reason);
    return false;
}

bool SettingsStore::Upsert(const std::string& key, Kind kind, int bound, std::string& reason) {
    StatementReset reset(mUpsert);
    if (bound == SQLITE_OK) bound = BindText(mUpsert, 1, key);
    if (bound == SQLITE_OK) bound = sqlite3_bind_int(mUpsert, 2, static_cast<int>(kind));
    if (bound != SQLITE_OK) {
        reason = sqlite3_errstr(bound);
        return false;
    }
    return Run(mUpsert, reason);
}

bool SettingsStore::Remove(const std::string& key, std::string& reason) {
    StatementReset reset(mDelete);
    if (int bound = BindText(mDelete, 1, key); bound != SQLITE_OK) {
        reason = sqlite3_errstr(bound);
        return false;
    }
    return Run(mDelete, reason);
}

bool SettingsStore::Apply(const StoreChange& change, std::string& reason) {
    const std::string& key = change.Key();
    const StoreChange::Value& value = change.NewValue();
    if (const auto* number = std::get_if<int64_t>(&value))
        return Upsert(key, Kind::INT, sqlite3_bind_int64(mUpsert, 3, *number), reason);
    if (const auto* number = std::get_if<float>(&value)) {
        if (std::isnan(*number)) {
            reason = kNaNReason;
            return false;
        }
        return Upsert(key, Kind::FLOAT, sqlite3_bind_double(mUpsert, 3, *number), reason);
    }
    if (const auto* text = std::get_if<std::string>(&value))
        return Upsert(key, Kind::STRING, BindText(mUpsert, 3, *text), reason);
    return Remove(key, reason);
}

bool SettingsStore::Run(sqlite3_stmt* statement, std::string& reason) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    reason = sqlite3_errmsg(mDb);
    return false;
}

SettingsStore::Kind SettingsStore::Find(const std::string& key) const {
    int rc = BindText(mSelect, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(mSelect);
    if (rc == SQLITE_ROW) {
        // The table's CHECK keeps kind and value in step, but SQLite can be told to ignore it.
        const int type = sqlite3_column_type(mSelect, 1);
        switch (static_cast<Kind>(sqlite3_column_int(mSelect, 0))) {
            case Kind::INT:
                return type == SQLITE_INTEGER ? Kind::INT : Kind::OTHER;
            case Kind::FLOAT:
                return type == SQLITE_FLOAT ? Kind::FLOAT : Kind::OTHER;
            case Kind::STRING:
                return type == SQLITE_TEXT ? Kind::STRING : Kind::OTHER;
            default:
                return Kind::OTHER;
        }
    }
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
    return StoreSql::ColumnText(mSelect, 1).value_or("");
}

bool SettingsStore::HasKey(const std::string& key) const {
    StatementReset reset(mSelect);
    return Find(key) != Kind::NONE;
}

bool SettingsStore::CheckIntegrity(std::string* problem) const {
    // A damaged file answers a heading row and then one row a fault; a few of them say enough.
    StoreSql::Statement check(mDb, "PRAGMA integrity_check(8)");
    std::string found;
    int rc = check.Prepared();
    while (check.Ok() && (rc = check.Step()) == SQLITE_ROW) {
        if (!found.empty()) found += "; ";
        found += check.Text(0).value_or("");
    }
    if (rc != SQLITE_DONE) found = sqlite3_errmsg(mDb);
    if (found == "ok") return true;
    if (problem) *problem = found;
    return false;
}

bool SettingsStore::Failed(const char* action, const std::string* key, const std::string& reason) const {
    Warn(action, key, reason.c_str());
    return false;
}

void SettingsStore::Warn(const char* action, const std::string* key, const char* reason) const {
    std::string line = "settings store '" + mFile + "': " + action;
    if (key) line += " key '" + *key + "'";
    line += ": ";
    line += reason;
    Log::Warning(line);
}
