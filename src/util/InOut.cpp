/*
 * Lists files by wildcard and reshapes paths as plain text. GetAllFiles turns the folder's
 * backslashes into slashes, then Collect walks the tree, tests each bare file name with Matches
 * and appends to one list shared by the whole recursion. GetFolders and the slash converters work
 * on the text alone and never touch the disk.
 */
#include "util/InOut.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace HelperClasses::InOut {

namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::vector<std::string> Replaced(const std::vector<std::string>& texts, char from, char to) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const std::string& t : texts)
        out.push_back(Replaced(t, from, to));
    return out;
}

// "*" matches any run, "?" any one character. "*.*" matches every name, as it does on the
// systems these patterns were first written for.
bool Matches(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    size_t n = 0, p = 0;
    // The last star seen and the end of the run it covers so far. On a mismatch that run grows by
    // one character and matching resumes just after the star. With "a.b.png" against "*.png", "b"
    // fails against "p", so the run grows to "a." and then "a.b", after which ".png" fits.
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which also match an empty run, may be left: "ab" passes
    // "ab*" but not "ab?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void Collect(const fs::path& folder, const std::string& pattern, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<fs::path> subFolders;
    std::vector<std::string> files;
    // Opening and advancing report through ec instead of throwing. An unreadable folder therefore
    // ends only its own loop, and the walk goes on with its siblings.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Linked folders are not followed: a link back up the tree would never end.
        std::error_code entryError;  // an unreadable entry (a broken link) is skipped, not the rest
        if (fs::is_directory(it->symlink_status(entryError))) {
            subFolders.push_back(it->path());
        } else if (it->is_regular_file(entryError) && Matches(it->path().filename().string(), pattern)) {
            // Links to regular files get here too, because is_regular_file looks at the link's
            // target.
            files.push_back(it->path().string());
        }
    }
    for (const fs::path& sub : subFolders)
        Collect(sub, pattern, out);
    out.insert(out.end(), files.begin(), files.end());
}

}  // namespace

std::vector<std::string> GetAllFiles(const std::string& folder, const std::string& searchPattern) {
    std::vector<std::string> out;
    Collect(fs::path(Replaced(folder, '\\', '/')), searchPattern, out);
    return out;
}

std::vector<std::string> GetFolders(const std::vector<std::string>& files) {
    std::vector<std::string> folders;
    for (const std::string& file : files) {
        const std::string path = Replaced(file, '\\', '/');
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) continue;
        std::string folder = path.substr(0, slash);
        // Doubled slashes leave one behind: "a//b.png" is cut to "a/" and trimmed to "a", the same
        // folder as that of "a/c.png".
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // A file at the root lies in "/", not in no folder.
        folders.push_back(folder.empty() ? std::string("/") : folder);
    }
    std::sort(folders.begin(), folders.end());
    // unique drops only neighbouring equals, so it depends on the sort before it.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::vector<std::string> ConvertSlashToBackslash(const std::vector<std::string>& files) {
    return Replaced(files, '/', '\\');
}

std::vector<std::string> ConvertBackslashToSlash(const std::vector<std::string>& files) {
    return Replaced(files, '\\', '/');
}

bool FlushSystemDrive() {
    return true;
}
bool FlushDrive(const std::string& /*drive*/) {
    return true;
}
bool Flush(const std::string& /*file*/) {
    return true;
}
bool FlushFile(const std::string& /*file*/) {
    return true;
}
bool EnableWriteCache(const std::string& /*drive*/, bool /*enableFlag*/) {
    return true;
}

}  // namespace HelperClasses::InOut
