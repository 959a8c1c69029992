#pragma once
// What the settings store does with a file it cannot use as it is: a damaged saved game, another
// program's database, or what a recovery that was killed half-way left behind. Used by
// SettingsStore::Open only.
//
// The file found is never written to. It is read through a read-only connection, kept under a
// new name together with its journals (hard links, or copies where the file system has none),
// and a fresh file holding every key that could still be read is built beside it and renamed
// into its place. Whichever step a kill interrupts, the next start either finishes the
// recovery or begins it again; the kept file is complete before anything is removed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class StoreRecovery {
public:
    // One key read back whole from a file, with a value of the kind it names.
    struct Row {
        std::string key;
        int kind = 0;  // as stored, StoreSchema::kKind...
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
    };

    enum class Verdict {
        MISSING,     // no file yet: the store creates it
        EMPTY,       // an SQLite file without tables (a file of no bytes, say): the store takes it
        SOUND,       // this game's file, and SQLite's quick check finds no fault in it
        DAMAGED,     // unreadable as a database, or with faults: kept aside, its keys recovered
        FOREIGN,     // a database, but not this game's: kept aside
        NEWER,       // a newer game's file: refused and left as it is
        UNREADABLE,  // cannot be read at all (no permission, an I/O error): refused
    };

    struct Inspection {
        Verdict verdict = Verdict::MISSING;
        std::string problem;    // one line: what is wrong with the file, for the player
        int version = 0;        // its schema version, where it could be read
        std::vector<Row> rows;  // DAMAGED and FOREIGN: every key that could be read whole
        size_t keysFound = 0;   // DAMAGED and FOREIGN: the keys seen, whole or not
    };

    // Finds out what `path` is without writing to it or to its journals.
    static Inspection Inspect(const std::filesystem::path& path);

    // Completes a recovery killed after its new file was ready, or removes the unfinished new
    // file of one killed before that. Runs before Inspect.
    static void FinishInterrupted(const std::filesystem::path& path);

    // Keeps `path` and its journals as `path` + "." + `word` + "-<local date and time>" and puts a
    // fresh store holding `rows` in their place. `kept` is the first name kept (the file, or its
    // journal where only that was there). On failure nothing of the old file is lost and
    // `error` says what went wrong.
    static bool Replace(const std::filesystem::path& path, const std::string& word,
                        const std::vector<Row>& rows, std::filesystem::path* kept, std::string* error);
};
