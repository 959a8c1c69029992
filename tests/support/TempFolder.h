#pragma once
// A folder of the test's own under the system's temporary folder ($TMPDIR, else /tmp). Its name
// is made unique when it is created, so tests of different users, two runs side by side and
// a run after a crashed one never meet; it goes with all it holds when the object goes.
#include <filesystem>
#include <string>

class TempFolder {
public:
    // `label` shows in the folder's name (roulette-<label>-XXXXXX), to tell whose it is.
    explicit TempFolder(const std::string& label = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // `name` inside the folder (it may name sub-folders), as path text.
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};
