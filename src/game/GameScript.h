#pragma once
// The round controller: opens and closes the bets, runs the spin, pays the winnings and keeps
// the saved game.
//
// The whole game runs as tasks on the controller's own scheduler (mCors, pause layer LAYER_0):
// MainCoR plays one round after another and books each; RoundCoR opens the table, runs the
// button check once a frame, closes the bets ("RienNeVaPlus"), spins wheel and ball, takes the
// number the ball reports (SpinReader), announces it, pays the winning chips and stores the bet
// for the next round. Presses reach it as "OnButton" and are only recorded there; the next pass
// of CheckButtonsCoR acts on them and sets every button's visibility.
//
// The chips ask through the statics, which act on the controller that woke last; with none they
// answer as between rounds with nothing armed. References the scene leaves empty are skipped
// (one warning at wake names them).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "scheduler/CoroutineScheduler.h"
#include "scheduler/Timer.h"
#include "table/AFieldScript.h"

class AFieldScript;
class BallScript;
class ButtonScript;
class CoinScript;
class LastNumbersDisplayScript;
class MoviePlayerCtrlScript;
class OnButtonScript;
class RouletteTimerScript;
class SpriteDigitsScript;
class SpriteScript;
class StatisticsScript;
class WheelCollidersScript;
class WheelScript;
template <class T>
class FieldTable;

class GameScript : public Component {
public:
    using FieldType = AFieldScript::FieldType;

    // The game's command buttons; a button's ButtonName is its value's name.
    enum class ButtonType : int32_t {
        BTN_NONE,
        BTN_COINBUTTON10,
        BTN_COINBUTTON50,
        BTN_COINBUTTON100,
        BTN_COINBUTTON500,
        BTN_COINBUTTON1000,
        BTN_START,
        BTN_AUTOSTART,
        BTN_LASTWAGER,
        BTN_DOUBLEWAGER,
        BTN_DELETELASTWAGER,
        BTN_DELETEWAGER,
        BTN_ANNONCEN,
        BTN_WINNINGCHANCE,
        BTN_STATISTICS,
        BTN_HELP,
        BTN_STATISTICSBACK,
        BTN_ANNONCENBACK,
        BTN_ANNONCENINFO,
        BTN_NACHB1,
        BTN_NACHB2,
        BTN_NACHB3,
        BTN_NACHB4,
        BTN_FINAL0,
        BTN_FINAL1,
        BTN_FINAL2,
        BTN_FINAL3,
        BTN_FINAL4,
        BTN_FINAL5,
        BTN_FINAL6,
        BTN_FINAL7,
        BTN_FINAL8,
        BTN_FINAL9,
        BTN_SERIES0,
        BTN_SERIES1,
        BTN_SERIES2,
        BTN_SERIES3,
        BTN_VELTRAROULETTELINK,
        BTN_FINDER_CANCEL,
        BTN_FINDER_OPEN,
    };
    // The name of a type ("BTN_START"), or nullptr outside the enumeration.
    static const char* Name(ButtonType type);
    // The type named exactly so; false for a name that is none.
    static bool TypeOf(std::string_view name, ButtonType& type);
    // Whether the button check plays the click sound for a press of this type.
    static bool Clicks(ButtonType type);

    static constexpr int32_t kMaxWager = 9990;
    // The most numbers the history keeps.
    static constexpr size_t kMaxHistory = 370;
    // Spins in a row with the ball in no pocket after which the round is void.
    static constexpr int kMaxVoidSpins = 20;
    static constexpr const char* kDefaultHomepageUrl = "https://www.example.com/roulette";

    static void Describe(FieldTable<GameScript>& f);

    // ---- the scene's objects ------------------------------------------------------------------

    Ref<Node> Roulette;      // the wheel view, shown from just before the spin until the table is back
    Ref<Node> Pages;         // the pages of the table view
    Ref<Node> Layout;        // the betting table as a whole
    Ref<Node> Layout1;       // the table layout
    Ref<Node> Layout2;       // the racetrack layout
    Ref<Node> AnnoncenInfo;  // explanation panel of the racetrack
    Ref<Node> Help;          // the help page
    Ref<Node> Coin10Prefab;  // chip templates by value
    Ref<Node> Coin50Prefab;
    Ref<Node> Coin100Prefab;
    Ref<Node> Coin500Prefab;
    Ref<Node> Coin1000Prefab;
    Ref<ButtonScript> DeleteWagerButton;
    Ref<ButtonScript> DeleteLastWagerButton;
    Ref<ButtonScript> StartButton;
    Ref<ButtonScript> AutostartButton;
    Ref<ButtonScript> DoubleWagerButton;
    Ref<ButtonScript> LastWagerButton;
    Ref<ButtonScript> AnnoncenButton;
    Ref<ButtonScript> WinningChanceButton;
    Ref<ButtonScript> StatisticsButton;
    Ref<ButtonScript> HelpButton;
    Ref<ButtonScript> WWWButton;  // carries the homepage link
    Ref<RouletteTimerScript> RouletteTimer;
    Ref<LastNumbersDisplayScript> LastNumbersDisplay;
    Ref<SpriteScript> WinningFieldMarker;  // placed on the winning number's field
    Ref<Node> CurrentCoinsContainer;       // parent of the chips on the table
    Ref<Node> BackupCoinsContainer;        // parent of the stored bet (the last wager)
    Ref<Node> LastCoinsContainer;          // parent of the table's chips while the racetrack is shown
    Ref<BallScript> Ball;
    Ref<WheelCollidersScript> WhellColliders;  // not read by the controller
    Ref<WheelScript> Wheel;
    Ref<StatisticsScript> Statistics;
    Ref<SpriteDigitsScript> CreditsDigits;
    Ref<SpriteDigitsScript> WinningDigits;
    Ref<SpriteDigitsScript> WagerDigits;
    Ref<Node> JumpingSun;  // shown while winning chips are paid
    Ref<MoviePlayerCtrlScript> MoviePlayerCtrl;
    Ref<Node> FinderPopup;  // hidden at creation, never shown
    // The maker's homepage, opened by the link button; only http:// and https:// links open.
    std::string HomepageUrl = kDefaultHomepageUrl;

    // ---- the controller -----------------------------------------------------------------------

    static inline Ref<GameScript> msInstance;
    std::shared_ptr<CoroutineScheduler> mCors = CoroutineScheduler::Create();
    std::vector<FieldType> mLastNumbersList;  // winning numbers, newest first, at most kMaxHistory
    bool mAutostartWagerFlag = false;         // the table holds an untouched autostart bet
    float mAutostartWaitTime = 3.0f;          // from the round's start to the autostart close
    float mStartTimerActiveWaitTime = 1.0f;   // chips on the table before the round timer starts
    int32_t mLastWager = 0;                   // total wager of the last round spun
    ButtonType mPressedButtonType = ButtonType::BTN_NONE;  // pressed since the last check
    Ref<ButtonScript> mPressedButton;
    Ref<ButtonScript> mActiveCoinButton;  // its new chip is being placed
    Ref<ButtonScript> mActiveFinalButton;
    Ref<ButtonScript> mActiveNeighborButton;
    Ref<CoinScript> mActiveCoin;  // the chip of the last chip-button press
    bool mRienNeVaPlusCoRStartedFlag = false;
    bool mRunFlag = false;                            // bets are closed and the round is running
    std::vector<Ref<AFieldScript>> mFinalFieldsList;  // the fields of the armed final
    int32_t mNrOfNeighbors = 0;                       // on each side of the pressed number
    Timer mTimerAutostart{1.0f, false};
    bool mFirstButtonPressedFlag = false;  // a button or field was pressed in this round
    bool mShowFinderPopupActiveFlag = false;
    bool mFinderHomepageOpenedFlag = false;
    bool mInitializedFlag = false;  // a round has opened its table

    // ---- what the chips ask -----------------------------------------------------------------

    // Bets are closed and the round is running.
    static bool IsRunning();
    // The table's limit of the total wager: 9990.
    static int32_t GetMaxWager();
    // The chips one press lays: the numbers of the armed final, 2 * mNrOfNeighbors + 1 with a
    // neighbour button armed, else 1.
    static int32_t GetNrOfCoins();

    // ---- the game's tasks -----------------------------------------------------------------------

    Routine MainCoR();
    Routine RoundCoR();
    Routine BitteChipAufSetzfeldCoR(float waittime);
    Routine RienNeVaPlusCoR();
    Routine NumberSoundCoR(FieldType number);
    Routine StatisticsCoR();
    Routine HelpCoR();
    Routine CheckButtonsCoR();
    Routine DisableButtonsCoR();

    // ---- betting operations -----------------------------------------------------------------

    void SetCoin(int32_t wager, const Node* coinPrefab, Node* parent, const glm::vec3& pos,
                 ButtonScript* pressedButton);
    bool SetFinal(int32_t wager);
    bool SetNeighbors(AFieldScript* field, int32_t wager);
    void SwitchToLayout(bool layout1Flag);

    // ---- the saved game -----------------------------------------------------------------------

    // The booked credits and the history, settled.
    void SaveGame();
    // History and credits from the store; a bet of a spin a kill interrupted goes back.
    void RestoreGame();
    // Deletes the saved game (a maintenance command; nothing in the game calls it).
    void ResetGame();

    // Message handlers.
    void OnButton(OnButtonScript* button);
    void OnFieldPressed(AFieldScript* field);
    const MessageMap& Messages() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // Wager, credits less wager, no win: the counters while bets are made.
    void RefreshCounters();
    int64_t CounterValue(const Ref<SpriteDigitsScript>& digits, int64_t shadow) const;
    void CounterValue(Ref<SpriteDigitsScript>& digits, int64_t& shadow, int64_t value);
    // Whether the stored bet could be laid now: within the credits and the table's limit.
    bool StoredBetFits() const;
    void OpenHomepage();
    Routine HomepageLinkCoR(Ref<ButtonScript> button);
    void ShowRoundTimerRenderers(bool show);
    void ArmNeighbors(ButtonScript* pressed);
    void ArmFinal(ButtonScript* pressed);

    // What the counters hold when the scene has none.
    int64_t mCreditsValue = 0;
    int64_t mWinningValue = 0;
    int64_t mWagerValue = 0;
};

template <>
struct EnumNames<GameScript::ButtonType> {
    static const std::vector<std::pair<GameScript::ButtonType, const char*>>& Get();
};
