/*
 * Plays rounds of the game in a headless engine by scripting pointer events and reading the
 * outcome from the game's own objects. Open has to succeed first; Run then repeats one cycle a
 * round: wait for an open table, lay the bets, spin, print a JSON line. Bets go through the same
 * chips and buttons a player would use, so the game itself accepts or refuses them, and LayOne
 * compares the total wager before and after to see which it was. mPlaced links chips back to the
 * text of their bet by the numbers they cover. The game moves on only while frames are run here,
 * so waiting means running frames until a condition or a limit is met.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <span>

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Rect.h"
#include "platform/core/SceneError.h"
#include "platform/core/Time.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "scheduler/CoroutineScheduler.h"
#include "sprites/ButtonScript.h"
#include "table/AFieldScript.h"
#include "table/CoinScript.h"
#include "ui/OnButtonScript.h"

namespace {

using FT = AFieldScript::FieldType;

// These paths must match the node tree of the loaded scene. A path that finds nothing counts as
// not shown, so a renamed node makes clicks and drags fail rather than crash.
const std::string kLayout = "/Pages/Layout";
const std::string kButtons = kLayout + "/Buttons/";
const std::string kStart = kButtons + "StartButtons/Start";
const std::string kTrack = kLayout + "/Layout2/Annoncen/";
const char* const kCamera = "/TableCamera";

// The finger holds a chip this far below it.
constexpr float kHoldHeight = 110.0f;
// How far a chip may lie off the point it was aimed at and still make the same bet.
constexpr float kSlack = 3.0f;

std::string Chip(int value) {
    return kLayout + "/CoinButtons/Coin" + std::to_string(value);
}

// Looked up on each call rather than kept, since the controller belongs to the loaded scene; it
// can be null.
GameScript* Game() {
    return GameScript::msInstance.Get();
}

// The state in which bets can be laid: the controller is set up, no round is running and the
// buttons are not locked. It takes no arguments so that RunUntil can be given it as a plain
// function pointer.
bool TableOpen() {
    const GameScript* g = Game();
    return g && g->mInitializedFlag && !g->mRunFlag && !OnButtonScript::IsLockedAll();
}

// The numbers a field stands for.
std::vector<int> NumbersOfField(const AFieldScript& f) {
    const FT t = f.GetFieldType();
    // The type of a number field has the number itself as its value, which is also why numbers are
    // cast to field types further down.
    if (AFieldScript::IsNumber(t)) return {static_cast<int>(t)};
    const std::span<const int32_t> n = AFieldScript::NumbersOf(t);
    return {n.begin(), n.end()};
}

// The result is sorted and free of duplicates, so two bets can be compared with ==: fields 5, 2
// and 5 give {2, 5}. Null references are skipped.
std::vector<int> NumbersOf(const std::vector<Ref<AFieldScript>>& fields) {
    std::vector<int> numbers;
    for (const Ref<AFieldScript>& f : fields)
        if (f)
            for (int n : NumbersOfField(*f))
                numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    // unique removes only neighbouring duplicates, so the sort above has to come first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The field of an outside bet, found by what it covers.
AFieldScript* OutsideField(BetSpec::Outside o) {
    using O = BetSpec::Outside;
    // Picks the field in a range of types whose list of numbers starts with the given one. The
    // second dozen is thus the field beginning with 13, whichever of the three types it has.
    const auto first = [](FT from, FT to, int number) -> AFieldScript* {
        for (int t = static_cast<int>(from); t <= static_cast<int>(to); ++t) {
            const auto n = AFieldScript::NumbersOf(static_cast<FT>(t));
            if (!n.empty() && n.front() == number) return AFieldScript::GetFieldByType(static_cast<FT>(t));
        }
        return nullptr;
    };
    switch (o) {
        case O::RED:
            return AFieldScript::GetFieldByType(FT::FIELD_RED);
        case O::BLACK:
            return AFieldScript::GetFieldByType(FT::FIELD_BLACK);
        case O::EVEN:
            return AFieldScript::GetFieldByType(FT::FIELD_EVEN);
        case O::ODD:
            return AFieldScript::GetFieldByType(FT::FIELD_ODD);
        case O::LOW:
            return AFieldScript::GetFieldByType(FT::FIELD_1TO18);
        case O::HIGH:
            return AFieldScript::GetFieldByType(FT::FIELD_19TO36);
        case O::DOZEN1:
            return first(FT::FIELD_FIRST12, FT::FIELD_THIRD12, 1);
        case O::DOZEN2:
            return first(FT::FIELD_FIRST12, FT::FIELD_THIRD12, 13);
        case O::DOZEN3:
            return first(FT::FIELD_FIRST12, FT::FIELD_THIRD12, 25);
        case O::COLUMN1:
            return first(FT::FIELD_COLUMN1, FT::FIELD_COLUMN3, 1);
        case O::COLUMN2:
            return first(FT::FIELD_COLUMN1, FT::FIELD_COLUMN3, 2);
        case O::COLUMN3:
            return first(FT::FIELD_COLUMN1, FT::FIELD_COLUMN3, 3);
    }
    return nullptr;
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // Without the cast, bytes above 0x7f would be negative where char is signed, and UTF-8
            // text would be taken for control characters.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// The streams remain the caller's; the destructor does not close them.
Autoplay::Autoplay(std::FILE* out, std::FILE* progress) : mOut(out), mProgress(progress) {}

Autoplay::~Autoplay() {
    // The scene goes first, while the statics it may use are still as it left them. The button
    // lock and the coroutine mask outlive the engine, so they are reset for whatever runs next in
    // this process.
    mEngine.reset();
    OnButtonScript::LockAll(false, false);
    CoroutineScheduler::PauseAllMask(0u);
}

bool Autoplay::Open(std::string* error, int width, int height, const std::string& scene) {
    // The chips' and fields' registries start empty, as in a fresh program.
    AFieldScript::msFieldsArray.fill({});
    CoinScript::ResetBooks();
    CoroutineScheduler::PauseAllMask(0u);
    // Set before the engine and the scene are made, so that both start out with this size.
    Application::ScreenSize(width, height);
    mEngine = std::make_unique<Engine>(EngineConfig{.headless = true});
    mEngine->AddService(std::make_unique<Renderer>());
    auto input = std::make_unique<InputService>();
    // The engine takes ownership below; this plain pointer is kept for scripting events and is
    // valid only as long as mEngine lives.
    mInput = input.get();
    mEngine->AddService(std::move(input));
    mEngine->AddService(std::make_unique<PointerEvents>());
    mEngine->AddService(std::make_unique<PhysicsWorld>());
    mEngine->AddService(AudioService::ForEngine(*mEngine));
    try {
        mEngine->LoadSceneNow(scene);
    } catch (const SceneError& e) {
        *error = std::string("scene ") + e.what();
        return false;
    }
    // Without this test TableOpen would merely stay false for 30 seconds and the message would
    // name the wrong cause.
    if (!Game()) {
        *error = "scene '" + scene + "' has no round controller to play";
        return false;
    }
    if (!RunUntil(TableOpen, 30.0)) {
        *error = "the first round's table did not open";
        return false;
    }
    return true;
}

// ---- the finger ---------------------------------------------------------------------------------

void Autoplay::Frames(int n) {
    for (int i = 0; i < n; ++i)
        mEngine->RunFrame();
}

// The condition is tested before the first frame, so one that already holds costs no frame. The
// limit counts game time, not wall time; the pointer type allows only functions and lambdas
// without captures.
bool Autoplay::RunUntil(bool (*done)(), double seconds) {
    const double end = Time::GameTime() + seconds;
    while (!done()) {
        if (Time::GameTime() >= end) return false;
        mEngine->RunFrame();
    }
    return true;
}

// A node counts as shown only when its parents are active too, so a button on a hidden layout is
// not shown.
bool Autoplay::Shown(const std::string& path) const {
    const Node* node = mEngine->Find(path);
    return node && node->ActiveInHierarchy();
}

glm::vec2 Autoplay::ScreenOf(const glm::vec3& world) const {
    return PointerEvents::ScreenPointOf(world, kCamera);
}

bool Autoplay::Click(const std::string& path) {
    if (!Shown(path)) return false;
    // Scripted for the coming frame, then four frames are run so that the game can react before
    // the caller looks. True means that the click was sent, not that the button did anything.
    mInput->ScriptClick(Time::FrameCount() + 1, ScreenOf(mEngine->Find(path)->Position()), 2);
    Frames(4);
    return true;
}

// Plays a whole drag from a chip button to a point of the table. True means only that the gesture
// was made; whether the chip was accepted shows in the total wager, which LayOne compares.
bool Autoplay::Drag(const std::string& chipButton, const glm::vec3& to) {
    using K = InputEvent::Kind;
    if (!Shown(chipButton)) return false;
    constexpr int kSteps = 8;
    const glm::vec2 from = ScreenOf(mEngine->Find(chipButton)->Position());
    // The chip hangs above the finger, so the finger stops kHoldHeight below the target to bring
    // the chip itself onto it.
    const glm::vec2 end = ScreenOf(to - glm::vec3(0.0f, kHoldHeight, 0.0f));
    const int64_t f0 = Time::FrameCount() + 1;
    mInput->Script(f0, InputEvent(K::POINTER_MOVE, from));
    mInput->Script(f0 + 1, InputEvent(K::POINTER_DOWN, from));
    // The press comes at f0 + 1, the eight moves at f0 + 4 to f0 + 11 and the release at f0 + 18;
    // the fourth move is halfway. The last move is already at the end point, so the chip has
    // several frames to catch up before it is let go. The 20 frames run below reach just past the
    // release.
    for (int i = 1; i <= kSteps; ++i)
        mInput->Script(f0 + 3 + i, InputEvent(K::POINTER_MOVE, from + (end - from) * (float(i) / kSteps)));
    mInput->Script(f0 + kSteps + 10, InputEvent(K::POINTER_UP, end));
    Frames(kSteps + 12);
    // The chip comes to rest (or goes, refused) a few frames after the release.
    for (int i = 0; i < 60; ++i) {
        // A chip that is new or still held is not settled yet. The wait also lasts until the
        // scripted events are used up, but no longer than 60 frames.
        const bool moving = std::any_of(
            CoinScript::msCoinsList.begin(), CoinScript::msCoinsList.end(),
            [](const Ref<CoinScript>& c) { return c && (c->mNewInstanceFlag || c->mMouseDownFlag); });
        if (!moving && mInput->ScriptDone()) break;
        Frames(1);
    }
    Frames(2);
    return true;
}

// Switches between table and racetrack, and does nothing when the wanted one is already shown.
// Each layout has the button that leads to the other, so the click depends on where the game is
// now.
bool Autoplay::ToLayout(bool racetrack) {
    const std::string layout = kLayout + (racetrack ? "/Layout2" : "/Layout1");
    if (Shown(layout)) return true;
    if (!Click(racetrack ? kButtons + "Annoncen" : kTrack + "BTN_ANNONCENBACK")) return false;
    // The change of layout may take several frames, so it is awaited for up to two seconds of game
    // time.
    const double end = Time::GameTime() + 2.0;
    while (!Shown(layout)) {
        if (Time::GameTime() >= end) {
            std::fprintf(stderr, "DBG no delete shown %d %d total %d\n", Shown(kButtons + "DeleteWager"),
                         Shown(kButtons + "DeleteLastWager"), CoinScript::GetTotalWager());
            return false;
        }
        Frames(1);
    }
    // Chips carried from the racetrack come to rest on the table.
    Frames(racetrack ? 2 : 20);
    return true;
}

// ---- where a bet of the table lies --------------------------------------------------------------

bool Autoplay::PlaceOf(const std::vector<int>& numbers, glm::vec3& at) const {
    // The table's fields as the chip's box meets them.
    std::vector<Ref<AFieldScript>> fields;
    // Fields that are missing or inactive are left out, as a dropped chip could not meet them.
    for (int t = 0; t <= static_cast<int>(FT::FIELD_OUTSIDE); ++t)
        if (AFieldScript* f = AFieldScript::GetFieldByType(static_cast<FT>(t)))
            if (f->GetNode().ActiveInHierarchy()) fields.emplace_back(f);
    // Half the size of a chip, used when the prefab or its box collider is not there to be
    // measured.
    glm::vec2 half{20.0f, 20.0f};
    if (const GameScript* g = Game(); g && g->Coin10Prefab)
        if (const auto* box = g->Coin10Prefab->GetComponent<BoxCollider>()) {
            // The prefab's own scale times that of the container gives the size a chip has once it
            // lies on the table.
            glm::vec3 scale = g->Coin10Prefab->LocalScale();
            if (g->CurrentCoinsContainer) scale *= g->CurrentCoinsContainer->LossyScale();
            half = glm::vec2(box->Size() * scale) / 2.0f;
        }
    // Tells which numbers a chip centred at p would bet on: it gathers the fields the chip's box
    // overlaps and lets the game's own selection narrow them down. The comparisons are strict, so
    // a box that only touches a field's edge does not count; with half.x at 20, a chip at x = 80
    // misses a field starting at 100.
    const auto betAt = [&](glm::vec2 p) {
        std::vector<Ref<AFieldScript>> under;
        for (const Ref<AFieldScript>& f : fields) {
            const Rect b = f->Bound();
            if (p.x - half.x < b.XMax() && b.x < p.x + half.x && p.y - half.y < b.YMax() &&
                b.y < p.y + half.y)
                under.push_back(f);
        }
        return NumbersOf(AFieldScript::GetSelectedFields(under));
    };
    // The corners, the middles of the edges and the centre of each of the bet's numbers.
    for (int n : numbers) {
        // The bet's numbers must be sorted and without duplicates, since they are compared with ==
        // to the output of NumbersOf. An empty list finds no place.
        const AFieldScript* f = AFieldScript::GetFieldByType(static_cast<FT>(n));
        if (!f) return false;
        const Rect b = f->Bound();
        // The centre is tried first, which suits a bet on a single number. A factor of 0.5 with a
        // 0 or 1 is the middle of an edge, shared by two fields; two factors of 0 or 1 make a
        // corner.
        for (float fx : {0.5f, 0.0f, 1.0f})
            for (float fy : {0.5f, 0.0f, 1.0f}) {
                const glm::vec2 p{b.x + fx * b.width, b.y + fy * b.height};
                bool steady = true;
                // The point must give the same bet when shifted by kSlack in each of four
                // directions; otherwise a chip landing slightly off could cover other numbers.
                for (glm::vec2 d : {glm::vec2(0, 0), glm::vec2(kSlack, 0), glm::vec2(-kSlack, 0),
                                    glm::vec2(0, kSlack), glm::vec2(0, -kSlack)})
                    steady = steady && betAt(p + d) == numbers;
                if (steady) {
                    at = {p.x, p.y, f->Position().z};
                    return true;
                }
            }
    }
    return false;
}

// ---- a round --------------------------------------------------------------------------------------

int64_t Autoplay::Cost(const BetSpec& bet) const {
    // The amount is paid for each piece of a bet, so announced bets cost a multiple of it. LayOne
    // relies on this matching exactly what the game books.
    switch (bet.kind) {
        case BetSpec::Kind::NUMBERS:
        case BetSpec::Kind::OUTSIDE:
            return bet.amount;
        case BetSpec::Kind::NEIGHBOURS:
            // The number itself and count neighbours on each side: a count of 2 makes 5 pieces.
            return bet.amount * (2 * bet.count + 1);
        case BetSpec::Kind::FINAL: {
            // Counts the numbers ending in the given digit: 7, 17, 27 make 3 pieces, while 6, 16,
            // 26, 36 make 4.
            int64_t n = 0;
            for (int k = bet.count; k <= 36; k += 10)
                ++n;
            return bet.amount * n;
        }
        case BetSpec::Kind::SERIES:
            // The game's own table of pieces is asked here; count is the offset of the series from
            // FIELD_SERIES0.
            return bet.amount *
                   static_cast<int64_t>(AFieldScript::PiecesOf(
                                            static_cast<FT>(static_cast<int>(FT::FIELD_SERIES0) + bet.count))
                                            .size());
    }
    return bet.amount;
}

// Lays one bet and answers whether the table booked exactly its cost. Both limits are tested
// before anything is touched, so a bet that is too dear leaves no chip; a failure later on can
// leave some of its chips lying.
bool Autoplay::LayOne(const BetSpec& bet, std::string* error) {
    const int64_t cost = Cost(bet), total = CoinScript::GetTotalWager();
    if (total + cost > GameScript::GetMaxWager()) {
        *error = "over the table's limit: it costs " + std::to_string(cost) + " with " +
                 std::to_string(total) + " on the table, " + std::to_string(GameScript::GetMaxWager()) +
                 " at most";
        return false;
    }
    // Chips already on the table are counted against the credits along with the new ones.
    if (total + cost > Slotgame::Credits()) {
        *error = "over the credits: it costs " + std::to_string(cost) + " with " + std::to_string(total) +
                 " on the table and " + std::to_string(Slotgame::Credits()) + " credits";
        return false;
    }
    // These three kinds are laid on the racetrack, the others on the table itself.
    const bool announced = bet.kind == BetSpec::Kind::NEIGHBOURS || bet.kind == BetSpec::Kind::FINAL ||
                           bet.kind == BetSpec::Kind::SERIES;
    if (!ToLayout(announced)) {
        *error = announced ? "the racetrack could not be opened" : "the table could not be shown";
        return false;
    }
    const std::vector<int> chips = bet.Chips();
    switch (bet.kind) {
        case BetSpec::Kind::NUMBERS:
        case BetSpec::Kind::OUTSIDE: {
            glm::vec3 at{0.0f};
            if (bet.kind == BetSpec::Kind::OUTSIDE) {
                const AFieldScript* f = OutsideField(bet.outside);
                if (!f) {
                    *error = "the table has no field for it";
                    return false;
                }
                // An outside bet has a field of its own, so its position will do; a bet on numbers
                // may need an edge or a corner, which PlaceOf searches for.
                at = f->Position();
            } else if (!PlaceOf(bet.numbers, at)) {
                *error = "no place on the table makes this bet";
                return false;
            }
            for (int chip : chips)
                if (!Drag(Chip(chip), at)) {
                    *error = "the chip button of " + std::to_string(chip) + " is not shown";
                    return false;
                }
            break;
        }
        case BetSpec::Kind::NEIGHBOURS: {
            const std::string button = kTrack + "BTN_NACHB" + std::to_string(bet.count);
            const AFieldScript* f = AFieldScript::GetFieldByType(static_cast<FT>(bet.number));
            const auto* armed =
                mEngine->Find(button) ? mEngine->Find(button)->GetComponent<ButtonScript>() : nullptr;
            // The order matters: the null tests guard the click, and only after the click can the
            // button tell whether it is on.
            if (!f || !armed || !Click(button) || !armed->IsOnFlag()) {
                *error = "the neighbour button could not be armed";
                return false;
            }
            // The result of the drags is not looked at here; a chip that was not taken shows up in
            // the comparison of totals at the end.
            for (int chip : chips)
                Drag(Chip(chip), f->Position());
            // Switched off only if it is still on, since another click on a button already off
            // could arm it again for the next bet.
            if (armed->IsOnFlag()) Click(button);
            break;
        }
        case BetSpec::Kind::FINAL: {
            const std::string button = kTrack + "BTN_FINAL" + std::to_string(bet.count);
            // A final bet needs no drag: its button and then the chip button are clicked, and the
            // pair is repeated for each chip.
            for (int chip : chips) {
                if (!Click(button) || !Click(Chip(chip))) {
                    *error = "the final button could not be pressed";
                    return false;
                }
                Frames(20);
            }
            break;
        }
        case BetSpec::Kind::SERIES: {
            const AFieldScript* f = AFieldScript::GetFieldByType(
                static_cast<FT>(static_cast<int>(FT::FIELD_SERIES0) + bet.count));
            if (!f) {
                *error = "the racetrack has no field for the series";
                return false;
            }
            for (int chip : chips)
                Drag(Chip(chip), f->Position());
            break;
        }
    }
    // Back to the table before counting, because chips laid on the racetrack are carried over, and
    // the next bet or the start button is looked for from there.
    if (!ToLayout(false)) {
        *error = "the table could not be shown again";
        return false;
    }
    // The game's own total is the judge: a refused chip makes it fall short, and an unequal sum in
    // either direction counts as a failure.
    const int64_t laid = CoinScript::GetTotalWager() - total;
    if (laid != cost) {
        *error = "the table took " + std::to_string(laid) + " of " + std::to_string(cost);
        return false;
    }
    return true;
}

bool Autoplay::Clear() {
    if (!ToLayout(false)) return false;
    // The button check offers the delete button, or the one that takes back the last chips, a
    // moment after a chip lies; each press of the latter takes back one more.
    const double end = Time::GameTime() + 10.0;
    // The total wager is the measure of progress, so the loop ends at once on an empty table and
    // gives up after ten seconds of game time.
    while (CoinScript::GetTotalWager() > 0) {
        if (Time::GameTime() >= end) return false;
        // The second button is tried only when the first is not shown. With neither on offer one
        // frame is run and both are tried again; after a press the game gets ten.
        if (!Click(kButtons + "DeleteWager") && !Click(kButtons + "DeleteLastWager"))
            Frames(1);
        else
            Frames(10);
    }
    Frames(2);
    // Forgotten only once the table is empty; after a failure the chips still lying keep their
    // bets.
    mPlaced.clear();
    return true;
}

std::vector<Autoplay::Entry> Autoplay::Chips() const {
    std::vector<Entry> entries;
    for (const Ref<CoinScript>& c : CoinScript::msCoinsList) {
        if (!c) continue;
        Entry e;
        e.numbers = NumbersOf(c->mSelFieldsList);
        // A chip that covers no numbers is no bet and is left out.
        if (e.numbers.empty()) continue;
        e.wager = c->mWager;
        // The first match wins, so when two bets cover the same numbers their chips are listed
        // under the earlier one. If none matches, the text stays empty, and Lay uses that to
        // recognise new chips.
        for (const Placed& p : mPlaced)
            if (p.numbers == e.numbers) {
                e.bet = p.bet;
                break;
            }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Autoplay::Entry> Autoplay::Lay(const std::vector<BetSpec>& bets) {
    mPlaced.clear();
    RunUntil(TableOpen, 240.0);
    std::vector<Entry> failed;
    for (const BetSpec& bet : bets) {
        std::string error;
        // The chips are looked through even after a failure, because a bet that failed half-way
        // may have left some that need a name.
        const bool laid = LayOne(bet, &error);
        // The chips of numbers no earlier bet made are this bet's.
        for (const Entry& e : Chips())
            if (e.bet.empty()) mPlaced.push_back({e.numbers, bet.text});
        // Failures carry the bet's text and the reason, without numbers or a wager, and are placed
        // after the chips in the result.
        if (!laid) failed.push_back({bet.text, {}, 0, error});
    }
    std::vector<Entry> entries = Chips();
    entries.insert(entries.end(), failed.begin(), failed.end());
    return entries;
}

bool Autoplay::Spin(Round& round) {
    GameScript* game = Game();
    // Taken before the start, because the win is worked out from the change over the whole round.
    const int64_t credits = Slotgame::Credits();
    const std::vector<FT> history = game->mLastNumbersList;
    // The start button comes once the chips have lain a moment and the round timer runs.
    const double end = Time::GameTime() + 5.0;
    while (!Shown(kStart)) {
        if (Time::GameTime() >= end) return false;
        Frames(1);
    }
    Click(kStart);
    // Waits for the round to be under way; without this the wait for an open table below could end
    // at once, on the state before the start.
    if (!RunUntil([] { return Game() && Game()->mRunFlag; }, 20.0)) return false;
    // Read while the round is running, so that it lists the chips that take part in it.
    round.bets = Chips();
    round.wager = 0;
    for (const Entry& e : round.bets)
        round.wager += e.wager;
    if (!RunUntil(TableOpen, 240.0)) return false;
    // An unchanged history gives -1, which Line writes as null; otherwise the newest number stands
    // at the front.
    round.number = game->mLastNumbersList == history ? -1 : static_cast<int>(game->mLastNumbersList.front());
    round.credits = Slotgame::Credits();
    // The win includes the stake: with 1000 credits, a wager of 10 and 1350 afterwards it is 1350
    // - 1000 + 10 = 360. A lost round ends at 990 and gives 0.
    round.win = round.credits - credits + round.wager;
    return true;
}

std::string Autoplay::Line(int64_t index, const Round& round) {
    std::string s = "{\"round\":" + std::to_string(index);
    if (round.bets.empty() ||
        std::all_of(round.bets.begin(), round.bets.end(), [](const Entry& e) { return !e.error.empty(); })) {
        // Without a single chip on the table there was no spin, so number, wager, win and credits
        // are left out.
        s += ",\"error\":\"no chip could be laid\"";
    } else {
        s += ",\"number\":" + (round.number < 0 ? std::string("null") : std::to_string(round.number));
        s += ",\"wager\":" + std::to_string(round.wager) + ",\"win\":" + std::to_string(round.win) +
             ",\"credits\":" + std::to_string(round.credits);
    }
    s += ",\"bets\":[";
    for (size_t i = 0; i < round.bets.size(); ++i) {
        const Entry& e = round.bets[i];
        if (i) s += ',';
        s += "{\"bet\":\"" + Escape(e.bet) + "\"";
        // A failed bet has a reason in place of numbers and wager, so a reader must look for the
        // error key first.
        if (!e.error.empty()) {
            s += ",\"error\":\"" + Escape(e.error) + "\"}";
            continue;
        }
        s += ",\"numbers\":[";
        for (size_t k = 0; k < e.numbers.size(); ++k)
            s += (k ? "," : "") + std::to_string(e.numbers[k]);
        s += "],\"wager\":" + std::to_string(e.wager) + "}";
    }
    return s + "]}";
}

// Answers 0 when the rounds were all played and 1 at the first that could not be. Results go to
// one stream and messages to the other, so the output stays one JSON object a line.
int Autoplay::Run(int64_t rounds, const std::vector<BetSpec>& bets) {
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();
    for (int64_t r = 1; r <= rounds; ++r) {
        if (!RunUntil(TableOpen, 30.0)) {
            std::fprintf(mProgress, "roulette: round %lld: the table did not open\n",
                         static_cast<long long>(r));
            return 1;
        }
        Round round;
        const std::vector<Entry> laid = Lay(bets);
        // One chip laid is enough to play the round; bets that failed beside it are only reported.
        const bool any =
            std::any_of(laid.begin(), laid.end(), [](const Entry& e) { return e.error.empty(); });
        if (!any) {
            round.bets = laid;
            std::fprintf(mOut, "%s\n", Line(r, round).c_str());
            // Flushed after each line, so that a program reading through a pipe gets a round as
            // soon as it is over.
            std::fflush(mOut);
            return 1;
        }
        if (!Spin(round)) {
            std::fprintf(mProgress, "roulette: round %lld: the round did not come to its end\n",
                         static_cast<long long>(r));
            return 1;
        }
        // Spin fills the list from the chips on the table, which cannot include failed bets, so
        // these are added here.
        for (const Entry& e : laid)
            if (!e.error.empty()) round.bets.push_back(e);
        std::fprintf(mOut, "%s\n", Line(r, round).c_str());
        std::fflush(mOut);
        // Measured on the steady clock, in real time, so the messages come at least five seconds
        // apart however fast the game time runs.
        if (Clock::now() - lastProgress > std::chrono::seconds(5)) {
            lastProgress = Clock::now();
            std::fprintf(mProgress, "roulette: round %lld of %lld, credits %lld\n", static_cast<long long>(r),
                         static_cast<long long>(rounds), static_cast<long long>(round.credits));
        }
    }
    return 0;
}
