/*
 * Runs a roulette session as nested coroutines on the mCors scheduler: Start restores credits and
 * history, MainCoR repeats RoundCoR, and a round takes bets, closes them, spins, pays the winning
 * chips and stores the bet. Apart from the homepage link, OnButton merely notes a press in
 * mPressedButtonType and mPressedButton; CheckButtonsCoR acts on it in the next pass of the
 * betting loop. Bets close through RienNeVaPlusCoR, which sets mRunFlag at its end; the betting
 * loop and the statistics and help views watch that flag. Slotgame keeps the full credits until
 * MainCoR books the counters after the round.
 */
#include "game/GameScript.h"

#include <chrono>
#include <cstdlib>

#include "game/MoviePlayerCtrlScript.h"
#include "game/SavedGame.h"
#include "game/Slotgame.h"
#include "game/WuzTrackerScript.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "scheduler/YIStartCoroutine.h"
#include "scheduler/YIStartStandAloneCoroutine.h"
#include "scheduler/YIWaitForSeconds.h"
#include "sound/SoundsScript.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"
#include "statistics/LastNumbersDisplayScript.h"
#include "statistics/RouletteTimerScript.h"
#include "statistics/StatisticsScript.h"
#include "table/CoinScript.h"
#include "ui/OnButtonScript.h"
#include "wheel/BallScript.h"
#include "wheel/PagesCameraScript.h"
#include "wheel/RouletteLayoutScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelCollidersScript.h"
#include "wheel/WheelScript.h"

using LayerType = CoroutineProperties::LayerType;
using BT = GameScript::ButtonType;

namespace {

// The names and click sounds of the buttons, one row a type.
struct ButtonRow {
    BT type;
    const char* name;
    // True makes CheckButtonsCoR play the common key click when it takes up the press. Some rows
    // with false get their sound elsewhere, such as the chip buttons in SetCoin and the link in
    // HomepageLinkCoR.
    bool click;
};
// TypeOf, Clicks and the enum's name list read this one table, so a new button type needs a row
// here: without it TypeOf finds no match and OnButton drops the press.
constexpr ButtonRow kButtons[] = {
    {BT::BTN_NONE, "BTN_NONE", false},
    {BT::BTN_COINBUTTON10, "BTN_COINBUTTON10", false},
    {BT::BTN_COINBUTTON50, "BTN_COINBUTTON50", false},
    {BT::BTN_COINBUTTON100, "BTN_COINBUTTON100", false},
    {BT::BTN_COINBUTTON500, "BTN_COINBUTTON500", false},
    {BT::BTN_COINBUTTON1000, "BTN_COINBUTTON1000", false},
    {BT::BTN_START, "BTN_START", true},
    {BT::BTN_AUTOSTART, "BTN_AUTOSTART", false},
    {BT::BTN_LASTWAGER, "BTN_LASTWAGER", false},
    {BT::BTN_DOUBLEWAGER, "BTN_DOUBLEWAGER", false},
    {BT::BTN_DELETELASTWAGER, "BTN_DELETELASTWAGER", false},
    {BT::BTN_DELETEWAGER, "BTN_DELETEWAGER", false},
    {BT::BTN_ANNONCEN, "BTN_ANNONCEN", true},
    {BT::BTN_WINNINGCHANCE, "BTN_WINNINGCHANCE", true},
    {BT::BTN_STATISTICS, "BTN_STATISTICS", true},
    {BT::BTN_HELP, "BTN_HELP", true},
    {BT::BTN_STATISTICSBACK, "BTN_STATISTICSBACK", true},
    {BT::BTN_ANNONCENBACK, "BTN_ANNONCENBACK", true},
    {BT::BTN_ANNONCENINFO, "BTN_ANNONCENINFO", true},
    {BT::BTN_NACHB1, "BTN_NACHB1", true},
    {BT::BTN_NACHB2, "BTN_NACHB2", true},
    {BT::BTN_NACHB3, "BTN_NACHB3", true},
    {BT::BTN_NACHB4, "BTN_NACHB4", true},
    {BT::BTN_FINAL0, "BTN_FINAL0", true},
    {BT::BTN_FINAL1, "BTN_FINAL1", true},
    {BT::BTN_FINAL2, "BTN_FINAL2", true},
    {BT::BTN_FINAL3, "BTN_FINAL3", true},
    {BT::BTN_FINAL4, "BTN_FINAL4", true},
    {BT::BTN_FINAL5, "BTN_FINAL5", true},
    {BT::BTN_FINAL6, "BTN_FINAL6", true},
    {BT::BTN_FINAL7, "BTN_FINAL7", true},
    {BT::BTN_FINAL8, "BTN_FINAL8", true},
    {BT::BTN_FINAL9, "BTN_FINAL9", true},
    {BT::BTN_SERIES0, "BTN_SERIES0", true},
    {BT::BTN_SERIES1, "BTN_SERIES1", true},
    {BT::BTN_SERIES2, "BTN_SERIES2", true},
    {BT::BTN_SERIES3, "BTN_SERIES3", true},
    {BT::BTN_VELTRAROULETTELINK, "BTN_VELTRAROULETTELINK", false},
    {BT::BTN_FINDER_CANCEL, "BTN_FINDER_CANCEL", true},
    {BT::BTN_FINDER_OPEN, "BTN_FINDER_OPEN", true},
};

// An empty reference is skipped, which lets the round run in a scene that leaves some of them
// unset.
template <class T>
void Show(const Ref<T>& ref, bool show) {
    if (ref) ref->GetNode().SetActive(show);
}
void Show(const Ref<Node>& node, bool show) {
    if (node) node->SetActive(show);
}
// An empty reference counts as hidden, so a condition built on it falls back to "not offered":
// without a LastWagerButton, for example, an empty table does not offer AutostartButton either.
template <class T>
bool Shown(const Ref<T>& ref) {
    return ref && ref->GetNode().ActiveSelf();
}
bool Shown(const Ref<Node>& node) {
    return node && node->ActiveSelf();
}
void OnOff(const Ref<ButtonScript>& button, bool on) {
    if (button) button->OnOff(on);
}
bool IsOn(const Ref<ButtonScript>& button) {
    return button && button->IsOnFlag();
}

std::shared_ptr<YIWaitForSeconds> Wait(float seconds) {
    return std::make_shared<YIWaitForSeconds>(seconds);
}

// The digit at the end of a button's name: BTN_NACHB3 -> 3.
int LastDigit(BT type) {
    // Reads a single character, so it suits just the types whose names end in their number:
    // BTN_FINAL7 gives '7' - '0' = 7, but BTN_COINBUTTON10 would give 0 and BTN_START 'T' - '0' =
    // 36.
    const std::string_view name = GameScript::Name(type);
    return name.empty() ? 0 : name.back() - '0';
}

}  // namespace

const std::vector<std::pair<BT, const char*>>& EnumNames<BT>::Get() {
    // Built once, on first use, from kButtons, so the enum's names cannot drift from the ones
    // TypeOf matches.
    static const std::vector<std::pair<BT, const char*>> names = [] {
        std::vector<std::pair<BT, const char*>> v;
        for (const ButtonRow& row : kButtons)
            v.emplace_back(row.type, row.name);
        return v;
    }();
    return names;
}

const char* GameScript::Name(ButtonType type) {
    return EnumName(type);
}

// Compares names exactly, case included. The type is written on a match alone, so a caller must
// not read it after false.
bool GameScript::TypeOf(std::string_view name, ButtonType& type) {
    for (const ButtonRow& row : kButtons)
        if (name == row.name) {
            type = row.type;
            return true;
        }
    return false;
}

bool GameScript::Clicks(ButtonType type) {
    for (const ButtonRow& row : kButtons)
        if (row.type == type) return row.click;
    return false;
}

// The members a scene can fill in. Awake's warning covers these except WhellColliders, FinderPopup
// and HomepageUrl; a reference added here wants a note line there too.
void GameScript::Describe(FieldTable<GameScript>& f) {
    f.Field("Roulette", &GameScript::Roulette);
    f.Field("Pages", &GameScript::Pages);
    f.Field("Layout", &GameScript::Layout);
    f.Field("Layout1", &GameScript::Layout1);
    f.Field("Layout2", &GameScript::Layout2);
    f.Field("AnnoncenInfo", &GameScript::AnnoncenInfo);
    f.Field("Help", &GameScript::Help);
    f.Field("Coin10Prefab", &GameScript::Coin10Prefab);
    f.Field("Coin50Prefab", &GameScript::Coin50Prefab);
    f.Field("Coin100Prefab", &GameScript::Coin100Prefab);
    f.Field("Coin500Prefab", &GameScript::Coin500Prefab);
    f.Field("Coin1000Prefab", &GameScript::Coin1000Prefab);
    f.Field("DeleteWagerButton", &GameScript::DeleteWagerButton);
    f.Field("DeleteLastWagerButton", &GameScript::DeleteLastWagerButton);
    f.Field("StartButton", &GameScript::StartButton);
    f.Field("AutostartButton", &GameScript::AutostartButton);
    f.Field("DoubleWagerButton", &GameScript::DoubleWagerButton);
    f.Field("LastWagerButton", &GameScript::LastWagerButton);
    f.Field("AnnoncenButton", &GameScript::AnnoncenButton);
    f.Field("WinningChanceButton", &GameScript::WinningChanceButton);
    f.Field("StatisticsButton", &GameScript::StatisticsButton);
    f.Field("HelpButton", &GameScript::HelpButton);
    f.Field("WWWButton", &GameScript::WWWButton);
    f.Field("RouletteTimer", &GameScript::RouletteTimer);
    f.Field("LastNumbersDisplay", &GameScript::LastNumbersDisplay);
    f.Field("WinningFieldMarker", &GameScript::WinningFieldMarker);
    f.Field("CurrentCoinsContainer", &GameScript::CurrentCoinsContainer);
    f.Field("BackupCoinsContainer", &GameScript::BackupCoinsContainer);
    f.Field("LastCoinsContainer", &GameScript::LastCoinsContainer);
    f.Field("Ball", &GameScript::Ball);
    f.Field("WhellColliders", &GameScript::WhellColliders);
    f.Field("Wheel", &GameScript::Wheel);
    f.Field("Statistics", &GameScript::Statistics);
    f.Field("CreditsDigits", &GameScript::CreditsDigits);
    f.Field("WinningDigits", &GameScript::WinningDigits);
    f.Field("WagerDigits", &GameScript::WagerDigits);
    f.Field("JumpingSun", &GameScript::JumpingSun);
    f.Field("MoviePlayerCtrl", &GameScript::MoviePlayerCtrl);
    f.Field("FinderPopup", &GameScript::FinderPopup);
    f.Field("HomepageUrl", &GameScript::HomepageUrl);
}

REGISTER_COMPONENT(GameScript, Component, &GameScript::Describe);

const MessageMap& GameScript::Messages() const {
    // Starts from the base component's map, so the messages handled there keep working, and adds
    // the two this controller takes.
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnButton", &GameScript::OnButton)
                                      .On("OnFieldPressed", &GameScript::OnFieldPressed);
    return map;
}

// ---- what the chips ask -------------------------------------------------------------------------

bool GameScript::IsRunning() {
    // Asks through msInstance, so chips need no reference to the controller; with no controller
    // the answer is false. mRunFlag stays set from the end of RienNeVaPlusCoR until RoundCoR opens
    // the next table, so spin and payout count as running too.
    const GameScript* game = msInstance.Get();
    return game && game->mRunFlag;
}

int32_t GameScript::GetMaxWager() {
    return kMaxWager;
}

int32_t GameScript::GetNrOfCoins() {
    // How many chips one placement stands for. An armed final counts the fields in its list; armed
    // neighbours count the field itself and mNrOfNeighbors on either side, so BTN_NACHB2 gives 2 *
    // 2 + 1 = 5. ArmFinal and ArmNeighbors switch each other off, so the order of the two tests
    // does not matter.
    const GameScript* game = msInstance.Get();
    if (!game) return 1;
    if (game->mActiveFinalButton) return static_cast<int32_t>(game->mFinalFieldsList.size());
    if (game->mActiveNeighborButton) return 2 * game->mNrOfNeighbors + 1;
    return 1;
}

// ---- lifetime -----------------------------------------------------------------------------------

void GameScript::Awake() {
    msInstance = this;

    // One line names every reference the scene left empty: the controller skips them.
    std::string missing;
    // A generic lambda, because the references are of different Ref types and just their test for
    // empty is needed. The separator goes in front of a name unless it is the first.
    const auto note = [&missing](const auto& ref, const char* name) {
        if (ref) return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    note(Roulette, "Roulette");
    note(Pages, "Pages");
    note(Layout, "Layout");
    note(Layout1, "Layout1");
    note(Layout2, "Layout2");
    note(AnnoncenInfo, "AnnoncenInfo");
    note(Help, "Help");
    note(Coin10Prefab, "Coin10Prefab");
    note(Coin50Prefab, "Coin50Prefab");
    note(Coin100Prefab, "Coin100Prefab");
    note(Coin500Prefab, "Coin500Prefab");
    note(Coin1000Prefab, "Coin1000Prefab");
    note(DeleteWagerButton, "DeleteWagerButton");
    note(DeleteLastWagerButton, "DeleteLastWagerButton");
    note(StartButton, "StartButton");
    note(AutostartButton, "AutostartButton");
    note(DoubleWagerButton, "DoubleWagerButton");
    note(LastWagerButton, "LastWagerButton");
    note(AnnoncenButton, "AnnoncenButton");
    note(WinningChanceButton, "WinningChanceButton");
    note(StatisticsButton, "StatisticsButton");
    note(HelpButton, "HelpButton");
    note(WWWButton, "WWWButton");
    note(RouletteTimer, "RouletteTimer");
    note(LastNumbersDisplay, "LastNumbersDisplay");
    note(WinningFieldMarker, "WinningFieldMarker");
    note(CurrentCoinsContainer, "CurrentCoinsContainer");
    note(BackupCoinsContainer, "BackupCoinsContainer");
    note(LastCoinsContainer, "LastCoinsContainer");
    note(Ball, "Ball");
    note(Wheel, "Wheel");
    note(Statistics, "Statistics");
    note(CreditsDigits, "CreditsDigits");
    note(WinningDigits, "WinningDigits");
    note(WagerDigits, "WagerDigits");
    note(JumpingSun, "JumpingSun");
    note(MoviePlayerCtrl, "MoviePlayerCtrl");
    if (!missing.empty())
        Log::Warning("GameScript on " + GetNode().Path() + ": the scene sets no " + missing +
                     "; the round goes on without them");

    // The starting view: table up, racetrack and wheel hidden. The opening block of RoundCoR sets
    // these again for each round, except Pages and FinderPopup.
    Show(DeleteWagerButton, false);
    Show(DeleteLastWagerButton, false);
    Show(Pages, true);
    Show(Layout, true);
    Show(Layout1, true);
    Show(Layout2, false);
    Show(Roulette, false);
    Show(FinderPopup, false);

    Application::SleepTimeout(Application::NEVER_SLEEP);
    Application::TargetFrameRate(60);

    // The wheel and the ball draw from generators of their own; this one is the process's.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
    const auto dateTicks = static_cast<uint32_t>(now.count() / 100);
    // Both parts are cut to 32 bits and their unsigned sum may wrap, which does no harm in a seed.
    std::srand(ticks + dateTicks);
}

void GameScript::Start() {
    // Must come before MainCoR, which hands mLastNumbersList to the display and tests the credits
    // for a refill in its first steps.
    RestoreGame();
    mCors->StartCoroutine([this] { return MainCoR(); }, LayerType::LAYER_0);
}

void GameScript::Update() {
    // MainCoR and the coroutines started on mCors advance through this call; without it the round
    // stands still.
    mCors->Update(CoroutineScheduler::UpdateType::NORMAL);
    if (Input::GetKeyDown(KeyCode::ESCAPE)) Application::Quit();
}

void GameScript::OnApplicationPause(bool paused) {
    if (paused) {
        // With the wheel in view nothing is paused here, so the spin and its sounds are left as
        // they are. Otherwise the LAYER_0 coroutines, which carry the round, are held and playing
        // sounds are paused.
        if (Shown(Roulette)) return;
        CoroutineScheduler::PauseAllMask(LayerType::LAYER_0);
        if (SoundsScript::IsPlaying()) SoundsScript::PauseAll();
        return;
    }
    WuzTrackerScript::StartSession();
    SoundsScript::ResumeAll(0.5f);
    // An empty mask holds no layer, so this releases LAYER_0. It also runs after a pause that
    // returned early with the wheel in view, where there is nothing to release.
    CoroutineScheduler::PauseAllMask(0u);
}

void GameScript::OnDestroy() {
    // The coroutines capture this, so the scheduler is disposed of before the object goes.
    // msInstance is cleared only while it still points here, because the Awake of another
    // controller may have taken it over.
    mCors->Dispose();
    if (msInstance == this) msInstance.Reset();
}

// ---- counters -----------------------------------------------------------------------------------

int64_t GameScript::CounterValue(const Ref<SpriteDigitsScript>& digits, int64_t shadow) const {
    // The display's value counts when the scene has one; otherwise the shadow stands in, so the
    // sums of a round come out the same without digits.
    return digits ? digits->Value() : shadow;
}

void GameScript::CounterValue(Ref<SpriteDigitsScript>& digits, int64_t& shadow, int64_t value) {
    // Written even when a display exists, so the getter still finds the right amount if that
    // reference becomes empty later.
    shadow = value;
    if (digits) digits->Value(value);
}

// The wager goes first, because the credits line reads it back. With 1000 credits and chips for
// 150 the counters show 150, 850 and 0, while Slotgame keeps 1000. The winnings start from 0 here,
// and the payout adds to them.
void GameScript::RefreshCounters() {
    CounterValue(WagerDigits, mWagerValue, CoinScript::GetTotalWager());
    CounterValue(CreditsDigits, mCreditsValue, Slotgame::Credits() - CounterValue(WagerDigits, mWagerValue));
    CounterValue(WinningDigits, mWinningValue, 0);
}

bool GameScript::StoredBetFits() const {
    // Both limits are inclusive: a stored bet equal to the credits or to kMaxWager still fits.
    const int64_t stored = CoinScript::GetStoredWager(BackupCoinsContainer.Get());
    return stored <= Slotgame::Credits() && stored <= GetMaxWager();
}

// Switches the timer's renderers, not its node: RoundCoR takes an active node as the sign that the
// countdown has begun, so hiding the node behind the statistics or help view would upset the
// betting loop.
void GameScript::ShowRoundTimerRenderers(bool show) {
    if (!RouletteTimer) return;
    for (MeshRenderer* renderer : RouletteTimer->GetNode().GetComponentsInChildren<MeshRenderer>(true))
        renderer->Enabled(show);
}

// ---- the main loop and the round ----------------------------------------------------------------

Routine GameScript::MainCoR() {
    Show(Statistics, false);
    if (LastNumbersDisplay) LastNumbersDisplay->Init(mLastNumbersList);
    for (;;) {
        // The smallest chip button lays 10, so 9 credits or fewer could not pay for one chip. The
        // refill comes before the round opens and its counters are filled.
        if (Slotgame::Credits() <= 9) Slotgame::ResetCredits();
        // The flag true is used where the caller needs the child finished, as the booking below
        // does. RoundCoR passes false for the spoken hint, which runs beside the betting.
        co_yield std::make_shared<YIStartCoroutine>([this] { return RoundCoR(); }, true, LayerType::LAYER_0);
        co_yield Wait(0.5f);

        // Books the round from the counters. With 1000 credits, a bet of 150 and 300 won they hold
        // 850 and 300, so 1150 is written back. After a void round they hold the full credits and
        // 0, and the bet is returned.
        const int64_t credits =
            CounterValue(CreditsDigits, mCreditsValue) + CounterValue(WinningDigits, mWinningValue);
        Slotgame::Credits(credits);
        CounterValue(WagerDigits, mWagerValue, 0);
        CounterValue(WinningDigits, mWinningValue, 0);
        // The display gets an animated change through SetValue here, so the shadow that
        // CounterValue would have written is set by hand.
        mCreditsValue = credits;
        if (CreditsDigits) CreditsDigits->SetValue(credits, true);
        SaveGame();
        // The reference is tested on each pass, since the display may go away between two frames.
        // The wait for the movie below does the same.
        while (CreditsDigits && CreditsDigits->IsAnimatingFlag())
            co_yield nullptr;

        if (MoviePlayerCtrl) {
            MoviePlayerCtrl->Play();
            while (MoviePlayerCtrl && MoviePlayerCtrl->IsPlaying())
                co_yield nullptr;
        }
        co_yield Wait(1.5f);
    }
}

// Plays one round and leaves its outcome in the counters for MainCoR to book.
// mRienNeVaPlusCoRStartedFlag says that the bets are being closed, mRunFlag that they are closed.
// Both have to be cleared at the opening: a stale mRunFlag would end the betting loop after its
// first pass.
Routine GameScript::RoundCoR() {
    // 1. The table opens.
    Show(Layout, true);
    Show(Layout1, true);
    Show(Layout2, false);
    Show(Roulette, false);
    Show(StartButton, false);
    OnOff(StartButton, false);
    Show(AutostartButton, false);
    Show(DeleteLastWagerButton, false);
    Show(DeleteWagerButton, false);
    Show(DoubleWagerButton, false);
    Show(WinningFieldMarker, false);
    Show(LastWagerButton, false);
    // Offered once there is at least one number to show.
    Show(StatisticsButton, !mLastNumbersList.empty());
    if (RouletteTimer) RouletteTimer->Reset();
    Show(RouletteTimer, false);
    mRienNeVaPlusCoRStartedFlag = false;
    mRunFlag = false;
    mAutostartWagerFlag = false;
    // Starts running at once, but the betting loop keeps resetting it while no chip counts, so it
    // measures how long chips have been lying there.
    Timer timerStartTimerActive(mStartTimerActiveWaitTime, true);
    Show(WinningChanceButton, true);
    Show(AnnoncenButton, true);
    Show(HelpButton, true);
    mFirstButtonPressedFlag = false;
    co_yield std::make_shared<YIStartCoroutine>([this] { return BitteChipAufSetzfeldCoR(4.0f); }, false,
                                                LayerType::LAYER_0);

    // 2. The stored bet, again by itself when autostart is on, and only when it fits.
    if (!StoredBetFits()) {
        CoinScript::DeleteCoinsContainer(BackupCoinsContainer.Get());
        OnOff(AutostartButton, false);
    }
    // A stored bet that no longer fits has just switched the button off, so this branch lays only
    // a bet the credits can cover. The button's state carries autostart over from the previous
    // round.
    if (IsOn(AutostartButton)) {
        CoinScript::RestoreCoins(BackupCoinsContainer.Get(), CurrentCoinsContainer.Get());
        mTimerAutostart.Start(mAutostartWaitTime);
        mAutostartWagerFlag = true;
    }
    // The display was switched off before the last spin, so it is set again from the button's
    // state.
    CoinScript::ShowWinningChance(IsOn(WinningChanceButton));
    // Drops a press noted since the last betting pass; otherwise the first pass below would act on
    // it.
    mPressedButtonType = ButtonType::BTN_NONE;
    if (WWWButton) WWWButton->Flash(0.3f);
    RefreshCounters();
    mInitializedFlag = true;
    co_yield nullptr;

    // 3.
    OnButtonScript::LockAll(false, false);
    SoundsScript::Play("BitteMachenSieIhrSpiel");

    // 4. Betting.
    for (;;) {
        // One pass takes up at most one press and then works out which buttons are offered. The
        // counters are refreshed afterwards because the pass may have laid or removed chips.
        co_yield std::make_shared<YIStartCoroutine>([this] { return CheckButtonsCoR(); }, true,
                                                    LayerType::LAYER_0);
        RefreshCounters();
        // The second of chips on the table must be uninterrupted.
        if (!(RouletteTimer && RouletteTimer->IsRunning()) && CoinScript::GetTotalWager() == 0)
            timerStartTimerActive.ResetTimerValue();
        // Starts the countdown once chips have counted for mStartTimerActiveWaitTime without a
        // break. The test for a hidden timer keeps a running countdown from being started again on
        // later passes.
        if (timerStartTimerActive.IsRunningAndTimeElapsed() && !Shown(RouletteTimer)) {
            Show(RouletteTimer, true);
            if (RouletteTimer) RouletteTimer->StartTimer();
            SoundsScript::SetVolume("Background", 1.0f);
            SoundsScript::Play("Background", false, true, 1.0f);
        }
        // This and the autostart test below may come true on several passes, and BTN_START may
        // have come first. RienNeVaPlusCoR returns at once when the closing has begun, so repeated
        // starts do no harm.
        if (Shown(RouletteTimer) && RouletteTimer->RemainingSeconds() <= 0.0f)
            mCors->StartCoroutine([this] { return RienNeVaPlusCoR(); }, LayerType::LAYER_0);
        // Comes after the zero test, which needs the timer still shown. Hidden again, a stopped
        // timer can be started anew by the test above.
        if (!(RouletteTimer && RouletteTimer->IsRunning())) Show(RouletteTimer, false);
        if (mTimerAutostart.IsRunningAndTimeElapsed())
            mCors->StartCoroutine([this] { return RienNeVaPlusCoR(); }, LayerType::LAYER_0);
        // Set at the end of the closing announcement, so the loop goes on refreshing buttons and
        // counters while the voice speaks.
        if (mRunFlag) break;
        co_yield nullptr;
    }

    // 5.-8. Bets are closed.
    WuzTrackerScript::LogEvent("StartedRunning");
    co_yield std::make_shared<YIStartCoroutine>([this] { return DisableButtonsCoR(); }, true,
                                                LayerType::LAYER_0);
    // Fixed after DisableButtonsCoR has locked the buttons. The saves and the log line below use
    // this figure instead of adding up the chips again.
    mLastWager = CoinScript::GetTotalWager();
    if (LastNumbersDisplay) LastNumbersDisplay->WaitForNewNumber();
    // If the racetrack is in view, its chips are turned into chips on the table fields they stand
    // for, where the winners are lit and paid later.
    SwitchToLayout(true);
    while (LastNumbersDisplay && !LastNumbersDisplay->IsReady())
        co_yield nullptr;
    Resources::UnloadUnusedAssets();
    co_yield Wait(0.5f);

    // 9. The spin is paid from the credits less the bet; a kill from now on gives the bet back.
    const int64_t credits = Slotgame::Credits();
    SavedGame::SaveBeforeSpin(credits - mLastWager, mLastNumbersList, mLastWager);
    CoinScript::ShowWinningChance(false);
    PagesCameraScript::FadeOut();
    Show(Roulette, true);

    // 10.-12. Spin until the ball lies in a pocket, or give the round up as void.
    int32_t number = -1;
    // kMaxVoidSpins counts the repeats, so there is one spin more than that, as the log text below
    // reckons. A spin that yields a number ends the loop early.
    for (int spins = 0; spins <= kMaxVoidSpins; ++spins) {
        if (Wheel) Wheel->Init();
        if (Ball) Ball->Init();
        // A new reader for each spin, so nothing read in a void spin carries over into its repeat.
        SpinReader reader;
        reader.Begin();
        bool fadedFlag = false;
        for (;;) {
            // Without a wheel or a ball the reader is given -1 in place of a pocket and the
            // running clock, so the loop needs no separate path for a scene that lacks them.
            const SpinReader::State state = Wheel && Ball
                                                ? reader.Look(*Wheel, *Ball)
                                                : reader.Look(true, -1, Time::RealtimeSinceStartup());
            // HELD may be seen on many frames; the flag starts the fade of the background sound
            // once a spin.
            if (state == SpinReader::State::HELD && !fadedFlag) {
                fadedFlag = true;
                SoundsScript::Stop("Background", 4.5f);
            }
            // Tested after the look and before the yield, so the frame that ends the spin is still
            // read and no further frame passes.
            if (reader.Ended()) break;
            co_yield nullptr;
        }
        number = reader.Number();
        if (number >= 0) break;
    }
    const bool voidFlag = number < 0;

    // 13. The number is known: the store holds the settled credits before any chip is paid.
    std::vector<CoinScript*> winningCoins;
    if (voidFlag) {
        Log::Error("GameScript: the ball came to rest in no pocket in " + std::to_string(kMaxVoidSpins + 1) +
                   " spins in a row; the round is void and the bet goes back");
        SavedGame::SaveSettled(credits, mLastNumbersList);
        // The counter stood at the credits less the bet. Setting the full amount with winnings of
        // 0 makes MainCoR book the credits unchanged.
        CounterValue(CreditsDigits, mCreditsValue, credits);
        CounterValue(WinningDigits, mWinningValue, 0);
    } else {
        // The pocket number is used directly as the field type, so the enum values of the number
        // fields have to equal their numbers. NumberSoundCoR relies on the same when it casts
        // back.
        const FieldType taken = static_cast<FieldType>(number);
        // Newest first: the announcement below takes front() as this round's number, and trimming
        // at the back drops the oldest.
        mLastNumbersList.insert(mLastNumbersList.begin(), taken);
        while (mLastNumbersList.size() > kMaxHistory)
            mLastNumbersList.pop_back();
        // Adds up the same GetWinning amounts that the payout below counts one by one, so the
        // store already holds the sum MainCoR will book, even if the game ends during the payout.
        int64_t winnings = 0;
        for (CoinScript* coin : CoinScript::GetWinningCoins(taken))
            winnings += coin->GetWinning();
        SavedGame::SaveSettled(credits - mLastWager + winnings, mLastNumbersList);
        // One line a round, for a player's terminal and for the tests that watch a window.
        Log::Info("round: number " + std::to_string(number) + ", bet " + std::to_string(mLastWager) +
                  ", won " + std::to_string(winnings) + ", credits " +
                  std::to_string(credits - mLastWager + winnings));
    }

    // 14. The table view comes back.
    RouletteLayoutScript::FadeOut();
    // The fades run one after the other: the table pages start to fade in when the wheel's layout
    // has finished.
    while (RouletteLayoutScript::IsRunning())
        co_yield nullptr;
    PagesCameraScript::FadeIn();
    while (PagesCameraScript::IsRunning())
        co_yield nullptr;
    // Hides the wheel and shows the pages. The racetrack was already left before the spin, so no
    // chips are converted a second time.
    SwitchToLayout(true);
    co_yield Wait(0.5f);

    // Declared outside the branch because step 20 puts the lights out in either case; after a void
    // round both stay empty and nothing is touched.
    std::vector<Ref<AFieldScript>> winningFields;
    Ref<AFieldScript> winningField;
    if (!voidFlag) {
        // 15.-16. Light the winners, announce the number.
        const FieldType newNumber = mLastNumbersList.front();
        if (LastNumbersDisplay) LastNumbersDisplay->SetNewNumber(newNumber);
        winningFields = AFieldScript::GetWinningFields(newNumber);
        winningField = AFieldScript::GetFieldByType(newNumber);
        for (const Ref<AFieldScript>& field : winningFields)
            if (field) field->LightField(true);
        // The number's own field flashes while NumberSoundCoR speaks and is then lit steadily. The
        // marker waits until the flashing has ended.
        if (winningField) winningField->FlashField(true);
        co_yield std::make_shared<YIStartCoroutine>([this, newNumber] { return NumberSoundCoR(newNumber); },
                                                    true, LayerType::LAYER_0);
        if (winningField) winningField->LightField(true);
        while (winningField && winningField->IsFlashing())
            co_yield nullptr;

        // 17.
        if (WinningFieldMarker && winningField) {
            Node& marker = WinningFieldMarker->GetNode();
            const glm::vec3 at = winningField->Position();
            // Takes x and y from the field but keeps the marker's own z, so its depth in the scene
            // stays as it was set.
            marker.Position({at.x, at.y, marker.Position().z});
        }
        Show(WinningFieldMarker, true);

        // 18.-19. Pay the winning chips one by one.
        std::vector<Ref<CoinScript>> coins;
        // Kept as Ref and not as bare pointers, because the payout waits 3.5 seconds a chip and a
        // later chip may be gone when its turn comes. That is also why the chip is tested again
        // after the first wait.
        for (CoinScript* coin : CoinScript::GetWinningCoins(newNumber))
            coins.emplace_back(coin);
        for (const Ref<CoinScript>& coin : coins) {
            if (!coin) continue;
            Show(JumpingSun, true);
            // Counts up from the 0 that RefreshCounters left: chips winning 360 and 20 show 360,
            // then 380.
            CounterValue(WinningDigits, mWinningValue,
                         CounterValue(WinningDigits, mWinningValue) + coin->GetWinning());
            SoundsScript::Play("RouletteGewinnsound");
            coin->ShowWinningCoin(true);
            co_yield Wait(3.0f);
            if (coin) coin->ShowWinningCoin(false);
            co_yield Wait(0.5f);
        }
        Show(JumpingSun, false);
        // With no chip to pay, two seconds keep the lit number in view before the lights go out.
        if (coins.empty()) co_yield Wait(2.0f);
    }

    // 20. The round's chips become the stored bet.
    for (const Ref<AFieldScript>& field : winningFields)
        if (field) field->LightField(false);
    if (winningField) winningField->LightField(false);
    Show(WinningFieldMarker, false);
    // What is stored here is what StoredBetFits, autostart and BTN_LASTWAGER work with in the next
    // round.
    CoinScript::StoreCoins(BackupCoinsContainer.Get());
    OnButtonScript::LockAll(true, false);
}

// Speaks the hint to drag a chip onto a field, in two modes. With a wait, as at the start of a
// round, a press beforehand drops it and a press during it cuts it off. With 0, OnFieldPressed has
// asked for it, so presses do not count, but it gives way to the opening announcement. Neither
// mode starts while the hint already plays or once the bets are closing.
Routine GameScript::BitteChipAufSetzfeldCoR(float waittime) {
    co_yield Wait(waittime);
    const bool touchedFlag = mFirstButtonPressedFlag && waittime != 0.0f;
    if ((waittime == 0.0f && SoundsScript::IsPlaying("BitteMachenSieIhrSpiel")) ||
        SoundsScript::IsPlaying("BitteChipAufSetzfeldZiehen") || mRienNeVaPlusCoRStartedFlag || touchedFlag)
        co_return;
    SoundsScript::Play("BitteChipAufSetzfeldZiehen");
    // Stays alive beside the sound so that it can be faded out over half a second as soon as the
    // bets close or, in the mode with a wait, a press comes.
    for (;;) {
        if (!SoundsScript::IsPlaying("BitteChipAufSetzfeldZiehen") || mRienNeVaPlusCoRStartedFlag ||
            (mFirstButtonPressedFlag && waittime != 0.0f)) {
            SoundsScript::Stop("BitteChipAufSetzfeldZiehen", 0.5f);
            co_return;
        }
        co_yield nullptr;
    }
}

// Closes the bets; BTN_START, the countdown and the autostart timer all lead here. The flag is
// tested and set before the first yield, so a second start finds it set and returns.
Routine GameScript::RienNeVaPlusCoR() {
    if (mRienNeVaPlusCoRStartedFlag) co_return;
    mRienNeVaPlusCoRStartedFlag = true;
    Show(RouletteTimer, false);
    // Lowers the background under the voice and waits for the fade, so the announcement starts
    // against the quieter sound; afterwards it goes back to full volume.
    SoundsScript::SetVolume("Background", 0.2f, 0.6f);
    while (SoundsScript::IsFading("Background"))
        co_yield nullptr;
    SoundsScript::Play("RienNeVaPlus");
    while (SoundsScript::IsPlaying("RienNeVaPlus"))
        co_yield nullptr;
    SoundsScript::SetVolume("Background", 1.0f, 0.7f);
    co_yield Wait(0.5f);
    // Set last: once it is up, RoundCoR leaves the betting loop, and an open statistics or help
    // view closes.
    mRunFlag = true;
}

// Announces number, colour and parity in turn, waiting for each sound to end. For BFIELD_17 these
// are "17", "Schwarz" and "Ungerade".
Routine GameScript::NumberSoundCoR(FieldType number) {
    const std::string name = std::to_string(static_cast<int>(number));
    SoundsScript::Play(name);
    while (SoundsScript::IsPlaying(name))
        co_yield nullptr;
    // Name may give null, from which a string_view must not be built. The colour comes from the
    // field's name: "RF" as in RFIELD_1 is red, "BF" as in BFIELD_17 is black, and a name with
    // neither gets no colour sound.
    const std::string_view typeName = AFieldScript::Name(number) ? AFieldScript::Name(number) : "";
    const char* colour = typeName.find("RF") != std::string_view::npos   ? "Rot"
                         : typeName.find("BF") != std::string_view::npos ? "Schwarz"
                                                                         : nullptr;
    if (colour) {
        SoundsScript::Play(colour);
        while (SoundsScript::IsPlaying(colour))
            co_yield nullptr;
    }
    // Zero counts as neither even nor odd in roulette, but 0 % 2 would announce it as "Gerade".
    if (number == FieldType::FIELD_0) co_return;
    const char* parity = static_cast<int>(number) % 2 != 0 ? "Ungerade" : "Gerade";
    SoundsScript::Play(parity);
    while (SoundsScript::IsPlaying(parity))
        co_yield nullptr;
}

// Runs inside CheckButtonsCoR, so the betting loop stands still while the view is open and cannot
// see the countdown reach zero. The view therefore copies the remaining seconds into a timer of
// its own and closes when that elapses or mRunFlag is set.
Routine GameScript::StatisticsCoR() {
    Show(CurrentCoinsContainer, false);
    Show(Layout, false);
    ShowRoundTimerRenderers(false);
    Show(Statistics, true);
    if (Statistics) Statistics->Init(mLastNumbersList);
    Timer timer(RouletteTimer ? RouletteTimer->RemainingSeconds() : 0.0f, false);
    if (RouletteTimer && RouletteTimer->IsRunning()) timer.Start();
    for (;;) {
        // Read straight from the noted press, since CheckButtonsCoR is waiting for this coroutine.
        // It clears the press once the view has closed.
        if (mPressedButtonType == ButtonType::BTN_STATISTICSBACK) {
            SoundsScript::Play("RouletteTastenKlick");
            // A copy, because another press during the tip would replace mPressedButton and the
            // wait would then watch the wrong button.
            const Ref<ButtonScript> pressed = mPressedButton;
            if (pressed) pressed->Tip();
            while (pressed && pressed->IsTipActiveFlag())
                co_yield nullptr;
            break;
        }
        if (mRunFlag || timer.IsRunningAndTimeElapsed()) break;
        co_yield nullptr;
    }
    Show(Statistics, false);
    ShowRoundTimerRenderers(true);
    Show(Layout, true);
    Show(CurrentCoinsContainer, true);
}

// Holds up the betting loop as StatisticsCoR does and needs its own timer for the same reason. It
// watches the Help node instead of a back button, so whatever hides that node closes the view;
// with no Help node it ends at once. A press noted meanwhile is dropped when CheckButtonsCoR
// finishes.
Routine GameScript::HelpCoR() {
    Show(CurrentCoinsContainer, false);
    Show(Layout, false);
    ShowRoundTimerRenderers(false);
    Show(Help, true);
    Timer timer(RouletteTimer ? RouletteTimer->RemainingSeconds() : 0.0f, false);
    if (RouletteTimer && RouletteTimer->IsRunning()) timer.Start();
    while (Shown(Help) && !mRunFlag && !timer.IsRunningAndTimeElapsed())
        co_yield nullptr;
    Show(Help, false);
    ShowRoundTimerRenderers(true);
    Show(Layout, true);
    Show(CurrentCoinsContainer, true);
}

// ---- presses ------------------------------------------------------------------------------------

void GameScript::OnButton(OnButtonScript* button) {
    // Only presses count; a message with ButtonPressedFlag clear is ignored.
    if (!button || !button->ButtonPressedFlag) return;
    // Set before the name is looked up, so even a button without a type here counts as the
    // player's first touch and holds back the spoken hint.
    mFirstButtonPressedFlag = true;
    ButtonType type;
    if (!TypeOf(button->ButtonName, type)) return;
    // The sender may be a ButtonScript itself or have one beside it as a component. Null is
    // accepted: the code that uses the button tests for it.
    ButtonScript* visual = dynamic_cast<ButtonScript*>(button);
    if (!visual) visual = button->GetComponent<ButtonScript>();
    // The link does not wait for the betting loop but runs as a task of its own, in any phase of
    // the round, unless LAYER_0 is paused.
    if (type == ButtonType::BTN_VELTRAROULETTELINK) {
        if ((CoroutineScheduler::PauseAllMask() & CoroutineProperties::ToMask(LayerType::LAYER_0)) != 0)
            return;
        StartTask("HomepageLink", HomepageLinkCoR(Ref<ButtonScript>(visual)));
        return;
    }
    // There is room for one press: of two that arrive before the next CheckButtonsCoR pass, the
    // later one counts.
    mPressedButtonType = type;
    mPressedButton = visual;
}

// The reference is taken by value because the coroutine outlives the OnButton call that started
// it. The page opens after the button's tip has finished.
Routine GameScript::HomepageLinkCoR(Ref<ButtonScript> button) {
    SoundsScript::Play("RouletteTastenKlick");
    if (button) button->Tip();
    while (button && button->IsTipActiveFlag())
        co_yield nullptr;
    WuzTrackerScript::LogEvent("HomePageButton");
    OpenHomepage();
}

void GameScript::OpenHomepage() {
    // The prefixes are compared exactly, so an address with another scheme, or with the scheme in
    // capitals, is refused with a warning.
    const bool web = HomepageUrl.starts_with("http://") || HomepageUrl.starts_with("https://");
    if (!web) {
        Log::Warning("GameScript on " + GetNode().Path() + ": HomepageUrl '" + HomepageUrl +
                     "' is no http:// or https:// link; not opened");
        return;
    }
    Application::OpenUrl(HomepageUrl);
}

// Does nothing but tell the player to drag a chip, whichever field was pressed. The wait of 0
// selects the mode in which this very press does not cancel the hint.
void GameScript::OnFieldPressed(AFieldScript* /*field*/) {
    mFirstButtonPressedFlag = true;
    mCors->StartCoroutine([this] { return BitteChipAufSetzfeldCoR(0.0f); }, LayerType::LAYER_0);
}

// Toggles a neighbour button. At most one neighbour or final button is armed at a time, so the
// final is released first and then another neighbour button. Pressing the armed button again
// disarms it.
void GameScript::ArmNeighbors(ButtonScript* pressed) {
    if (!pressed) return;
    pressed->OnOff(!pressed->IsOnFlag());
    OnOff(mActiveFinalButton, false);
    mActiveFinalButton.Reset();
    if (mActiveNeighborButton && mActiveNeighborButton.Get() != pressed) mActiveNeighborButton->OnOff(false);
    if (pressed->IsOnFlag()) {
        mActiveNeighborButton = pressed;
        // mPressedButtonType still holds this press, as CheckButtonsCoR clears it at its end:
        // BTN_NACHB3 gives 3 neighbours on either side.
        mNrOfNeighbors = LastDigit(mPressedButtonType);
    } else {
        mActiveNeighborButton.Reset();
        mNrOfNeighbors = 0;
    }
}

// The counterpart of ArmNeighbors: it releases the neighbours, then arms or disarms a final.
// BTN_FINAL7 fetches the fields for 7; disarming asks for -1, a digit no button has. The list is
// read only while mActiveFinalButton is set.
void GameScript::ArmFinal(ButtonScript* pressed) {
    if (!pressed) return;
    pressed->OnOff(!pressed->IsOnFlag());
    OnOff(mActiveNeighborButton, false);
    mActiveNeighborButton.Reset();
    if (mActiveFinalButton && mActiveFinalButton.Get() != pressed) mActiveFinalButton->OnOff(false);
    if (pressed->IsOnFlag()) {
        mActiveFinalButton = pressed;
        mFinalFieldsList = AFieldScript::GetFinal(LastDigit(mPressedButtonType));
    } else {
        mActiveFinalButton.Reset();
        mFinalFieldsList = AFieldScript::GetFinal(-1);
    }
}

// Acts on the noted press, then works out which buttons are offered. It runs on each betting pass
// even without a press, when BTN_NONE falls through to the default, so the buttons also follow
// chips that were moved in between.
Routine GameScript::CheckButtonsCoR() {
    // Copied at the start, because OnButton may note another press while this pass waits for a
    // tip. Such a press is cleared with the old one at the end.
    const ButtonType type = mPressedButtonType;
    const Ref<ButtonScript> pressed = mPressedButton;
    if (Clicks(type)) SoundsScript::Play("RouletteTastenKlick");

    const auto waitForTip = [](const Ref<ButtonScript>& button) {
        return button && button->IsTipActiveFlag();
    };
    const auto tip = [&pressed] {
        if (pressed) pressed->Tip();
    };
    // Indexed by the button type, as is kChipValues: BTN_COINBUTTON10 to BTN_COINBUTTON1000 need
    // the enum values 1 to 5 in this order. Index 3 then gives Coin100Prefab with 100; a type
    // inserted before them would shift both tables.
    const Node* chipTemplates[] = {nullptr,
                                   Coin10Prefab.Get(),
                                   Coin50Prefab.Get(),
                                   Coin100Prefab.Get(),
                                   Coin500Prefab.Get(),
                                   Coin1000Prefab.Get()};
    constexpr int32_t kChipValues[] = {0, 10, 50, 100, 500, 1000};

    switch (type) {
        case ButtonType::BTN_COINBUTTON10:
        case ButtonType::BTN_COINBUTTON50:
        case ButtonType::BTN_COINBUTTON100:
        case ButtonType::BTN_COINBUTTON500:
        case ButtonType::BTN_COINBUTTON1000: {
            const int i = static_cast<int>(type);
            const glm::vec3 at = pressed ? pressed->GetNode().Position() : glm::vec3(0.0f);
            SetCoin(kChipValues[i], chipTemplates[i], CurrentCoinsContainer.Get(), at, pressed.Get());
            break;
        }
        case ButtonType::BTN_START:
            // A button that is already on means the bets are closing, so a repeated press is
            // ignored.
            if (pressed && !pressed->IsOnFlag()) {
                pressed->OnOff(true);
                mCors->StartCoroutine([this] { return RienNeVaPlusCoR(); }, LayerType::LAYER_0);
            }
            break;
        case ButtonType::BTN_AUTOSTART:
            if (!AutostartButton) break;
            // Toggles first and then judges the new state: switched on with a stored bet that does
            // not fit, the button goes straight off again with a warning sound.
            AutostartButton->OnOff(!AutostartButton->IsOnFlag());
            if (AutostartButton->IsOnFlag() && !StoredBetFits()) {
                AutostartButton->OnOff(false);
                SoundsScript::Play("einsatzwarnr");
            } else if (AutostartButton->IsOnFlag()) {
                CoinScript::RestoreCoins(BackupCoinsContainer.Get(), CurrentCoinsContainer.Get());
                // Leaves two seconds before the betting loop sees the timer elapsed and closes the
                // bets.
                mTimerAutostart.Start(2.0f);
                mAutostartWagerFlag = true;
                SoundsScript::Play("Autostart_ON");
            } else {
                // Just the timer stops. The chips stay and mAutostartWagerFlag stays set, which
                // keeps this button on offer below and lets BTN_START appear beside it while the
                // countdown runs.
                mTimerAutostart.Pause();
                SoundsScript::Play("Autostart_OFF");
            }
            break;
        case ButtonType::BTN_LASTWAGER:
            // The bet is now the player's own and not one laid by autostart. With the flag clear,
            // the block further down switches autostart off and pauses its timer.
            mAutostartWagerFlag = false;
            if (!StoredBetFits()) {
                SoundsScript::Play("einsatzwarnr");
                break;
            }
            SoundsScript::Play("ychip0");
            CoinScript::RestoreCoins(BackupCoinsContainer.Get(), CurrentCoinsContainer.Get());
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            break;
        case ButtonType::BTN_DOUBLEWAGER:
            mAutostartWagerFlag = false;
            CoinScript::DoubleWager();
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            break;
        case ButtonType::BTN_DELETELASTWAGER:
        case ButtonType::BTN_DELETEWAGER:
            mAutostartWagerFlag = false;
            SoundsScript::Play("spielfeld2raus");
            tip();
            // The chips go only when both the button's tip and the sound have finished.
            while (waitForTip(pressed) || SoundsScript::IsPlaying("spielfeld2raus"))
                co_yield nullptr;
            if (type == ButtonType::BTN_DELETELASTWAGER)
                CoinScript::DeleteLastCoins();
            else
                CoinScript::DeleteCoins();
            break;
        case ButtonType::BTN_ANNONCEN:
            WuzTrackerScript::LogEvent("AnnoncenButton");
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            SwitchToLayout(false);
            break;
        case ButtonType::BTN_WINNINGCHANCE:
            if (pressed) {
                pressed->OnOff(!pressed->IsOnFlag());
                CoinScript::ShowWinningChance(pressed->IsOnFlag());
            }
            break;
        case ButtonType::BTN_STATISTICS:
            WuzTrackerScript::LogEvent("StatisticsButton");
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            co_yield std::make_shared<YIStartCoroutine>([this] { return StatisticsCoR(); }, true,
                                                        LayerType::LAYER_0);
            break;
        case ButtonType::BTN_HELP:
            WuzTrackerScript::LogEvent("HelpButton");
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            co_yield std::make_shared<YIStartCoroutine>([this] { return HelpCoR(); }, true,
                                                        LayerType::LAYER_0);
            break;
        case ButtonType::BTN_ANNONCENBACK:
            tip();
            while (waitForTip(pressed))
                co_yield nullptr;
            SwitchToLayout(true);
            break;
        case ButtonType::BTN_ANNONCENINFO:
            // The button follows the panel: the second line reads the state the first has just
            // set.
            Show(AnnoncenInfo, !Shown(AnnoncenInfo));
            OnOff(pressed, Shown(AnnoncenInfo));
            break;
        case ButtonType::BTN_NACHB1:
        case ButtonType::BTN_NACHB2:
        case ButtonType::BTN_NACHB3:
        case ButtonType::BTN_NACHB4:
            ArmNeighbors(pressed.Get());
            break;
        case ButtonType::BTN_FINAL0:
        case ButtonType::BTN_FINAL1:
        case ButtonType::BTN_FINAL2:
        case ButtonType::BTN_FINAL3:
        case ButtonType::BTN_FINAL4:
        case ButtonType::BTN_FINAL5:
        case ButtonType::BTN_FINAL6:
        case ButtonType::BTN_FINAL7:
        case ButtonType::BTN_FINAL8:
        case ButtonType::BTN_FINAL9:
            ArmFinal(pressed.Get());
            break;
        default:
            break;
    }

    // Which buttons are offered, each line seeing what the lines before it left.
    const int validCoins = CoinScript::GetNrOfValidCoins();
    const int lastValidCoins = CoinScript::GetNrOfLastValidCoins();
    const int64_t total = CoinScript::GetTotalWager();
    // The two delete buttons exclude each other: while there are chips from the last placement
    // only those can be taken back, otherwise the whole bet can.
    Show(DeleteWagerButton, validCoins >= 1 && lastValidCoins == 0);
    Show(DeleteLastWagerButton, lastValidCoins > 0);
    // Credits here still include the bet, so twice the bet is the right figure to compare: with
    // 300 on the table, doubling needs 600 credits and a maximum of at least 600.
    Show(DoubleWagerButton,
         validCoins >= 1 && Slotgame::Credits() >= 2 * total && GetMaxWager() >= 2 * total);
    // Offered on the table view when neither delete button is, so this line has to follow the two
    // that set them.
    Show(LastWagerButton, !Shown(DeleteWagerButton) && !Shown(DeleteLastWagerButton) &&
                              CoinScript::DoesBackupExist(BackupCoinsContainer.Get()) && Shown(Layout1) &&
                              !mAutostartWagerFlag && StoredBetFits());
    // Offered while a bet laid by autostart is in play, or on an empty table where the last bet
    // could be laid. It reads LastWagerButton as set just above.
    Show(AutostartButton,
         (mAutostartWagerFlag || (validCoins == 0 && Shown(LastWagerButton))) && StoredBetFits());
    const bool timerRunning = RouletteTimer && RouletteTimer->IsRunning();
    // Needs a running countdown and gives way to AutostartButton, except when autostart laid the
    // bet but has been switched off since.
    Show(StartButton,
         timerRunning && (!Shown(AutostartButton) || (mAutostartWagerFlag && !IsOn(AutostartButton))));
    // Once the bets are closing the button stays on, which makes the BTN_START case above ignore
    // it.
    if (mRienNeVaPlusCoRStartedFlag) OnOff(StartButton, true);
    if (StartButton) {
        Node& start = StartButton->GetNode();
        const glm::vec3 p = start.LocalPosition();
        // The button moves to x 59 when AutostartButton is shown and back to -8 when it is not; y
        // and z stay.
        start.LocalPosition({Shown(AutostartButton) ? 59.0f : -8.0f, p.y, p.z});
    }
    // Autostart cannot stay armed without its button on offer and its bet in play; otherwise its
    // timer would close the bets on chips the player is still laying.
    if (!Shown(AutostartButton) || !mAutostartWagerFlag) {
        OnOff(AutostartButton, false);
        mTimerAutostart.Pause();
    }
    // The chip in hand has come to rest or is gone, so its button is released and SetCoin accepts
    // the next press. If the last valid chip lies on exactly one field, armed neighbours get chips
    // for the same wager; a chip across two fields such as BFIELD_17 and BFIELD_20 brings none.
    if (mActiveCoinButton && (!mActiveCoin || !mActiveCoin->mNewAndActiveFlag)) {
        mActiveCoinButton->OnOff(false);
        mActiveCoinButton.Reset();
        CoinScript* last = CoinScript::LastValidCoin();
        if (last && last->mSelFieldsList.size() == 1 && last->mSelFieldsList.front())
            SetNeighbors(last->mSelFieldsList.front().Get(), last->mLastWager);
    }
    // Cleared at the end so a press is acted on once; ArmNeighbors and ArmFinal still read it
    // above.
    mPressedButtonType = ButtonType::BTN_NONE;
}

Routine GameScript::DisableButtonsCoR() {
    // Locked before the first wait, so no button can be pressed while they vanish in steps of 0.06
    // seconds. Groups that are already hidden cost no step.
    OnButtonScript::LockAll(true, false);
    // Releases the button of a chip still in hand. Left set, it would make SetCoin refuse the
    // first chip button of the next round.
    if (mActiveCoinButton) {
        mActiveCoinButton->OnOff(false);
        mActiveCoinButton.Reset();
    }
    co_yield Wait(0.06f);
    Show(RouletteTimer, false);
    Show(StartButton, false);
    Show(AutostartButton, false);
    Show(WinningChanceButton, false);
    Show(StatisticsButton, false);
    Show(HelpButton, false);
    co_yield Wait(0.06f);
    if (Shown(DeleteLastWagerButton) || Shown(DeleteWagerButton)) {
        Show(DeleteLastWagerButton, false);
        Show(DeleteWagerButton, false);
        co_yield Wait(0.06f);
    }
    if (Shown(DoubleWagerButton)) {
        Show(DoubleWagerButton, false);
        co_yield Wait(0.06f);
    }
    if (Shown(LastWagerButton)) {
        Show(LastWagerButton, false);
        co_yield Wait(0.06f);
    }
    Show(AnnoncenButton, false);
    co_yield Wait(0.06f);
}

// ---- betting operations -------------------------------------------------------------------------

void GameScript::SetCoin(int32_t wager, const Node* coinPrefab, Node* parent, const glm::vec3& pos,
                         ButtonScript* pressedButton) {
    // One chip in hand at a time: further chip buttons are ignored until CheckButtonsCoR sees the
    // chip at rest or gone and clears mActiveCoinButton.
    if (mActiveCoinButton) return;
    SoundsScript::Play("nchoice");
    mAutostartWagerFlag = false;
    CoinScript::StoreLastValidCoins(true);
    // An armed final uses up the press: its fields get their chips directly and no chip is put in
    // the player's hand.
    if (SetFinal(wager)) return;
    if (pressedButton) {
        if (pressedButton->FrameAni) pressedButton->FrameAni->EnablePauseFrameNrFlag = false;
        pressedButton->Flash(0.0f);
    }
    if (coinPrefab) {
        mActiveCoin = CoinScript::SetCoin(wager, *coinPrefab, parent, pos, true);
        // Set only together with a chip. Without a template neither is set, so the next press is
        // not blocked.
        mActiveCoinButton = pressedButton;
    }
    CoinScript::StoreLastValidCoins(false);
}

// Lays the wager on each field of the armed final, so 50 on a final of four fields asks for 200 in
// all. A final serves for one press and then disarms. True means the press was used up, even when
// no template was there to lay chips with.
bool GameScript::SetFinal(int32_t wager) {
    if (!mActiveFinalButton) return false;
    if (Coin10Prefab)
        for (const Ref<AFieldScript>& field : mFinalFieldsList)
            if (field)
                CoinScript::SetCoin(wager, *Coin10Prefab, CurrentCoinsContainer.Get(), field->GetFieldType(),
                                    false);
    mActiveFinalButton->OnOff(false);
    mActiveFinalButton.Reset();
    return true;
}

// Adds chips around a field for armed neighbours. Unlike SetFinal it leaves the button armed, so
// the next chip gets neighbours too, until the button is pressed again, a final is armed or the
// layout is switched.
bool GameScript::SetNeighbors(AFieldScript* field, int32_t wager) {
    if (!mActiveNeighborButton) return false;
    const std::vector<Ref<AFieldScript>> neighbors =
        field ? AFieldScript::GetNeighbors(field->GetFieldType(), mNrOfNeighbors)
              : std::vector<Ref<AFieldScript>>{};
    CoinScript::AddStoreLastValidCoins();
    if (Coin10Prefab)
        for (const Ref<AFieldScript>& neighbor : neighbors)
            if (neighbor)
                CoinScript::SetCoin(wager, *Coin10Prefab, CurrentCoinsContainer.Get(),
                                    neighbor->GetFieldType(), false);
    CoinScript::StoreLastValidCoins(false);
    return true;
}

void GameScript::SwitchToLayout(bool layout1Flag) {
    // Hiding the wheel, showing the pages and disarming finals and neighbours happen on each call,
    // even when the wanted layout is already in view and no chips need moving.
    Show(Roulette, false);
    Show(Layout, true);
    Show(Pages, true);
    OnOff(mActiveFinalButton, false);
    mActiveFinalButton.Reset();
    OnOff(mActiveNeighborButton, false);
    mActiveNeighborButton.Reset();

    if (!layout1Flag) {
        // Without this test a second call would store the racetrack's chips over those of the
        // table in LastCoinsContainer.
        if (!Shown(Layout1)) return;
        // Read while the table's chips are still in play. The sum stands for them while the
        // racetrack is used, and goes back to 0 when they return.
        CoinScript::msTotalWagerLayout1 = CoinScript::GetTotalWager();
        Show(Layout1, false);
        Show(Layout2, true);
        CoinScript::StoreCoins(LastCoinsContainer.Get());
        CoinScript::DeleteCoinsContainer(CurrentCoinsContainer.Get());
        return;
    }
    if (!Shown(Layout2)) return;
    Show(Layout1, true);
    Show(Layout2, false);
    // What the racetrack's chips stand for, read before they go.
    struct Laid {
        int32_t wager;
        std::vector<FieldType> types;
    };
    std::vector<Laid> laid;
    for (const Ref<CoinScript>& coin : CoinScript::msCoinsList) {
        if (!coin || coin->mSelFieldsList.empty() || !coin->mSelFieldsList.front()) continue;
        AFieldScript& first = *coin->mSelFieldsList.front();
        Laid l{coin->mWager, {}};
        // Types below FIELD_SERIES0 stand for themselves. From there on the chip is spread over
        // the field's sub-fields, each with the full wager: 10 on a series with five sub-fields
        // becomes five chips of 10 on the table.
        if (static_cast<int>(first.GetFieldType()) < static_cast<int>(FieldType::FIELD_SERIES0)) {
            l.types.push_back(first.GetFieldType());
        } else {
            for (const Ref<AFieldScript>& sub : first.mSubFields)
                if (sub) l.types.push_back(sub->GetFieldType());
        }
        laid.push_back(std::move(l));
    }
    // The table's own chips return first; the racetrack's are then added through SetCoin, each
    // with its own wager although they share the Coin10Prefab template.
    CoinScript::RestoreCoins(LastCoinsContainer.Get(), CurrentCoinsContainer.Get());
    CoinScript::DeleteCoinsContainer(LastCoinsContainer.Get());
    CoinScript::StoreLastValidCoins(true);
    if (Coin10Prefab)
        for (const Laid& l : laid)
            for (FieldType type : l.types)
                CoinScript::SetCoin(l.wager, *Coin10Prefab, CurrentCoinsContainer.Get(), type, false);
    CoinScript::StoreLastValidCoins(false);
    CoinScript::msTotalWagerLayout1 = 0;
}

// ---- the saved game -----------------------------------------------------------------------------

void GameScript::SaveGame() {
    // Takes the credits from Slotgame, so MainCoR has to book the round there before it saves.
    SavedGame::SaveSettled(Slotgame::Credits(), mLastNumbersList);
}

void GameScript::RestoreGame() {
    SavedGame::Restored restored = SavedGame::Restore();
    mLastNumbersList = std::move(restored.history);
    // The newest number comes first, so the cut drops the oldest. The test keeps resize from
    // padding a shorter history with default values.
    if (mLastNumbersList.size() > kMaxHistory) mLastNumbersList.resize(kMaxHistory);
    Slotgame::Credits(restored.credits);
    Log::Info("game: credits " + std::to_string(restored.credits) + ", " +
              std::to_string(mLastNumbersList.size()) + " numbers in the history");
}

void GameScript::ResetGame() {
    // Resets the store alone; the history held in mLastNumbersList stays, and the next SaveGame
    // writes it again.
    SavedGame::Reset();
}
