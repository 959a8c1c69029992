// The round controller in a headless game: the table scene and the wheel scene as the game has
// them, with the controller, its buttons, counters and containers beside them, the loopback
// sound output with a sound manager of short tones, and a settings store of the test's own.
// Rounds run on the virtual clock; every number is the one the round took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameScript.h"
#include "game/SavedGame.h"
#include "game/Slotgame.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "scheduler/CoroutineScheduler.h"
#include "sound/SoundsScript.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "statistics/RouletteTimerScript.h"
#include "support/TempFolder.h"
#include "table/AFieldScript.h"
#include "table/CoinScript.h"
#include "ui/OnButtonScript.h"

namespace {

using Json = nlohmann::json;
using FT = AFieldScript::FieldType;
using BT = GameScript::ButtonType;
using Kind = InputEvent::Kind;

constexpr FT N(int n) {
    return static_cast<FT>(n);
}

// Every button the controller knows by a reference, and a few it knows by name only.
const char* const kButtons[][2] = {
    {"DeleteWagerButton", "BTN_DELETEWAGER"},
    {"DeleteLastWagerButton", "BTN_DELETELASTWAGER"},
    {"StartButton", "BTN_START"},
    {"AutostartButton", "BTN_AUTOSTART"},
    {"DoubleWagerButton", "BTN_DOUBLEWAGER"},
    {"LastWagerButton", "BTN_LASTWAGER"},
    {"AnnoncenButton", "BTN_ANNONCEN"},
    {"WinningChanceButton", "BTN_WINNINGCHANCE"},
    {"StatisticsButton", "BTN_STATISTICS"},
    {"HelpButton", "BTN_HELP"},
    {"WWWButton", "BTN_VELTRAROULETTELINK"},
};
const char* const kNamedButtons[] = {"BTN_COINBUTTON10",   "BTN_COINBUTTON50", "BTN_COINBUTTON100",
                                     "BTN_STATISTICSBACK", "BTN_ANNONCENBACK", "BTN_NACHB2",
                                     "BTN_FINAL1"};

// The sounds the controller plays, each a tone of its own length (seconds).
struct Tone {
    std::string name;
    double seconds;
};
std::vector<Tone> Sounds() {
    std::vector<Tone> tones = {{"BitteMachenSieIhrSpiel", 1.0},
                               {"BitteChipAufSetzfeldZiehen", 1.0},
                               {"Background", 2.0},
                               {"RienNeVaPlus", 0.5},
                               {"RouletteGewinnsound", 0.2},
                               {"RouletteTastenKlick", 0.05},
                               {"Rot", 0.3},
                               {"Schwarz", 0.3},
                               {"Gerade", 0.3},
                               {"Ungerade", 0.3},
                               {"nchoice", 0.05},
                               {"ychip0", 0.05},
                               {"spielfeld2raus", 0.1},
                               {"einsatzwarnr", 0.1},
                               {"Autostart_ON", 0.05},
                               {"Autostart_OFF", 0.05}};
    for (int n = 0; n <= 36; ++n)
        tones.push_back({std::to_string(n), 0.3});
    return tones;
}

std::shared_ptr<AudioClip> MakeTone(const std::string& name, double seconds) {
    const auto frames = static_cast<size_t>(std::llround(seconds * 48000));
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000)));
    return AudioClip::Create("test/" + name, 48000, 1, std::move(samples));
}

Json ReadScene(const std::string& name) {
    std::ifstream in(Application::AssetRoot() + "/scenes/" + name + ".json");
    return Json::parse(in);
}

// What the fixture changes in the wheel scene: wheel and ball far beside the table, so that no
// chip's trigger meets them, and optionally a ball that never falls into a pocket on a wheel
// that stops at once.
struct WheelSetup {
    bool ballInNoPocket = false;
};

class RoundControllerTest : public ::testing::Test {
protected:
    void Build(const WheelSetup& wheelSetup = {}, const std::function<void(Json&)>& game = {}) {
        Json scene = ReadScene("table");
        scene["fixedRate"] = 60;
        Json& nodes = scene["nodes"];
        for (Json& node : nodes)
            if (node["name"] == "Table") {
                node.erase("components");  // the demo's own controller
                node["children"].push_back({{"name", "BackupCoinsContainer"}});
                node["children"].push_back({{"name", "LastCoinsContainer"}});
            }
        const Json wheel = ReadScene("wheel");
        for (Json node : wheel["nodes"]) {
            const std::string name = node["name"];
            if (name == "Bowl" || name == "Wheel" || name == "Ball") {
                Json p = node.value("position", Json::array({0, 0, 0}));
                p[0] = p[0].get<double>() + 4000.0;
                node["position"] = p;
            }
            if (wheelSetup.ballInNoPocket && name == "Ball") node["components"][0]["UseGravity"] = false;
            if (wheelSetup.ballInNoPocket && name == "Wheel") node["components"][0]["AngularDrag"] = 4;
            nodes.push_back(node);
        }

        Json buttons = {{"name", "Buttons"}, {"position", {0, -300, 0}}, {"children", Json::array()}};
        const auto button = [&](const std::string& nodeName, const std::string& buttonName) {
            buttons["children"].push_back(
                {{"name", nodeName},
                 {"components",
                  {{{"type", "ButtonScript"}, {"ButtonName", buttonName}, {"OnButtonObj", {"/Game"}}}}}});
        };
        for (const auto& b : kButtons)
            button(b[0], b[1]);
        for (const char* name : kNamedButtons)
            button(name, name);
        nodes.push_back(buttons);
        for (const char* name : {"Roulette", "Pages", "AnnoncenInfo", "Help", "JumpingSun", "FinderPopup"})
            nodes.push_back({{"name", name}});
        nodes.push_back({{"name", "Counters"},
                         {"children",
                          {{{"name", "Credits"}, {"components", {{{"type", "SpriteDigitsScript"}}}}},
                           {{"name", "Winning"}, {"components", {{{"type", "SpriteDigitsScript"}}}}},
                           {{"name", "Wager"}, {"components", {{{"type", "SpriteDigitsScript"}}}}}}}});
        nodes.push_back({{"name", "RouletteTimer"},
                         {"components",
                          {{{"type", "RouletteTimerScript"},
                            {"TimerSegmentPrefab", "templates/displays/TimerSegment"},
                            {"Seconds", 10}}}}});
        nodes.push_back({{"name", "Marker"},
                         {"position", {0, 0, -20}},
                         {"components",
                          {{{"type", "SpriteScript"},
                            {"TextureAtlas", "templates/table/TableAtlas"},
                            {"TextureName", "COIN"}}}}});
        nodes.push_back({{"name", "Statistics"}, {"components", {{{"type", "StatisticsScript"}}}}});

        Json controller = {{"type", "GameScript"},
                           {"Roulette", "/Roulette"},
                           {"Pages", "/Pages"},
                           {"Layout", "/Table"},
                           {"Layout1", "/Table/Layout1"},
                           {"Layout2", "/Table/Layout2"},
                           {"AnnoncenInfo", "/AnnoncenInfo"},
                           {"Help", "/Help"},
                           {"RouletteTimer", "/RouletteTimer"},
                           {"WinningFieldMarker", "/Marker"},
                           {"CurrentCoinsContainer", "/Table/CurrentCoinsContainer"},
                           {"BackupCoinsContainer", "/Table/BackupCoinsContainer"},
                           {"LastCoinsContainer", "/Table/LastCoinsContainer"},
                           {"Ball", "/Ball"},
                           {"WhellColliders", "/Wheel"},
                           {"Wheel", "/Wheel"},
                           {"Statistics", "/Statistics"},
                           {"CreditsDigits", "/Counters/Credits"},
                           {"WinningDigits", "/Counters/Winning"},
                           {"WagerDigits", "/Counters/Wager"},
                           {"JumpingSun", "/JumpingSun"},
                           {"FinderPopup", "/FinderPopup"},
                           {"HomepageUrl", "file:///never/opened"}};
        for (const char* chip :
             {"Coin10Prefab", "Coin50Prefab", "Coin100Prefab", "Coin500Prefab", "Coin1000Prefab"})
            controller[chip] = "templates/table/Coin";
        for (const auto& b : kButtons)
            controller[b[0]] = std::string("/Buttons/") + b[0];
        if (game) game(controller);
        nodes.push_back({{"name", "Game"}, {"components", {controller}}});

        engine.LoadSceneFromText("game", scene.dump());
        // The sound manager, with a clip for every sound the controller plays.
        Node* sounds = engine.ActiveScene().CreateNode("Sounds");
        sounds->SetActive(false);
        auto* manager = sounds->AddComponent<SoundsScript>();
        for (const Tone& t : Sounds()) {
            SoundsScript::SoundProperties p;
            p.SndName = t.name;
            p.SndClip = MakeTone(t.name, t.seconds);
            manager->Sounds.push_back(std::move(p));
        }
        sounds->SetActive(true);
        game_ = engine.Find("/Game")->GetComponent<GameScript>();
        ASSERT_TRUE(game_);
    }

    RoundControllerTest() {
        AFieldScript::msFieldsArray.fill({});
        CoinScript::msCoinsList.clear();
        CoinScript::msLastValidCoinsList.clear();
        CoinScript::msShowWinningChanceFlag = false;
        CoinScript::msTotalWagerLayout1 = 0;
        CoinScript::msStoreLastValidCoinsFlag = false;
        CoinScript::msClearLastValidCoinsListFlag = false;
        CoroutineScheduler::PauseAllMask(0u);
        std::string error;
        store = SettingsStore::Open(folder.File(SettingsStore::kFileName), &error);
        PlayerPrefs::Use(store.get());
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        auto in = std::make_unique<InputService>();
        input = in.get();
        engine.AddService(std::move(in));
        engine.AddService(std::make_unique<PointerEvents>());
        engine.AddService(std::make_unique<PhysicsWorld>());
        engine.AddService(AudioService::OpenLoopback());
    }
    ~RoundControllerTest() override {
        OnButtonScript::LockAll(false, false);
        CoroutineScheduler::PauseAllMask(0u);
        PlayerPrefs::Use(nullptr);
    }

    GameScript& Game() { return *game_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
    // Frames until `done` holds, at most `seconds` of game time; whether it came.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            engine.RunFrame();
        }
        return done();
    }
    ButtonScript* Button(const std::string& name) {
        Node* node = engine.Find("/Buttons/" + name);
        return node ? node->GetComponent<ButtonScript>() : nullptr;
    }
    bool Shown(const std::string& name) { return engine.Find("/Buttons/" + name)->ActiveSelf(); }
    // A press of a button as it reaches the controller.
    void Press(const std::string& name) {
        ButtonScript* button = Button(name);
        ASSERT_TRUE(button) << name;
        button->ButtonPressedFlag = true;
        Game().OnButton(button);
        button->ButtonPressedFlag = false;
    }
    // The round has opened its table and unlocked the buttons.
    void OpenTable() {
        ASSERT_TRUE(Until([&] { return Game().mInitializedFlag && !OnButtonScript::IsLockedAll(); }, 5.0));
    }

    glm::vec2 Screen(const glm::vec3& world) { return PointerEvents::ScreenPointOf(world, "Camera"); }
    void Pointer(Kind kind, const glm::vec3& world) {
        input->Script(Time::FrameCount() + 1, InputEvent(kind, Screen(world)));
        Frames(1);
    }
    // A chip button pressed and its chip dragged onto the field of `type` and let go; the
    // finger holds the chip 110 units below its centre.
    void Lay(const std::string& chipButton, FT type) {
        const glm::vec3 from = Button(chipButton)->GetNode().Position();
        Pointer(Kind::POINTER_DOWN, from);  // the finger on the chip button
        Press(chipButton);
        Frames(2);
        const glm::vec3 finger = AFieldScript::GetFieldByType(type)->Position() - glm::vec3(0, 110, 0);
        for (int i = 1; i <= 8; ++i)
            Pointer(Kind::POINTER_MOVE, from + (finger - from) * (static_cast<float>(i) / 8));
        Frames(3);
        Pointer(Kind::POINTER_UP, finger);
        Frames(45);
    }
    // A chip set on a field as the game's own operations set one.
    void Set(int32_t wager, FT type) {
        CoinScript::SetCoin(wager, *engine.Template("table/Coin"),
                            engine.Find("/Table/CurrentCoinsContainer"), type, false);
        Frames(10);
    }
    // The numbers of the chips' bets, one list a chip, in the order they were laid.
    static std::vector<std::vector<int>> Bets() {
        std::vector<std::vector<int>> bets;
        for (const auto& c : CoinScript::msCoinsList) {
            std::vector<int> bet;
            for (const auto& f : c->mSelFieldsList)
                bet.push_back(static_cast<int>(f->GetFieldType()));
            bets.push_back(bet);
        }
        return bets;
    }

    LogCapture log;
    TempFolder folder{"controller"};
    std::unique_ptr<SettingsStore> store;
    Engine engine;
    InputService* input = nullptr;
    GameScript* game_ = nullptr;
};

// Which of `names` plays now; the first that does.
std::string Playing(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (SoundsScript::IsPlaying(n)) return n;
    return "";
}

std::vector<std::string> Announcement(int number) {
    std::vector<std::string> expected = {std::to_string(number)};
    if (AFieldScript::IsRed(number)) expected.push_back("Rot");
    if (AFieldScript::IsBlack(number)) expected.push_back("Schwarz");
    if (number != 0) expected.push_back(number % 2 ? "Ungerade" : "Gerade");
    return expected;
}

// ---- a whole round -------------------------------------------------------------------------------

// Chips of 100 on 17 and of 50 on red, the bets closed by the start button, one spin: the number
// the ball took is announced, goes to the front of a full history, and the round books what the
// chips on it won. The store holds the bet pending during the spin and the settled credits from
// the moment the number is known, before any chip is paid.
TEST_F(RoundControllerTest, ARoundFromTheOpeningToTheBooking) {
    std::vector<FT> history;
    for (int i = 0; i < 370; ++i)
        history.push_back(N(i % 37));
    SavedGame::Save(10000, history);
    Build();
    OpenTable();
    EXPECT_EQ(Slotgame::Credits(), 10000);
    EXPECT_TRUE(Shown("StatisticsButton")) << "the history holds numbers";

    Lay("BTN_COINBUTTON100", N(17));
    Lay("BTN_COINBUTTON50", FT::FIELD_RED);
    ASSERT_EQ(CoinScript::GetTotalWager(), 150);
    EXPECT_EQ(engine.Find("/Counters/Credits")->GetComponent<SpriteDigitsScript>()->Value(), 9850);
    ASSERT_TRUE(Until([&] { return Shown("StartButton"); }, 3.0))
        << "the round timer starts after 1 s of chips";
    Press("StartButton");
    Frames(1);
    Press("StartButton");  // a second press finds the button on

    const std::vector<std::string> announced = {
        "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",   "10",      "11",     "12",      "13",
        "14", "15", "16", "17", "18", "19", "20", "21", "22", "23",  "24",      "25",     "26",      "27",
        "28", "29", "30", "31", "32", "33", "34", "35", "36", "Rot", "Schwarz", "Gerade", "Ungerade"};
    std::vector<std::string> heard;
    bool pendingSeen = false, settledBeforePaying = false;
    int64_t settledCredits = -1;
    const auto* winning = engine.Find("/Counters/Winning")->GetComponent<SpriteDigitsScript>();
    const bool booked = Until(
        [&] {
            const bool taken = Game().mLastNumbersList[1] == N(0);
            if (!taken && engine.Find("/Roulette")->ActiveSelf())
                pendingSeen = PlayerPrefs::GetInt(SavedGame::PendingBetKey()) == 150 &&
                              PlayerPrefs::GetInt(SavedGame::CreditsKey()) == 9850;
            if (taken && settledCredits < 0) {
                settledCredits = PlayerPrefs::GetInt(SavedGame::CreditsKey());
                settledBeforePaying =
                    winning->Value() == 0 && !PlayerPrefs::HasKey(SavedGame::PendingBetKey());
            }
            const std::string now = Playing(announced);
            if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
            return !Game().mRunFlag && Game().mLastNumbersList[1] == N(0) && !OnButtonScript::IsLockedAll();
        },
        120.0);
    ASSERT_TRUE(booked) << "the next round opened";

    ASSERT_EQ(Game().mLastNumbersList.size(), 370u) << "the oldest number went";
    const int number = static_cast<int>(Game().mLastNumbersList.front());
    EXPECT_EQ(Game().mLastNumbersList[1], N(0));
    EXPECT_EQ(heard, Announcement(number));
    const int64_t won = (number == 17 ? 3600 : 0) + (AFieldScript::IsRed(number) ? 100 : 0);
    EXPECT_EQ(Slotgame::Credits(), 10000 - 150 + won) << "number " << number;
    EXPECT_TRUE(pendingSeen) << "the bet pending during the spin";
    EXPECT_EQ(settledCredits, 10000 - 150 + won);
    EXPECT_TRUE(settledBeforePaying);
    EXPECT_EQ(PlayerPrefs::GetInt(SavedGame::CreditsKey()), 10000 - 150 + won);
    EXPECT_EQ(Game().mLastWager, 150);
    EXPECT_EQ(CoinScript::GetStoredWager(engine.Find("/Table/BackupCoinsContainer")), 150)
        << "the round's chips are the stored bet";
    EXPECT_TRUE(CoinScript::msCoinsList.empty());
}

// ---- the round's mends ---------------------------------------------------------------------------

// A ball that never falls into a pocket: after the first spin and its re-spins the round is
// void. The bet goes back, no number is added, no chip is paid and the chips become the stored
// bet; the round books the credits unchanged.
TEST_F(RoundControllerTest, ARoundWithTheBallInNoPocketIsVoidAndGivesTheBetBack) {
    Build({.ballInNoPocket = true});
    OpenTable();
    Set(100, N(17));
    ASSERT_EQ(CoinScript::GetTotalWager(), 100);
    ASSERT_TRUE(Until([&] { return Shown("StartButton"); }, 3.0));
    Press("StartButton");
    ASSERT_TRUE(Until([&] { return Game().mRunFlag; }, 10.0));
    ASSERT_TRUE(Until([&] { return !Game().mRunFlag && !OnButtonScript::IsLockedAll(); }, 200.0))
        << "the round ended and the next one opened";
    EXPECT_TRUE(Game().mLastNumbersList.empty());
    EXPECT_EQ(Slotgame::Credits(), 10000);
    EXPECT_EQ(PlayerPrefs::GetInt(SavedGame::CreditsKey()), 10000);
    EXPECT_FALSE(PlayerPrefs::HasKey(SavedGame::PendingBetKey()));
    EXPECT_EQ(CoinScript::GetStoredWager(engine.Find("/Table/BackupCoinsContainer")), 100);
    EXPECT_TRUE(log.Contains("the round is void", LogLevel::ERROR));
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1u);
}

// A stored bet is laid again only when it fits the credits and the table's limit, whatever the
// last round's wager was.
TEST_F(RoundControllerTest, AStoredBetIsLaidOnlyWhenItFits) {
    Build();
    OpenTable();
    Set(100, N(17));
    Set(50, N(20));
    CoinScript::StoreCoins(engine.Find("/Table/BackupCoinsContainer"));
    Frames(2);
    ASSERT_EQ(CoinScript::GetStoredWager(engine.Find("/Table/BackupCoinsContainer")), 150);
    ASSERT_EQ(Game().mLastWager, 0);
    const struct {
        int64_t credits;
        bool laid;
    } cases[] = {{149, false}, {150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "credits " << c.credits);
        Slotgame::Credits(c.credits);
        Frames(2);
        EXPECT_EQ(Shown("LastWagerButton"), c.laid);
        EXPECT_EQ(Shown("AutostartButton"), c.laid);
        Press("LastWagerButton");
        Frames(20);
        EXPECT_EQ(CoinScript::GetTotalWager(), c.laid ? 150 : 0);
        CoinScript::DeleteCoins();
        Frames(2);
        Press("AutostartButton");
        Frames(20);
        EXPECT_EQ(CoinScript::GetTotalWager(), c.laid ? 150 : 0);
        EXPECT_EQ(Button("AutostartButton")->IsOnFlag(), c.laid);
        Press("AutostartButton");  // off again: the bet stays until deleted
        Frames(2);
        CoinScript::DeleteCoins();
        Frames(2);
    }
}

// ---- the prompt, the timer, the close of bets ----------------------------------------------------

TEST_F(RoundControllerTest, ThePromptComesAfterFourSecondsOnlyWhenNothingWasTouched) {
    for (bool touched : {false, true}) {
        SCOPED_TRACE(touched ? "a button pressed" : "nothing touched");
        Build();
        OpenTable();
        if (touched) Press("HelpButton");
        bool prompted = false;
        Until(
            [&] {
                return (prompted = prompted || SoundsScript::IsPlaying("BitteChipAufSetzfeldZiehen")), false;
            },
            3.9);
        EXPECT_FALSE(prompted) << "not before 4 s";
        Until([&] { return (prompted = prompted || SoundsScript::IsPlaying("BitteChipAufSetzfeldZiehen")); },
              1.0);
        EXPECT_EQ(prompted, !touched);
        engine.DestroyImmediate(*engine.Find("/Game"));
    }
}

// The bets close by themselves when the round timer runs out.
TEST_F(RoundControllerTest, TheBetsCloseWhenTheRoundTimerRunsOut) {
    Build();
    OpenTable();
    Set(10, N(5));
    EXPECT_TRUE(Until([&] { return engine.Find("/RouletteTimer")->ActiveSelf(); }, 1.5))
        << "the round timer starts after 1 s of chips";
    EXPECT_TRUE(Until([&] { return Game().mRienNeVaPlusCoRStartedFlag; }, 10.5)) << "by the round timer";
    EXPECT_TRUE(Until([&] { return Game().mRunFlag; }, 3.0));
}

// ---- announcements -------------------------------------------------------------------------------

TEST_F(RoundControllerTest, TheNumberIsAnnouncedWithItsColourAndParity) {
    Build();
    Frames(2);
    for (int number : {7, 20, 0}) {
        SCOPED_TRACE(number);
        std::vector<std::string> heard;
        auto corp = Game().mCors->StartCoroutine([&] { return Game().NumberSoundCoR(N(number)); });
        Until(
            [&] {
                const std::string now =
                    Playing({std::to_string(number), "Rot", "Schwarz", "Gerade", "Ungerade"});
                if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
                return !corp->IsActive();
            },
            5.0);
        EXPECT_EQ(heard, Announcement(number));
    }
    EXPECT_EQ(Announcement(7), (std::vector<std::string>{"7", "Rot", "Ungerade"}));
    EXPECT_EQ(Announcement(20), (std::vector<std::string>{"20", "Schwarz", "Gerade"}));
    EXPECT_EQ(Announcement(0), (std::vector<std::string>{"0"}));
}

// ---- announced bets and layouts ------------------------------------------------------------------

TEST_F(RoundControllerTest, NeighboursAndFinals) {
    Build();
    OpenTable();
    // Two neighbours either side of a chip dropped on 17.
    Press("BTN_NACHB2");
    Frames(2);
    ASSERT_TRUE(Button("BTN_NACHB2")->IsOnFlag());
    Lay("BTN_COINBUTTON10", N(17));
    Frames(20);
    EXPECT_EQ(Bets(), (std::vector<std::vector<int>>{{17}, {6}, {34}, {25}, {2}}));
    EXPECT_TRUE(Button("BTN_NACHB2")->IsOnFlag()) << "stays armed";
    CoinScript::DeleteCoins();
    Frames(2);

    // Final 1 and a press of the 100 chip button: chips on 1, 11, 21 and 31, none to drag.
    Press("BTN_FINAL1");
    Frames(2);
    EXPECT_FALSE(Button("BTN_NACHB2")->IsOnFlag()) << "a final disarms the neighbours";
    Press("BTN_COINBUTTON100");
    Frames(20);
    EXPECT_EQ(Bets(), (std::vector<std::vector<int>>{{1}, {11}, {21}, {31}}));
    EXPECT_EQ(CoinScript::GetTotalWager(), 400);
    EXPECT_FALSE(Button("BTN_FINAL1")->IsOnFlag());
    EXPECT_FALSE(Button("BTN_COINBUTTON100")->IsFlashingFlag());
    EXPECT_FALSE(Game().mActiveCoinButton);
}

// Chips on the racetrack's numbers and series come back to the table as chips on the numbers
// and on the series' pieces.
TEST_F(RoundControllerTest, RacetrackChipsAreCarriedOntoTheTable) {
    Build();
    OpenTable();
    Set(50, N(8));
    Game().SwitchToLayout(false);
    Frames(5);
    ASSERT_TRUE(engine.Find("/Table/Layout2")->ActiveSelf());
    EXPECT_EQ(CoinScript::GetTotalWager(), 50) << "the table's bet still counts";
    Set(10, N(17));
    Set(10, FT::FIELD_SERIES0);
    ASSERT_EQ(CoinScript::msCoinsList.size(), 2u);
    Game().SwitchToLayout(true);
    Frames(20);
    EXPECT_TRUE(engine.Find("/Table/Layout1")->ActiveSelf());
    std::vector<std::vector<int>> expected = {{8}, {17}};
    for (FT piece : AFieldScript::PiecesOf(FT::FIELD_SERIES0)) {
        std::vector<int> numbers;
        for (int32_t n : AFieldScript::NumbersOf(piece))
            numbers.push_back(n);
        if (AFieldScript::IsNumber(piece)) numbers.push_back(static_cast<int>(piece));
        expected.push_back(numbers);
    }
    std::vector<std::vector<int>> bets = Bets();
    for (auto& bet : bets)
        std::sort(bet.begin(), bet.end());
    for (auto& bet : expected)
        std::sort(bet.begin(), bet.end());
    EXPECT_EQ(bets, expected);
    EXPECT_EQ(CoinScript::msTotalWagerLayout1, 0);
    EXPECT_EQ(CoinScript::GetTotalWager(),
              50 + 10 + 10 * static_cast<int>(AFieldScript::PiecesOf(FT::FIELD_SERIES0).size()));
}

// ---- pages and pause -----------------------------------------------------------------------------

TEST_F(RoundControllerTest, TheStatisticsPageClosesByItsButtonOrWithTheRoundTimer) {
    Build();
    OpenTable();
    Node* statistics = engine.Find("/Statistics");
    Press("StatisticsButton");
    Frames(30);
    ASSERT_TRUE(statistics->ActiveSelf());
    EXPECT_FALSE(engine.Find("/Table")->ActiveSelf());
    Seconds(20);
    EXPECT_TRUE(statistics->ActiveSelf()) << "no round timer runs: the page stays";
    Press("BTN_STATISTICSBACK");
    Frames(30);
    EXPECT_FALSE(statistics->ActiveSelf());
    EXPECT_TRUE(engine.Find("/Table")->ActiveSelf());

    Set(10, N(3));
    ASSERT_TRUE(Until([&] { return engine.Find("/RouletteTimer")->ActiveSelf(); }, 2.0));
    Seconds(5);
    Press("StatisticsButton");
    Frames(30);
    ASSERT_TRUE(statistics->ActiveSelf());
    EXPECT_TRUE(Until([&] { return !statistics->ActiveSelf(); }, 6.0)) << "closed with the round timer";
    EXPECT_TRUE(Until([&] { return Game().mRienNeVaPlusCoRStartedFlag; }, 1.0));
}

TEST_F(RoundControllerTest, AnAppPauseHoldsEveryTaskAndTheResumeReleasesThem) {
    Build();
    OpenTable();
    Set(10, N(3));
    Seconds(0.5);
    engine.SetApplicationPaused(true);
    Seconds(3);
    EXPECT_FALSE(engine.Find("/RouletteTimer")->ActiveSelf()) << "the round timer's start is held";
    engine.SetApplicationPaused(false);
    EXPECT_TRUE(Until([&] { return engine.Find("/RouletteTimer")->ActiveSelf(); }, 1.0));
}

}  // namespace
