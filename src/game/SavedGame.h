#pragma once
// The saved game: the credits and the history of winning numbers between runs, and the bet of a
// spin that a kill interrupted.
//
// The round controller saves through these statics at the two moments a round changes money:
//
//   SavedGame::SaveBeforeSpin(credits - bet, history, bet);   // bets closed, the ball launched
//   SavedGame::SaveSettled(creditsWithWinnings, history);     // the number is known and paid
//
// Each save is one transaction of the settings store, so the store always holds either the credits
// less the bet with the bet pending, or the settled credits with none pending; Restore gives a
// pending bet back. A kill at any moment never loses or makes money. The statics act on the store
// handed to PlayerPrefs (see src/platform/store); with none, saves are dropped and Restore answers a
// new game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/AFieldScript.h"

class SavedGame {
public:
    using FieldType = AFieldScript::FieldType;

    // The most numbers the history keeps, newest first.
    static constexpr size_t kMaxHistory = 370;
    // A history text longer than this is refused unread.
    static constexpr size_t kMaxHistoryText = 64 * 1024;

    // The keys: the game's name and "_Credits" (an integer), "_Statistics" (the history as a JSON
    // array, "[17,0,32]") and "_PendingBet" (an integer, present only while a spin runs).
    static const std::string& CreditsKey();
    static const std::string& HistoryKey();
    static const std::string& PendingBetKey();

    struct Restored {
        int64_t credits = 0;
        std::vector<FieldType> history;  // newest first
        int64_t betGivenBack = 0;        // the bet of an unfinished spin, now in credits; 0 if none
    };
    // The game as saved: the credits (Slotgame::GetInitialCredits() at a first start) and the
    // history (empty when missing or broken, with one warning for a broken one). A pending bet is
    // added to the credits, and the credits written and the bet deleted in one transaction.
    static Restored Restore();

    // Each of these is one transaction; false (with the store's warning) when it failed.
    static bool SaveBeforeSpin(int64_t creditsLessBet, const std::vector<FieldType>& history, int64_t bet);
    static bool SaveSettled(int64_t credits, const std::vector<FieldType>& history);
    static bool Save(int64_t credits, const std::vector<FieldType>& history);
    // Deletes the saved game: the next Restore is a first start.
    static bool Reset();

    // The history as the store keeps it: the numbers newest first, without spaces ("[17,0,32]",
    // "[]"); entries that are no number are left out, and only the first kMaxHistory are written.
    static std::string HistoryToText(const std::vector<FieldType>& history);
    // Reads a history text: `null` (out left as it is) or a JSON array of integers with any JSON
    // whitespace. Entries outside 0..36 are dropped and so is everything after the first
    // kMaxHistory numbers, with one warning saying how many and why. Anything else (not JSON, not
    // an array, a number that is no integer, a nested array, a text over kMaxHistoryText) answers
    // false, leaves `out` as it is and, when `problem` is given, says what is wrong and where.
    static bool HistoryFromText(std::string_view text, std::vector<FieldType>& out,
                                std::string* problem = nullptr);
};
