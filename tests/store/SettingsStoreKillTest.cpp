// A writer process is killed with SIGKILL at moments chosen by a fixed seed, again and again, on
// the same file. After each kill the file must open, pass SQLite's integrity check, and every key
// must hold exactly a value that the writer wrote at some iteration: never a torn or mixed one,
// never an older one than before the kill, and never one older than a write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "store/KillIterations.h"
#include "store/StoreFiles.h"
#include "support/TempFolder.h"

namespace {

using namespace storekill;

constexpr int kExitOpenFailed = 10;
constexpr int kExitWriteFailed = 11;
constexpr int kExitNeverKilled = 12;

// Writes from iteration `first` on until killed; one byte on `ready` says the first write returned.
[[noreturn]] void RunWriter(const std::string& file, int64_t first, int ready) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that failed half-way
    std::string error;
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(file, &error);
    if (!store) _exit(kExitOpenFailed);
    for (int64_t i = first; i < first + 10'000'000; ++i) {
        if (!WriteIteration(*store, i)) _exit(kExitWriteFailed);
        if (i == first && write(ready, "w", 1) != 1) _exit(kExitWriteFailed);
    }
    _exit(kExitNeverKilled);
}

TEST(SettingsStoreKillTest, EveryKeyKeepsAWholeValueWhenTheWriterIsKilled) {
    TempFolder folder("store");
    const std::string file = folder.File(SettingsStore::kFileName);
    std::vector<int64_t> held(kKeys);
    {
        std::string error;
        auto store = SettingsStore::Open(file, &error);
        ASSERT_TRUE(store) << error;
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_TRUE(WriteIteration(*store, k));
            held[k] = k;
        }
    }  // closed before forking: an SQLite connection must not cross a fork

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 60'000);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const int64_t first = *std::max_element(held.begin(), held.end()) + 1;
        // Every fourth kill comes within 2 ms of the start, most often while the file is opening.
        const bool afterFirstWrite = round % 4 != 3;
        const int delay = afterFirstWrite ? delayMicroseconds(random) : delayMicroseconds(random) % 2000;

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(pipeFds[0]);
            RunWriter(file, first, pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        bool firstWriteReturned = afterFirstWrite && read(pipeFds[0], &byte, 1) == 1;
        if (afterFirstWrite) {
            EXPECT_TRUE(firstWriteReturned) << "the writer ended before its first write";
        }
        usleep(static_cast<useconds_t>(delay));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        close(pipeFds[0]);  // only now: the writer's byte on a closed pipe would end it with SIGPIPE
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself: "
            << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                    : "exit code " + std::to_string(WEXITSTATUS(status)));

        std::string error;
        auto store = SettingsStore::Open(file, &error);
        ASSERT_TRUE(store) << "the file no longer opens: " << error;
        std::string problem;
        ASSERT_TRUE(store->CheckIntegrity(&problem)) << problem;
        for (int k = 0; k < kKeys; ++k) {
            int64_t now = IterationHeld(*store, k);
            ASSERT_GE(now, 0) << KeyOf(k) << " holds a value the writer never wrote";
            EXPECT_GE(now, held[k]) << KeyOf(k) << " went back to an older value";
            held[k] = now;
        }
        if (firstWriteReturned) {
            EXPECT_GE(held[first % kKeys], first) << "a write that had returned was lost to the kill";
        }
    }
}

// The recovery of a damaged file killed at any moment: the next start finishes it or begins it
// again, every copy kept is the damaged file exactly, and the keys come out as from a recovery
// that ran through.
TEST(SettingsStoreKillTest, ARecoveryKilledHalfWayIsFinishedByTheNextStart) {
    TempFolder folder;
    const std::string reference = folder.File("reference.sqlite3");
    const std::vector<SavedKey> keys = ManyKeys(300);
    std::string damaged;
    {
        std::string error;
        auto store = SettingsStore::Open(reference, &error);
        ASSERT_TRUE(store) << error;
        for (const SavedKey& key : keys)
            ASSERT_TRUE(Write(*store, key));
    }
    damaged = ReadBytes(reference);
    for (size_t i = damaged.size() / 3; i < damaged.size() / 2; ++i)
        damaged[i] = static_cast<char>(i * 7919 >> 3);

    // A recovery that runs through: what every killed one must come to, and how long it takes.
    WriteBytes(reference, damaged);
    std::vector<bool> recovered;
    const auto started = std::chrono::steady_clock::now();
    {
        auto store = SettingsStore::Open(reference, nullptr);
        ASSERT_TRUE(store && store->Recovered());
        for (const SavedKey& key : keys)
            recovered.push_back(Holds(*store, key));
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_GT(std::count(recovered.begin(), recovered.end(), true), 0);

    std::mt19937 random(20241224);
    std::uniform_int_distribution<int64_t> delay(0, took.count() * 5 / 4);
    const std::filesystem::path round = folder.Path() / "round";
    for (int attempt = 0; attempt < 24; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        std::filesystem::remove_all(round);
        std::filesystem::create_directory(round);
        const std::string file = (round / SettingsStore::kFileName).string();
        WriteBytes(file, damaged);

        pid_t opener = fork();
        ASSERT_GE(opener, 0);
        if (opener == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto store = SettingsStore::Open(file, nullptr);
            pause();
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(opener, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(opener, &status, 0), opener);

        std::string error;
        auto store = SettingsStore::Open(file, &error);
        ASSERT_TRUE(store) << error;
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(Holds(*store, keys[i]), recovered[i]) << keys[i].key;
        for (const std::string& name : BesideTheStore(round)) {
            ASSERT_EQ(name.rfind("settings.sqlite3.damaged-", 0), 0u) << name << " was left behind";
            ASSERT_TRUE(name.size() < 4 || name.substr(name.size() - 4) != "-wal") << name;
            EXPECT_TRUE(ReadBytes((round / name).string()) == damaged) << name << " is not the damaged file";
        }
    }
}

}  // namespace
