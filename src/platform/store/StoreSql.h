#pragma once
// The SQLite pieces that the store and the recovery of damaged files both use.
#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>

namespace StoreSql {

// Texts are bound with their length, so a text is every byte of the string, NULs included.
inline int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The column as bytes, NULs included, or none when it is NULL. The text is asked for before its
// length: the length is of the text as converted.
inline std::optional<std::string> ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    if (!text || bytes < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// A statement of its own, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        mPrepared = sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr);
    }
    ~Statement() { sqlite3_finalize(mStatement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return mPrepared == SQLITE_OK && mStatement; }
    int Prepared() const { return mPrepared; }
    sqlite3_stmt* Get() const { return mStatement; }
    int Step() { return sqlite3_step(mStatement); }
    void Reset() { sqlite3_reset(mStatement); }
    std::optional<std::string> Text(int column) const { return ColumnText(mStatement, column); }

private:
    sqlite3_stmt* mStatement = nullptr;
    int mPrepared = SQLITE_ERROR;
};

}  // namespace StoreSql
