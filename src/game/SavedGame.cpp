/*
 * Keeps the credits, the history of winning numbers and the bet of a running spin in the settings
 * store, under three keys. The save functions hand PlayerPrefs one list of changes each, with the
 * history turned into text. Restore reads the keys back, parses the history through HistoryReader
 * and returns a pending bet to the credits. The pending key ties the calls together:
 * SaveBeforeSpin sets it, SaveSettled deletes it, and finding it in Restore means that a spin did
 * not settle.
 */
#include "game/SavedGame.h"

#include <limits>
#include <utility>

#include "game/Slotgame.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreChange.h"

namespace {

using FieldType = SavedGame::FieldType;

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The history of winning numbers, read by hand: the text is outside data, so every step looks at
// one byte at most once and nothing grows beyond kMaxHistory entries.
class HistoryReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit HistoryReader(std::string_view text) : mText(text) {}

    // Answers false with mProblem set when the text is neither null nor an array of integers.
    bool Read(std::vector<FieldType>& out) {
        SkipSpace();
        // mAt is never past the end here, so substr cannot throw; a rest shorter than four bytes
        // just compares unequal.
        if (mText.substr(mAt, 4) == "null") {
            mAt += 4;
            mNull = true;
            return End();
        }
        if (!Take('[')) return Fail("expected '[' or null");
        SkipSpace();
        // "[]" ends here without entering the loop. "[1,]" goes round again after the comma and
        // fails in Number, which wants a digit.
        if (!Take(']')) {
            do {
                SkipSpace();
                if (!Number(out)) return false;
                SkipSpace();
            } while (Take(','));
            if (!Take(']')) return Fail("expected ',' or ']'");
        }
        return End();
    }

    bool WasNull() const { return mNull; }
    const std::string& Problem() const { return mProblem; }
    size_t OutOfRange() const { return mOutOfRange; }
    size_t BeyondTheLast() const { return mBeyondTheLast; }

private:
    bool End() {
        SkipSpace();
        return mAt == mText.size() || Fail("text after the end");
    }

    // One JSON integer: an optional minus, then 0 or digits that do not begin with 0.
    bool Number(std::vector<FieldType>& out) {
        const bool negative = Take('-');
        if (mAt == mText.size() || !IsDigit(mText[mAt])) return Fail("expected an integer");
        const bool leadingZero = mText[mAt] == '0';
        int64_t value = 0;
        size_t digits = 0;
        // Digits are consumed to the end of the run, but value stops growing once it is above 36:
        // "36999" gives 3, 36, 369 and stays there. 369 is the largest value possible, so a number
        // of any length cannot overflow.
        for (; mAt < mText.size() && IsDigit(mText[mAt]); ++mAt, ++digits)
            if (value <= 36) value = value * 10 + (mText[mAt] - '0');  // past 36 it is out of range anyway
        // "0" has one digit and passes; "07" has two and is refused.
        if (leadingZero && digits > 1) return Fail("an integer with a leading zero");
        if (mAt < mText.size() && (mText[mAt] == '.' || mText[mAt] == 'e' || mText[mAt] == 'E'))
            return Fail("a number that is not an integer");
        // "-0" counts as 0, while "-5" is out of range. Dropping a number is no failure, and the
        // range is tested first, so a dropped number takes no place in the history.
        if ((negative && value != 0) || value > 36)
            ++mOutOfRange;
        else if (out.size() < SavedGame::kMaxHistory)
            out.push_back(static_cast<FieldType>(value));
        else
            ++mBeyondTheLast;
        return true;
    }

    // Moves on only when c matches, so after a miss the next test, or the byte number in Fail,
    // still refers to the same place.
    bool Take(char c) {
        if (mAt == mText.size() || mText[mAt] != c) return false;
        ++mAt;
        return true;
    }
    void SkipSpace() {
        while (mAt < mText.size() && IsJsonSpace(mText[mAt]))
            ++mAt;
    }
    bool Fail(const char* what) {
        mProblem = "not a JSON array of integers: " + std::string(what) + " at byte " + std::to_string(mAt);
        return false;
    }

    std::string_view mText;
    size_t mAt = 0;
    bool mNull = false;
    std::string mProblem;
    size_t mOutOfRange = 0;
    size_t mBeyondTheLast = 0;
};

std::string Key(const char* suffix) {
    return Slotgame::GetGameName() + suffix;
}

std::string StoreName() {
    const SettingsStore* store = PlayerPrefs::Store();
    return store ? store->File() : "(no store)";
}

}  // namespace

const std::string& SavedGame::CreditsKey() {
    static const std::string key = Key("_Credits");
    return key;
}

const std::string& SavedGame::HistoryKey() {
    static const std::string key = Key("_Statistics");
    return key;
}

const std::string& SavedGame::PendingBetKey() {
    static const std::string key = Key("_PendingBet");
    return key;
}

SavedGame::Restored SavedGame::Restore() {
    Restored game;
    // With no credits saved, the amount comes from the current Slotgame, so that component must be
    // awake before Restore for its own InitialCredits to count.
    game.credits = PlayerPrefs::GetInt(CreditsKey(), Slotgame::GetInitialCredits());

    std::string problem;
    // The default "null" makes a missing history a valid one: it parses, leaves game.history empty
    // and causes no warning.
    if (!HistoryFromText(PlayerPrefs::GetString(HistoryKey(), "null"), game.history, &problem))
        Log::Warning("saved game '" + StoreName() + "': key '" + HistoryKey() + "': " + problem +
                     "; the history starts empty");

    // A spin that never settled: its bet was taken from the credits and nothing was paid.
    const int64_t pending = PlayerPrefs::GetInt(PendingBetKey(), 0);
    if (pending > 0) {
        int64_t credits = 0;
        // The builtin answers true when the sum does not fit. As pending is positive, that can
        // only happen at the top, so the credits stop at the largest int64_t.
        if (__builtin_add_overflow(game.credits, pending, &credits))
            credits = std::numeric_limits<int64_t>::max();
        // Both changes belong in one write: with the credits stored first and the key deleted
        // later, a kill in between would give the bet back twice.
        PlayerPrefs::Write({StoreChange::Int(CreditsKey(), credits), StoreChange::Delete(PendingBetKey())});
        game.credits = credits;
        game.betGivenBack = pending;
        Log::Info("saved game: the bet of " + std::to_string(pending) +
                  " of an unfinished spin was given back; credits now " + std::to_string(credits));
    }
    return game;
}

bool SavedGame::SaveBeforeSpin(int64_t creditsLessBet, const std::vector<FieldType>& history, int64_t bet) {
    // The caller has already taken the bet off. With 1000 credits and a bet of 100 this stores 900
    // and 100, which Restore would add up to 1000 again.
    return PlayerPrefs::Write({StoreChange::Int(CreditsKey(), creditsLessBet),
                               StoreChange::String(HistoryKey(), HistoryToText(history)),
                               StoreChange::Int(PendingBetKey(), bet)});
}

bool SavedGame::SaveSettled(int64_t credits, const std::vector<FieldType>& history) {
    return PlayerPrefs::Write({StoreChange::Int(CreditsKey(), credits),
                               StoreChange::String(HistoryKey(), HistoryToText(history)),
                               StoreChange::Delete(PendingBetKey())});
}

bool SavedGame::Save(int64_t credits, const std::vector<FieldType>& history) {
    // The pending key is not touched: a bet stored there stays pending and the next Restore still
    // adds it.
    return PlayerPrefs::Write(
        {StoreChange::Int(CreditsKey(), credits), StoreChange::String(HistoryKey(), HistoryToText(history))});
}

bool SavedGame::Reset() {
    return PlayerPrefs::Write({StoreChange::Delete(CreditsKey()), StoreChange::Delete(HistoryKey()),
                               StoreChange::Delete(PendingBetKey())});
}

std::string SavedGame::HistoryToText(const std::vector<FieldType>& history) {
    std::string text = "[";
    size_t written = 0;
    for (FieldType number : history) {
        // Skipped before it is counted, so such an entry uses up none of the kMaxHistory places
        // and leaves no stray comma.
        if (!AFieldScript::IsNumber(number)) continue;
        if (written == kMaxHistory) break;
        if (written++ > 0) text += ',';
        text += std::to_string(static_cast<int>(number));
    }
    return text + "]";
}

bool SavedGame::HistoryFromText(std::string_view text, std::vector<FieldType>& out, std::string* problem) {
    if (text.size() > kMaxHistoryText) {
        if (problem)
            *problem = "a text of " + std::to_string(text.size()) + " bytes, longer than a history of " +
                       std::to_string(kMaxHistory) + " numbers can be; not read";
        return false;
    }
    HistoryReader reader(text);
    // Parsed into a list of its own, so that a text that breaks off halfway leaves out unchanged.
    std::vector<FieldType> read;
    if (!reader.Read(read)) {
        if (problem) *problem = reader.Problem();
        return false;
    }
    // Unlike null, "[]" goes on to replace out with an empty list.
    if (reader.WasNull()) return true;
    if (reader.OutOfRange() > 0 || reader.BeyondTheLast() > 0)
        Log::Warning("history of winning numbers: dropped " +
                     std::to_string(reader.OutOfRange() + reader.BeyondTheLast()) + " entries (" +
                     std::to_string(reader.OutOfRange()) + " outside 0..36, " +
                     std::to_string(reader.BeyondTheLast()) + " beyond the newest " +
                     std::to_string(kMaxHistory) + ")");
    out = std::move(read);
    return true;
}
