/*
 * Keeps preferences by key either in the settings store or, once a file path is set, in a map in
 * memory backed by a JSON file. Loading reads the file into a text, runs it through an
 * event-driven parser into a list of entries and only then replaces the map. Saving copies the map
 * into a list, turns it into text and replaces the file. The path is tested at each typed call, so
 * values set in the store before DestFile are not carried over into the map. Path, map and last
 * load problem are static and have no lock.
 */
#include "settings/CustomPlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/store/PlayerPrefs.h"
#include "settings/detail/Utf16.h"
#include "util/DebugScript.h"

namespace {

using Item = CustomPlayerPrefs::PlayerPrefsItem;
using Json = nlohmann::json;

// Used to recognise the member and to word problems; ToJson writes the same name inside a literal,
// so both must change together.
const char* const kArrayName = "mPlayerPrefsArray";

// Reads the file's record as the parser hands it over, token by token: only the record is kept,
// anything else is looked at once and dropped, and the first fault ends the parse.
class RecordReader : public nlohmann::json_sax<Json> {
public:
    std::vector<Item> items;
    // Tells an empty array, which is a valid record, from a file without the member, which
    // FromJson refuses.
    bool sawArray = false;
    std::string problem;

    bool null() override { return Scalar("null"); }
    bool boolean(bool) override { return Scalar("a boolean"); }
    // The parser hands negative integers over here and the others to number_unsigned. The range is
    // tested on the wide value because the cast would cut it: -2147483649 is passed on as not
    // fitting.
    bool number_integer(number_integer_t value) override {
        return Number(static_cast<double>(value), value >= INT32_MIN && value <= INT32_MAX,
                      static_cast<int32_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Number(static_cast<double>(value), value <= INT32_MAX, static_cast<int32_t>(value));
    }
    // Reads the digits again straight into a float, so that the value is not rounded twice, first
    // to double and then to float. For any other known field a number with a fraction or exponent
    // is a fault, so 5.0 is refused for mInt.
    bool number_float(number_float_t value, const string_t& text) override {
        if (!Arrives()) return true;
        if (mDepth != 3 || mField != "mFloat") return Scalar("a number that is no integer");
        float single = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), single);
        // from_chars reports too large and too small alike, and the parser's double tells them
        // apart: 1e-50 becomes 0, 1e39 is refused.
        if (ec == std::errc::result_out_of_range && std::isfinite(value) && std::fabs(value) < 1)
            single = static_cast<float>(value);  // below the smallest float: its nearest
        else if (ec != std::errc() || end != text.data() + text.size())
            return Fail(Where() + ": " + text + " is out of the range of a float");
        mItem.mFloat = single;
        return true;
    }
    bool string(string_t& value) override {
        if (!Arrives()) return true;
        if (mDepth == 3 && mField == "mKey") {
            mItem.mKey = std::move(value);
            // The flag, not the text, is tested when the entry closes, so an empty string is
            // accepted as a key.
            mHaveKey = true;
            return true;
        }
        if (mDepth == 3 && mField == "mString") {
            mItem.mString = std::move(value);
            return true;
        }
        return Scalar("a string");
    }
    bool binary(binary_t&) override { return Scalar("binary"); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    // At depth 3 with nothing being skipped, the object that closes is an entry. It is checked
    // only here because its members may come in any order.
    bool end_object() override {
        if (mSkipFrom == 0 && mDepth == 3) {
            if (!mHaveKey) return Fail(Entry() + ": no mKey");
            items.push_back(std::move(mItem));
            ++mEntry;
        }
        return Close();
    }
    bool end_array() override { return Close(); }
    // Names inside a skipped part are ignored, so an mKey nested in an unknown member cannot
    // change which field the reader believes it is in.
    bool key(string_t& name) override {
        if (mSkipFrom != 0) return true;
        if (mDepth == 1) mTopKey = name;
        if (mDepth == 3) mField = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        if (const size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != what.npos)
            what.erase(0, end + 2);
        for (char& c : what)
            if (c == '\n' || c == '\r') c = ' ';
        return Fail("no JSON: " + what);
    }

private:
    // Depth 1 is inside the top object, 2 inside the entries array, 3 inside an entry; the
    // handlers rely on these numbers to know what a value belongs to.
    size_t mDepth = 0;     // maps and lists open
    size_t mSkipFrom = 0;  // the depth of the map or list of no interest being passed over, or 0
    size_t mEntry = 0;
    std::string mTopKey;
    std::string mField;
    Item mItem;
    bool mHaveKey = false;

    // Returns false so that a handler can pass it straight on to the parser, which stops at that.
    bool Fail(std::string text) {
        if (problem.empty()) problem = std::move(text);
        return false;
    }
    std::string Entry() const { return std::string(kArrayName) + "[" + std::to_string(mEntry) + "]"; }
    std::string Where() const { return Entry() + "." + mField; }
    // Whether the value that arrives is to be looked at (not inside something passed over).
    bool Arrives() const { return mSkipFrom == 0; }
    bool InArrayMember() const { return mDepth == 1 && mTopKey == kArrayName; }
    bool KnownField() const {
        return mField == "mKey" || mField == "mString" || mField == "mFloat" || mField == "mInt";
    }

    // A value of a kind no member of the record takes there: a fault where the record has a
    // member, nothing where it has none.
    bool Scalar(const char* kind) {
        if (!Arrives()) return true;
        if (mDepth == 0) return Fail(std::string("the file holds ") + kind + ", not a JSON object");
        if (InArrayMember()) return Fail(std::string(kArrayName) + ": " + kind + ", not an array");
        if (mDepth == 2) return Fail(Entry() + ": " + kind + ", not an object");
        if (mDepth == 3 && KnownField()) return Fail(Where() + ": " + kind + " of the wrong kind");
        // What is left is a member with an unknown name, in the top object or in an entry, and it
        // is dropped.
        return true;
    }

    // Serves both integer handlers. A whole number is valid for mFloat too, which is needed
    // because ToJson writes 0.0f as 0. For mInt the caller has already tested the range.
    bool Number(double value, bool fitsInt, int32_t asInt) {
        if (!Arrives()) return true;
        if (mDepth == 3 && mField == "mInt") {
            if (!fitsInt)
                return Fail(Where() + ": " + Json(value).dump() + " is not a signed 32-bit integer");
            mItem.mInt = asInt;
            return true;
        }
        if (mDepth == 3 && mField == "mFloat") {
            mItem.mFloat = static_cast<float>(value);
            return true;
        }
        return Scalar("a number");
    }

    bool Open(bool object) {
        // Tested before the skip test, so parts that are passed over count as well: level 512
        // opens, level 513 fails.
        if (mDepth + 1 > CustomPlayerPrefs::kMaxDepth)
            return Fail("nested deeper than " + std::to_string(CustomPlayerPrefs::kMaxDepth) + " levels");
        ++mDepth;
        if (mSkipFrom != 0) return true;
        const size_t at = mDepth - 1;  // where the map or list stands
        if (at == 0 && !object) return Fail("the file holds an array, not a JSON object");
        if (at == 1 && mTopKey == kArrayName) {
            if (object) return Fail(std::string(kArrayName) + ": an object, not an array");
            items.clear();  // a repeated member replaces the first
            sawArray = true;
            mEntry = 0;
            return true;
        }
        if (at == 2) {
            if (!object) return Fail(Entry() + ": an array, not an object");
            // Starts each entry from defaults; otherwise a member missing in this entry would keep
            // what the one before it left there.
            mItem = Item{};
            mHaveKey = false;
            mField.clear();
            return true;
        }
        if (at == 3 && KnownField())
            return Fail(Where() + ": " + (object ? "an object" : "an array") + " of the wrong kind");
        // The map or list of an unknown member is skipped from here on. For "extra":{"mKey":1} in
        // the top object mSkipFrom becomes 2, and the values inside are ignored until depth 2
        // closes. The top object itself must not be skipped.
        if (at != 0) mSkipFrom = mDepth;
        return true;
    }

    bool Close() {
        // Compared before the depth goes down: only the map or list that began the skip ends it,
        // as those nested in it close at a greater depth.
        if (mSkipFrom == mDepth) mSkipFrom = 0;
        --mDepth;
        return true;
    }
};

// Appends the text as a quoted JSON string: quotes, backslashes and control characters are
// escaped, other characters go out as plain UTF-8 bytes.
void AppendString(std::string& out, const std::string& text) {
    // Bytes that are no UTF-8 become U+FFFD, so the file is always valid text.
    const std::string valid = settings::detail::Utf16ToUtf8(settings::detail::Utf8ToUtf16(text));
    out.push_back('"');
    for (const char c : valid) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* const kHex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(kHex[(c >> 4) & 0xF]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

std::string Quoted(const std::string& path) {
    return "preferences file '" + path + "'";
}

// The whole file as text, or false and why; never more than the limit, never a special file.
bool ReadFile(const std::string& path, std::string& text, std::string& problem) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        problem = "no such file";
        return false;
    }
    // Opening a pipe could block and a device might never end, so only regular files go on. The
    // status call follows symbolic links, so a link to a regular file is accepted.
    if (!std::filesystem::is_regular_file(status)) {
        problem = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    // The last read usually comes up short and sets the fail state, yet gcount still tells how
    // many bytes arrived, so they are appended before the state is tested again. Testing the size
    // after each block keeps the text at most one block over the limit.
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > CustomPlayerPrefs::kMaxFileBytes) {
            problem = "larger than " + std::to_string(CustomPlayerPrefs::kMaxFileBytes >> 20) + " MiB";
            return false;
        }
    }
    // Only bad() means a read error here; reaching the end of the file sets the eof and fail bits
    // as well.
    if (in.bad()) {
        problem = "cannot read it";
        return false;
    }
    return true;
}

// `text` into `path` through a temporary file of the same folder that is flushed to the disk and
// renamed over it: the file is the old one or the new one, never a part of either.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& problem) {
    const std::filesystem::path dest(path);
    std::filesystem::path folder = dest.parent_path();
    // A bare name such as prefs.json has no parent path and means the current folder.
    if (folder.empty()) folder = ".";
    // The temporary file must share the folder because a rename cannot cross file systems. For
    // a/prefs.json the pattern is a/.prefs.json.tmp-XXXXXX, and mkstemp writes the final name into
    // this string in place of the six X.
    std::string temporary = (folder / ("." + dest.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        problem = "cannot make a temporary file in '" + folder.string() + "': " + std::strerror(errno);
        return false;
    }
    // The message is built before the unlink, which may itself change errno.
    auto failed = [&](const std::string& what) {
        problem = what + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    size_t done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return failed("cannot write '" + temporary + "'");
        }
        done += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);
    // Flushed before the rename: otherwise a crash could leave the new name on a file whose
    // contents never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return failed("cannot flush '" + temporary + "'");
    }
    // Closing can still report a delayed write error, so it is checked while the old file is in
    // place.
    if (::close(fd) != 0) return failed("cannot close '" + temporary + "'");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failed("cannot rename it over the file");
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure from here on is not reported, since the new file already stands under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

// The path stays set even if the load fails. With a file that does not exist yet, the entries
// already in memory go on serving the calls, and the next Save creates the file from them.
void CustomPlayerPrefs::DestFile(const std::string& path) {
    msDestFile = path;
    if (!msDestFile.empty()) Load();
}

int32_t CustomPlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    if (msDestFile.empty()) {
        const int64_t value = PlayerPrefs::GetInt(key, defaultValue);
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : defaultValue;
    }
    // The default is only for a key without an entry. After SetString("a", "x"), GetInt("a", 7)
    // answers 0, the entry's untouched integer; the float and string getters work the same way.
    const auto it = msPlayerPrefsDict.find(key);
    return it == msPlayerPrefsDict.end() ? defaultValue : it->second.mInt;
}

float CustomPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    if (msDestFile.empty()) return PlayerPrefs::GetFloat(key, defaultValue);
    const auto it = msPlayerPrefsDict.find(key);
    return it == msPlayerPrefsDict.end() ? defaultValue : it->second.mFloat;
}

std::string CustomPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    if (msDestFile.empty()) return PlayerPrefs::GetString(key, defaultValue);
    const auto it = msPlayerPrefsDict.find(key);
    return it == msPlayerPrefsDict.end() ? defaultValue : it->second.mString;
}

void CustomPlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (msDestFile.empty()) {
        PlayerPrefs::SetInt(key, value);
        return;
    }
    // try_emplace leaves an existing entry alone, so only the integer changes and the key's string
    // and float survive; a new entry starts with "" and 0 for them.
    auto [it, added] = msPlayerPrefsDict.try_emplace(key, Item{key, "", 0, 0});
    it->second.mInt = value;
}

void CustomPlayerPrefs::SetFloat(const std::string& key, float value) {
    if (msDestFile.empty()) {
        PlayerPrefs::SetFloat(key, value);
        return;
    }
    auto [it, added] = msPlayerPrefsDict.try_emplace(key, Item{key, "", 0, 0});
    it->second.mFloat = value;
}

void CustomPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (msDestFile.empty()) {
        PlayerPrefs::SetString(key, value);
        return;
    }
    auto [it, added] = msPlayerPrefsDict.try_emplace(key, Item{key, "", 0, 0});
    it->second.mString = value;
}

bool CustomPlayerPrefs::HasKey(const std::string& key) {
    if (msDestFile.empty()) return PlayerPrefs::HasKey(key);
    return msPlayerPrefsDict.count(key) != 0;
}

void CustomPlayerPrefs::DeleteKey(const std::string& key) {
    if (msDestFile.empty()) {
        PlayerPrefs::DeleteKey(key);
        return;
    }
    // Removes the whole entry, so the key's integer, float and string go together.
    msPlayerPrefsDict.erase(key);
}

void CustomPlayerPrefs::DeleteAll() {
    if (msDestFile.empty()) {
        PlayerPrefs::DeleteAll();
        return;
    }
    msPlayerPrefsDict.clear();
}

bool CustomPlayerPrefs::Save(bool flushFlag) {
    if (flushFlag) Flush();
    if (msDestFile.empty()) return PlayerPrefs::Save();
    return SaveToFile();
}

// Also fails when no file is set, as the empty path names no file.
bool CustomPlayerPrefs::Load() {
    std::string text, problem;
    PlayerPrefsArray record;
    if (!ReadFile(msDestFile, text, problem) || !FromJson(text, record, problem)) {
        msLoadProblem = Quoted(msDestFile) + ": " + problem;
        return false;
    }
    // Filled apart from the live map, which is replaced only after everything has been read.
    std::map<std::string, PlayerPrefsItem> dict;
    for (PlayerPrefsItem& item : record.mPlayerPrefsArray) {
        // The key needs a string of its own because the item, mKey included, is moved into the map
        // by the same call.
        std::string key = item.mKey;
        dict.insert_or_assign(std::move(key), std::move(item));
    }
    msPlayerPrefsDict = std::move(dict);
    msLoadProblem.clear();
    return true;
}

bool CustomPlayerPrefs::SaveToFile() {
    PlayerPrefsArray record;
    record.mPlayerPrefsArray.reserve(msPlayerPrefsDict.size());
    // The map is ordered by key, so the same entries always give the same text, whatever order
    // they were set in.
    for (const auto& [key, item] : msPlayerPrefsDict)
        record.mPlayerPrefsArray.push_back(item);
    std::string problem;
    for (const PlayerPrefsItem& item : record.mPlayerPrefsArray) {
        // One infinite or NaN float refuses the whole save before the file is touched, rather than
        // letting ToJson write 0 in its place.
        if (!std::isfinite(item.mFloat)) {
            problem = "key '" + item.mKey + "' holds a float that JSON cannot hold";
            break;
        }
    }
    if (problem.empty() && !msDestFile.empty() && WriteFileAtomically(msDestFile, ToJson(record), problem))
        return true;
    // A failed write has given its reason, so an empty problem here can only mean an empty path.
    // Save does not lead to that; a direct call can.
    if (problem.empty()) problem = "no file set";
    DebugScript::LogError("Save PlayerPrefs failed!", Quoted(msDestFile) + ": " + problem);
    return false;
}

std::string CustomPlayerPrefs::ToJson(const PlayerPrefsArray& record) {
    std::string out = "{\"mPlayerPrefsArray\":[";
    bool first = true;
    for (const PlayerPrefsItem& item : record.mPlayerPrefsArray) {
        if (!first) out.push_back(',');
        first = false;
        out += "{\"mKey\":";
        AppendString(out, item.mKey);
        out += ",\"mString\":";
        AppendString(out, item.mString);
        out += ",\"mFloat\":";
        // The shortest digits that read back as the same float; a value JSON cannot hold is 0.
        char digits[64];
        const float value = std::isfinite(item.mFloat) ? item.mFloat : 0.0f;
        // to_chars ignores the locale, so the decimal sign is always a point, and it adds no
        // terminating zero, hence the append up to result.ptr. 0.1f is written as 0.1.
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, result.ptr);
        out += ",\"mInt\":";
        out += std::to_string(item.mInt);
        out.push_back('}');
    }
    out += "]}";
    return out;
}

bool CustomPlayerPrefs::FromJson(const std::string& text, PlayerPrefsArray& record, std::string& problem) {
    RecordReader reader;
    // The last argument makes the parse strict: anything but whitespace after the top object is a
    // fault.
    const bool parsed = Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed || !reader.problem.empty()) {
        problem = reader.problem.empty() ? "no JSON" : reader.problem;
        return false;
    }
    // An object such as {} parses without a fault but holds no record.
    if (!reader.sawArray) {
        problem = std::string("no ") + kArrayName;
        return false;
    }
    // The caller's record is changed only here, after the last check.
    record.mPlayerPrefsArray = std::move(reader.items);
    return true;
}
