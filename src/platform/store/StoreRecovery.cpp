#include "platform/store/StoreRecovery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/store/StoreSchema.h"
#include "platform/store/StoreSql.h"

namespace fs = std::filesystem;
using StoreSql::Statement;

namespace {

// The journals SQLite keeps beside a database, named by appending these to its name; they hold
// committed writes, so they are kept with it. The write-ahead log's index (-shm) is rebuilt
// from the log whenever it is missing, so it is only ever removed.
constexpr const char* kJournals[] = {"-wal", "-journal"};
constexpr const char* kSideFiles[] = {"-wal", "-journal", "-shm"};

// The recovery's own files beside the saved game.
constexpr const char* kBuilding = ".recovering";    // the new file while it is written
constexpr const char* kReady = ".recovered";        // the new file, complete; the old one is kept
constexpr const char* kInspecting = ".inspecting";  // a copy, to read a file with a hot journal

// What reading a damaged file may cost: a longer value stays behind in the kept file, and
// reading stops once this much is held.
constexpr int kMaxValueBytes = 64 << 20;
constexpr size_t kMaxSalvageBytes = size_t{256} << 20;
// Damaged stretches of the table skipped before the rest is given up, and the trial reads that
// finding where each ends may take in all (a header that claims billions of pages makes each
// trial read costly).
constexpr int kMaxSkips = 256;
constexpr int kMaxProbes = 128;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path named = path;
    named += suffix;
    return named;
}

// Whether anything is there under `path`, a dangling link included; in doubt, yes.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// A file's bytes can hold anything: a message keeps to one line of a readable length.
std::string OneLine(std::string_view text) {
    constexpr size_t kMax = 160;
    std::string line;
    for (unsigned char c : text) {
        if (line.size() >= kMax) return line + "...";
        line += c == '\n' ? ' ' : (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    return line;
}

std::string Quoted(std::string_view name) {
    // Appended rather than "'" + ...: g++ 12 warns falsely (-Wrestrict) on that form.
    std::string quoted(1, '\'');
    quoted += OneLine(name);
    quoted += '\'';
    return quoted;
}

// A file system call that failed, in one line: "cannot rename 'x': No such file or directory".
std::string Failed(const char* action, const fs::path& path, int error) {
    return std::string(action) + " '" + path.string() + "': " + std::strerror(error);
}

bool SyncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// New names in a folder last through a power cut only once the folder itself is synced.
void SyncFolder(const fs::path& file) {
    SyncPath(file.parent_path(), O_RDONLY | O_DIRECTORY);
}

void RemoveWithSideFiles(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    for (const char* side : kSideFiles)
        fs::remove(WithSuffix(file, side), ignored);
}

std::string LocalTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
    return text;
}

// A connection that closes itself; a failed open must be closed too.
class Connection {
public:
    Connection(const fs::path& file, int flags) {
        mOpened = sqlite3_open_v2(file.c_str(), &mDb, flags, nullptr);
    }
    ~Connection() { sqlite3_close_v2(mDb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Db() const { return mDb; }
    int Opened() const { return mOpened; }
    std::string Error() const { return sqlite3_errmsg(mDb); }
    bool Exec(const char* sql) { return sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* mDb = nullptr;
    int mOpened = SQLITE_ERROR;
};

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// The schema version in the file's header (a big-endian signed word at byte 60), for a file
// SQLite will not read; 0 when there is no SQLite header.
int HeaderVersion(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[64] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    const uint32_t word =
        uint32_t{header[60]} << 24 | uint32_t{header[61]} << 16 | uint32_t{header[62]} << 8 | header[63];
    return static_cast<int32_t>(word);
}

// Every key that can still be read from a damaged or foreign file's table, gathered in three
// passes that each get past damage the others stop at: the table in order, the table again
// from each row beyond a damaged stretch, and the key index from both ends with a look-up of
// each key it names.
class Salvage {
public:
    Salvage(sqlite3* db, StoreRecovery::Inspection& inspection) : mDb(db), mInspection(inspection) {}

    void Run() {
        // Lets SQLite read a file shorter than its header says and a schema it cannot parse.
        sqlite3_exec(mDb, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        if (!HasReadableTable()) return;
        if (!ScanTable()) SkipDamage();
        ScanIndex();
    }

private:
    // A plain table named prefs with plain key, kind and value columns: a view, a virtual table
    // or computed columns are another program's and are not run.
    bool HasReadableTable() {
        Statement table(mDb, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        if (!table.Ok() || table.Step() != SQLITE_ROW) return false;
        const std::optional<std::string> sql = table.Text(0);
        if (!sql || sql->rfind("CREATE TABLE", 0) != 0) return false;
        Statement columns(mDb, "SELECT name, hidden FROM pragma_table_xinfo('prefs')");
        if (!columns.Ok()) return false;
        int found = 0;
        while (columns.Step() == SQLITE_ROW) {
            const std::optional<std::string> name = columns.Text(0);
            if (name && (*name == "key" || *name == "kind" || *name == "value") &&
                sqlite3_column_int(columns.Get(), 1) == 0)
                ++found;
        }
        return found == 3;
    }

    // Answers whether the whole table was read.
    bool ScanTable() {
        Statement all(mDb, "SELECT key, kind, value FROM prefs");
        if (!all.Ok()) return false;
        int rc;
        while (!mFull && (rc = all.Step()) == SQLITE_ROW)
            Take(all, 0);
        return !mFull && rc == SQLITE_DONE;
    }

    // Reads on from the first row that can be reached after each damaged stretch.
    void SkipDamage() {
        Statement from(mDb, "SELECT rowid, key, kind, value FROM prefs WHERE rowid >= ?1 ORDER BY rowid");
        if (!from.Ok()) return;
        int64_t start = std::numeric_limits<int64_t>::min();
        for (int skips = 0; !mFull && skips <= kMaxSkips; ++skips) {
            sqlite3_bind_int64(from.Get(), 1, start);
            std::optional<int64_t> last;
            int rc = SQLITE_DONE;
            while (!mFull && (rc = from.Step()) == SQLITE_ROW) {
                last = sqlite3_column_int64(from.Get(), 0);
                Take(from, 1);
            }
            from.Reset();
            if (mFull || rc == SQLITE_DONE) return;
            if (last == std::numeric_limits<int64_t>::max()) return;
            const std::optional<int64_t> next = NextReachable(from, last ? *last + 1 : start);
            if (!next) return;
            start = *next;
        }
    }

    // Whether a scan from `rowid` gets past its first step; false once the trial reads are
    // spent.
    bool Reaches(Statement& from, int64_t rowid) {
        if (mProbesLeft <= 0) return false;
        --mProbesLeft;
        sqlite3_bind_int64(from.Get(), 1, rowid);
        const int rc = from.Step();
        from.Reset();
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // The smallest row id above `failed` from which a scan starts, found by doubling the step
    // and then halving the gap: a damaged stretch covers a run of row ids. Row ids are signed,
    // so the arithmetic is done on their unsigned images, where it cannot overflow.
    std::optional<int64_t> NextReachable(Statement& from, int64_t failed) {
        const uint64_t base = static_cast<uint64_t>(failed);
        const uint64_t room = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - base;
        auto at = [base](uint64_t offset) { return static_cast<int64_t>(base + offset); };
        uint64_t bad = 0;
        uint64_t good = 1;
        while (!Reaches(from, at(good))) {
            bad = good;
            if (good > room / 2 || mProbesLeft <= 0) return std::nullopt;
            good *= 2;
        }
        while (good - bad > 1) {
            const uint64_t middle = bad + (good - bad) / 2;
            (Reaches(from, at(middle)) ? good : bad) = middle;
        }
        return at(good);
    }

    void ScanIndex() {
        std::vector<std::pair<std::string, int64_t>> missing;
        const std::string byKey =
            std::string("SELECT key, rowid FROM prefs INDEXED BY ") + StoreSchema::kKeyIndex;
        for (const std::string& sql : {byKey + " ORDER BY key", byKey + " ORDER BY key DESC"}) {
            Statement index(mDb, sql.c_str());
            if (!index.Ok()) return;
            while (!mFull && index.Step() == SQLITE_ROW) {
                if (sqlite3_column_type(index.Get(), 0) != SQLITE_TEXT) continue;
                std::optional<std::string> key = index.Text(0);
                if (!key) continue;
                if (See(*key).second) missing.emplace_back(*key, sqlite3_column_int64(index.Get(), 1));
            }
        }
        Statement at(mDb, "SELECT key, kind, value FROM prefs WHERE rowid = ?1");
        if (!at.Ok()) return;
        for (const auto& [key, rowid] : missing) {
            if (mFull) return;
            sqlite3_bind_int64(at.Get(), 1, rowid);
            if (at.Step() == SQLITE_ROW && at.Text(0) == key) Take(at, 0);
            at.Reset();
        }
    }

    // Counts `key` as seen; answers its entry and whether it was new.
    std::pair<bool*, bool> See(const std::string& key) {
        auto [entry, fresh] = mSeen.try_emplace(key, false);
        if (fresh) {
            ++mInspection.keysFound;
            Spend(key.size() + 64);
        }
        return {&entry->second, fresh};
    }

    void Spend(size_t bytes) {
        mBytes += bytes;
        if (mBytes > kMaxSalvageBytes) mFull = true;
    }

    // Keeps the row at `s` (key, kind and value from column `first` on) when it is whole.
    void Take(const Statement& s, int first) {
        sqlite3_stmt* row = s.Get();
        if (sqlite3_column_type(row, first) != SQLITE_TEXT) return;
        std::optional<std::string> key = s.Text(first);
        if (!key) return;
        bool* taken = See(*key).first;
        if (*taken || mFull) return;
        if (sqlite3_column_type(row, first + 1) != SQLITE_INTEGER) return;
        StoreRecovery::Row kept;
        kept.kind = sqlite3_column_int(row, first + 1);
        const int type = sqlite3_column_type(row, first + 2);
        switch (kept.kind) {
            case StoreSchema::kKindInt:
                if (type != SQLITE_INTEGER) return;
                kept.integer = sqlite3_column_int64(row, first + 2);
                break;
            case StoreSchema::kKindFloat:
                if (type != SQLITE_FLOAT) return;
                kept.real = sqlite3_column_double(row, first + 2);
                break;
            case StoreSchema::kKindString: {
                if (type != SQLITE_TEXT) return;
                std::optional<std::string> text = s.Text(first + 2);
                if (!text) return;
                kept.text = std::move(*text);
                break;
            }
            default:
                return;
        }
        Spend(kept.text.size());
        if (mFull) return;
        kept.key = std::move(*key);
        *taken = true;
        mInspection.rows.push_back(std::move(kept));
    }

    sqlite3* mDb;
    StoreRecovery::Inspection& mInspection;
    std::unordered_map<std::string, bool> mSeen;  // every key seen: whether its value was taken
    size_t mBytes = 0;                            // held so far, against kMaxSalvageBytes
    bool mFull = false;
    int mProbesLeft = kMaxProbes;  // trial reads left for finding the ends of damaged stretches
};

void Damaged(sqlite3* db, StoreRecovery::Inspection& in, std::string_view problem) {
    in.verdict = StoreRecovery::Verdict::DAMAGED;
    in.problem = OneLine(problem);
    Salvage(db, in).Run();
}

// What the file's schema table says: how many entries it has, and why they are not this
// game's (nothing when they are). `rc` answers how reading it went.
struct Schema {
    int entries = 0;
    std::string notOurs;
};

Schema ReadSchema(sqlite3* db, int version, int& rc) {
    Schema found;
    Statement schema(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    rc = schema.Prepared();
    if (!schema.Ok()) return found;
    bool hasTable = false;
    bool hasIndex = false;
    while ((rc = schema.Step()) == SQLITE_ROW) {
        ++found.entries;
        const std::string type = schema.Text(0).value_or("");
        const std::string name = schema.Text(1).value_or("");
        const std::string owner = schema.Text(2).value_or("");
        const std::optional<std::string> sql = schema.Text(3);
        if (type == "table" && name == "prefs" && owner == "prefs" && sql == StoreSchema::kCreateTable)
            hasTable = true;
        else if (type == "index" && name == StoreSchema::kKeyIndex && owner == "prefs" && !sql)
            hasIndex = true;
        else if (found.notOurs.empty())
            found.notOurs = "it holds " + OneLine(type) + " " + Quoted(name) + ", which is not this game's";
    }
    if (rc != SQLITE_DONE) return found;
    rc = SQLITE_OK;
    if (found.notOurs.empty() && (!hasTable || !hasIndex)) found.notOurs = "it has no table of this game's";
    if (found.notOurs.empty() && version != StoreSchema::kVersion)
        found.notOurs = "it has this game's table under schema version " + std::to_string(version);
    return found;
}

// SQLite's quick check: nothing when it finds no fault, else its first finding.
std::string QuickCheck(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.Ok()) return sqlite3_errmsg(db);
    if (check.Step() != SQLITE_ROW) return sqlite3_errmsg(db);
    std::string found = check.Text(0).value_or("");
    if (found == "ok") return "";
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (found.rfind(kHeading, 0) == 0) found.erase(0, kHeading.size());
    return "quick check: " + found;
}

// Reads what the open file `db` (the bytes of `file`) is. Answers false when it cannot be read
// without rolling back a hot journal, which this connection may not do.
bool Examine(sqlite3* db, const fs::path& file, StoreRecovery::Inspection& in) {
    using Verdict = StoreRecovery::Verdict;
    sqlite3_busy_timeout(db, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    // The schema of a file not known to be ours may name functions; none of them may run.
    sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    auto unreadable = [&] {
        in.verdict = Verdict::UNREADABLE;
        in.problem = std::string("cannot read: ") + sqlite3_errmsg(db);
        return sqlite3_extended_errcode(db) != SQLITE_READONLY_ROLLBACK;
    };

    Statement version(db, "PRAGMA user_version");
    int rc = version.Prepared();
    if (version.Ok()) rc = version.Step();
    if (rc == SQLITE_ROW) {
        in.version = sqlite3_column_int(version.Get(), 0);
    } else if (!IsDamage(rc)) {
        return unreadable();
    } else if (const int header = HeaderVersion(file); header > StoreSchema::kVersion) {
        // A file SQLite cannot read may still say in its header that a newer game wrote it.
        in.verdict = Verdict::NEWER;
        in.version = header;
        return true;
    } else {
        Damaged(db, in, sqlite3_errmsg(db));
        return true;
    }
    if (in.version > StoreSchema::kVersion) {
        in.verdict = Verdict::NEWER;
        return true;
    }

    const Schema schema = ReadSchema(db, in.version, rc);
    if (rc != SQLITE_OK && !IsDamage(rc)) return unreadable();
    if (rc != SQLITE_OK) {
        Damaged(db, in, sqlite3_errmsg(db));
    } else if (schema.entries == 0 && in.version == 0) {
        in.verdict = Verdict::EMPTY;  // a new file, perhaps of no bytes
    } else if (!schema.notOurs.empty()) {
        in.verdict = Verdict::FOREIGN;
        in.problem = schema.notOurs;
        Salvage(db, in).Run();
    } else if (const std::string fault = QuickCheck(db); !fault.empty()) {
        Damaged(db, in, fault);
    } else {
        in.verdict = Verdict::SOUND;
    }
    return true;
}

// Opens `file` with `flags` and reads what it is, as Examine; a file that does not open is
// UNREADABLE, its problem beginning with `cannot`.
bool OpenAndExamine(const fs::path& file, int flags, const char* cannot, StoreRecovery::Inspection& in) {
    Connection db(file, flags);
    if (db.Opened() == SQLITE_OK) return Examine(db.Db(), file, in);
    in.verdict = StoreRecovery::Verdict::UNREADABLE;
    in.problem = cannot + db.Error();
    return true;
}

// A file with a hot journal (a writer killed in the middle of a transaction, where the store had
// to do without the write-ahead log) cannot be read until the journal is rolled back, which a
// read-only connection may not do. A copy of both is rolled back and read instead.
StoreRecovery::Inspection ExamineCopy(const fs::path& path) {
    StoreRecovery::Inspection in;
    const fs::path copy = WithSuffix(path, kInspecting);
    RemoveWithSideFiles(copy);
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    if (!ec) fs::copy_file(WithSuffix(path, "-journal"), WithSuffix(copy, "-journal"), ec);
    if (ec) {
        in.verdict = StoreRecovery::Verdict::UNREADABLE;
        in.problem = "has an unfinished write, and no copy could be made to read it: " + ec.message();
    } else {
        OpenAndExamine(copy, SQLITE_OPEN_READWRITE, "cannot read a copy: ", in);
    }
    RemoveWithSideFiles(copy);
    return in;
}

// Gives `from` the further name `to` (a hard link, or a copy where links are not to be had);
// answers 0 or the errno, EEXIST when `to` is taken.
int KeepOne(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    if (Exists(to)) return EEXIST;
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::none, ec)) return ec ? ec.value() : EIO;
    if (!SyncPath(to, O_RDONLY)) return errno ? errno : EIO;
    return 0;
}

bool KeepAside(const fs::path& path, const std::string& word, fs::path* kept, std::string* error) {
    const std::string stamp = LocalTimestamp();
    const char* const parts[] = {"", "-wal", "-journal"};
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string suffix(1, '.');
        suffix += word;
        suffix += '-';
        suffix += stamp;
        if (attempt > 1) {
            suffix += '-';
            suffix += std::to_string(attempt);
        }
        const fs::path name = WithSuffix(path, suffix);
        bool taken = false;
        for (const char* part : parts)
            taken = taken || Exists(WithSuffix(name, part));
        if (taken) continue;

        std::vector<fs::path> made;
        for (const char* part : parts) {
            const fs::path from = WithSuffix(path, part);
            const fs::path to = WithSuffix(name, part);
            if (!Exists(from)) continue;
            // An empty journal holds nothing (a reader that was killed leaves one).
            std::error_code ec;
            if (*part && fs::file_size(from, ec) == 0 && !ec) continue;
            const int result = KeepOne(from, to);
            if (result == 0) {
                made.push_back(to);
                continue;
            }
            std::error_code ignored;
            for (const fs::path& undo : made)
                fs::remove(undo, ignored);
            made.clear();
            if (result == EEXIST) {
                taken = true;
                break;
            }
            *error = "cannot keep '" + from.string() + "' as '" + to.string() + "': " + std::strerror(result);
            return false;
        }
        if (taken) continue;
        if (made.empty()) {
            *error = "found nothing to keep";
            return false;
        }
        SyncFolder(path);
        *kept = made.front();
        return true;
    }
    *error = "no free name to keep it under";
    return false;
}

bool WriteStore(const fs::path& file, const std::vector<StoreRecovery::Row>& rows, std::string* error) {
    Connection db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    auto fail = [&](const char* what) {
        *error = "cannot write the new file '" + file.string() + "': " + what + ": " + db.Error();
        return false;
    };
    if (db.Opened() != SQLITE_OK) return fail("cannot open");
    const std::string create =
        "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN;" + StoreSchema::CreateSql();
    if (!db.Exec(create.c_str())) return fail("cannot create the table");
    Statement insert(db.Db(), "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    if (!insert.Ok()) return fail("cannot prepare");
    for (const StoreRecovery::Row& row : rows) {
        sqlite3_stmt* s = insert.Get();
        StoreSql::BindText(s, 1, row.key);
        sqlite3_bind_int(s, 2, row.kind);
        if (row.kind == StoreSchema::kKindInt)
            sqlite3_bind_int64(s, 3, row.integer);
        else if (row.kind == StoreSchema::kKindFloat)
            sqlite3_bind_double(s, 3, row.real);
        else
            StoreSql::BindText(s, 3, row.text);
        const int rc = insert.Step();
        insert.Reset();
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) return fail("cannot write a key");
    }
    if (!db.Exec("COMMIT")) return fail("cannot commit");
    return true;
}

// The last steps of a recovery whose new file is ready and whose old file is kept: the old
// journals go (they belong to the kept file now) and the new file takes the saved game's name.
bool PutReadyInPlace(const fs::path& path, std::string* error) {
    for (const char* side : kSideFiles) {
        const fs::path journal = WithSuffix(path, side);
        if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
            *error = Failed("cannot remove", journal, errno);
            return false;
        }
    }
    const fs::path ready = WithSuffix(path, kReady);
    if (::rename(ready.c_str(), path.c_str()) != 0) {
        *error = Failed("cannot rename", ready, errno);
        return false;
    }
    SyncFolder(path);
    return true;
}

}  // namespace

StoreRecovery::Inspection StoreRecovery::Inspect(const fs::path& path) {
    Inspection in;
    if (!Exists(path)) {
        // Journals without their database hold writes that would be lost, or applied to the
        // new file; they are kept aside like a damaged file.
        for (const char* journal : kJournals)
            if (Exists(WithSuffix(path, journal))) {
                in.verdict = Verdict::DAMAGED;
                in.problem = std::string("its journal '") + journal + "' was there without the file";
                return in;
            }
        return in;
    }
    // Reading a file in write-ahead log mode makes an empty log and its index beside it; those
    // are this reader's own and go again, so that only what was there is kept.
    bool hadSideFile[std::size(kSideFiles)];
    for (size_t i = 0; i < std::size(kSideFiles); ++i)
        hadSideFile[i] = Exists(WithSuffix(path, kSideFiles[i]));
    const bool readable = OpenAndExamine(path, SQLITE_OPEN_READONLY, "cannot open: ", in);
    for (size_t i = 0; i < std::size(kSideFiles); ++i) {
        const fs::path side = WithSuffix(path, kSideFiles[i]);
        std::error_code ec;
        if (!hadSideFile[i] && fs::file_size(side, ec) == 0 && !ec) fs::remove(side, ec);
    }
    if (!readable) return ExamineCopy(path);
    return in;
}

void StoreRecovery::FinishInterrupted(const fs::path& path) {
    if (Exists(WithSuffix(path, kReady))) {
        std::string ignored;
        PutReadyInPlace(path, &ignored);
    }
    RemoveWithSideFiles(WithSuffix(path, kBuilding));
    RemoveWithSideFiles(WithSuffix(path, kReady));
    RemoveWithSideFiles(WithSuffix(path, kInspecting));
}

bool StoreRecovery::Replace(const fs::path& path, const std::string& word, const std::vector<Row>& rows,
                            fs::path* kept, std::string* error) {
    if (!KeepAside(path, word, kept, error)) return false;
    const fs::path building = WithSuffix(path, kBuilding);
    RemoveWithSideFiles(building);
    if (!WriteStore(building, rows, error)) {
        RemoveWithSideFiles(building);
        return false;
    }
    const fs::path ready = WithSuffix(path, kReady);
    if (::rename(building.c_str(), ready.c_str()) != 0) {
        *error = Failed("cannot rename", building, errno);
        RemoveWithSideFiles(building);
        return false;
    }
    return PutReadyInPlace(path, error);
}
