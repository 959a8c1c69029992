// The score list on a store of its own: the table an empty store shows, where a new score
// lands, the name typed for it (kept short, shown and stored without markup), and the table read
// back from whatever the store holds.
#include "statistics/ScoreListScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DisplaysTestScene.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;  // best first

// The default table, best first, as the list shows it.
Entries DefaultEntries() {
    // Player9 leads with 100 * 10 * 10 = 10000 and Player0 closes with 100, so the steps in
    // between are 8100, 6400, 4900, 3600, 2500, 1600, 900 and 400. The places in the cases below
    // are worked out against these values.
    Entries entries;
    for (int i = 9; i >= 0; --i)
        entries.emplace_back("Player" + std::to_string(i), 100 * (i + 1) * (i + 1));
    return entries;
}

// Builds the expected text in full, so spacing counts too: rank from 1, name, a tab, score, and a
// newline after the last row as well. Without the rule its line stays, empty, between the title
// and the first row.
std::string ListText(const Entries& entries, bool rule = true) {
    std::string text = "Highscores\n" + (rule ? std::string(40, '-') : std::string()) + "\n";
    for (size_t i = 0; i < entries.size(); ++i)
        text +=
            std::to_string(i + 1) + ". " + entries[i].first + "\t" + std::to_string(entries[i].second) + "\n";
    return text;
}

// Gives the tests a settings store in a temporary folder and scripted keyboard input, so a table
// written by one test does not reach the next.
class ScoreListTest : public DisplaysTestScene {
protected:
    ScoreListTest() {
        std::string error;
        store = SettingsStore::Open(folder.File(SettingsStore::kFileName), &error);
        EXPECT_TRUE(store) << error;
        // PlayerPrefs is handed a plain pointer while the fixture keeps ownership, so the pointer
        // has to be withdrawn before the store goes.
        PlayerPrefs::Use(store.get());
        auto service = std::make_unique<InputService>();
        // The pointer is taken before the move, which leaves the unique_ptr empty; from then on
        // the engine owns the service.
        input = service.get();
        engine.AddService(std::move(service));
        engine.RunFrame();
    }
    // A destructor's body runs before the members are destroyed, so PlayerPrefs lets go of the
    // store while it still exists.
    ~ScoreListTest() override { PlayerPrefs::Use(nullptr); }

    // The list on a node of its own with both backgrounds (each with a child); `fields` are more
    // settings of the list.
    ScoreListScript* MakeList(const std::string& fields = "") {
        // The extra settings are spliced in right behind the last value of the list's JSON object,
        // so a non-empty string has to begin with a comma.
        Load(R"({"name": "ListBack", "children": [{"name": "Frame"}]},
                {"name": "NameBack", "children": [{"name": "Frame"}]},
                {"name": "Scores", "position": [40, 200, 5], "scale": [2, 2, 1], "components": [
                  {"type": "TextMesh"}, {"type": "MeshRenderer"},
                  {"type": "ScoreListScript", "ListBackground": "/ListBack",
                   "EnterNameBackground": "/NameBack")" +
             fields + "}]}");
        // Both pointers are set anew on every call, so after a second MakeList the helpers and
        // checks look at the newer list.
        node = engine.Find("/Scores");
        list = node->GetComponent<ScoreListScript>();
        return list;
    }
    std::string Text() const { return node->GetComponent<TextMesh>()->Text(); }
    // Types each text in a frame of its own, from the next frame on.
    void Type(const std::vector<std::string>& frames) {
        // Counting starts at the current frame and goes up before use: at frame 10, three texts
        // are scheduled for frames 11, 12 and 13. Call this before running the frames that are to
        // receive the text.
        int64_t frame = Time::FrameCount();
        for (const std::string& text : frames)
            input->Script(++frame, InputEvent::Text(text));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    bool Active(const char* path) const { return engine.Find(path)->ActiveSelf(); }

    // Members are destroyed in reverse order, so the store, declared after the folder, is gone
    // before the folder that holds its file.
    TempFolder folder{"scores"};
    std::unique_ptr<SettingsStore> store;
    InputService* input = nullptr;
    Node* node = nullptr;
    ScoreListScript* list = nullptr;
};

TEST_F(ScoreListTest, AFreshStoreShowsTheDefaultTable) {
    MakeList();
    EXPECT_FALSE(list->IsScoreListVisibleFlag());
    EXPECT_FALSE(Active("/ListBack") || Active("/NameBack"));
    list->Show(true);
    // The text is compared after one frame has run, not straight after Show.
    Frames(1);
    EXPECT_TRUE(list->IsScoreListVisibleFlag());
    EXPECT_EQ(Text(), ListText(DefaultEntries()));
    EXPECT_TRUE(Active("/ListBack") && Active("/ListBack/Frame"));
    EXPECT_FALSE(Active("/NameBack"));
    // With no name to enter the list stays where the scene put it; during name entry its x moves
    // to 0.
    EXPECT_EQ(node->LocalPosition(), glm::vec3(40, 200, 5));
    EXPECT_EQ(list->GetHighscore(), 10000);
    EXPECT_FALSE(list->IsInputActiveFlag());
    const TextMesh* mesh = node->GetComponent<TextMesh>();
    EXPECT_EQ(mesh->Anchor(), TextAnchor::UPPER_CENTER);
    EXPECT_EQ(mesh->TabSize(), 49.0f);

    list->Hide();
    EXPECT_FALSE(list->IsScoreListVisibleFlag());
    EXPECT_FALSE(Active("/ListBack") || Active("/ListBack/Frame"));
    ExpectCleanLog();
}

TEST_F(ScoreListTest, ANewScoreAsksForANameAndTakesItsPlace) {
    struct Case {
        const char* what;
        int score;
        std::vector<std::string> typed;  // a frame each
        std::string name;                // as entered
        size_t place;                    // from the best, 0-based
    };
    // The place is the number of default entries that are at least as high as the score: 450 comes
    // after the eight from 10000 to 900, so place 8, and 400 also goes behind the equal 400, so
    // place 9. Either \n or \r ends the entry and what follows in the same text is ignored.
    // Backspaces on an empty name do nothing. The accented name has nine characters in fifteen
    // bytes before XYZ, so a limit counted in bytes would cut it too early.
    const Case cases[] = {
        {"between 400 and 900", 450, {"Ann\n"}, "Ann", 8},
        {"a tie stays below", 400, {"Eve\r"}, "Eve", 9},
        {"over several frames", 20000, {"Jo", "", "e\nXYZ"}, "Joe", 0},
        {"kept to 12", 500, {"\b\bABCDEFGHIJKLMNOP\n"}, "ABCDEFGHIJKL", 8},
        {"backspaces", 500, {"Bex\b", "n\n"}, "Ben", 8},
        {"12 characters, not bytes",
         500,
         {"\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9XYZQ\n"},
         "\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9XYZ",
         8},
        {"a backspace takes a whole character", 500, {"Zo\xC3\xAB\b\n"}, "Zo", 8},
        {"markup is stripped", 500, {"<b>Al</b>\n"}, "Al", 8},
        {"control characters are dropped", 500, {"A\tB\x1b\n"}, "AB", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scores stored by the previous case would shift the places, so the store is emptied
        // before the next list is made.
        PlayerPrefs::DeleteAll();
        MakeList();
        list->Show(true, c.score, true);
        std::vector<std::string> typed = {""};  // a frame of asking first
        typed.insert(typed.end(), c.typed.begin(), c.typed.end());
        // The extra first text uses up the single frame run next, so the state while asking can be
        // checked before the case's own text arrives. The later Frames call then runs one frame
        // for each of the case's texts.
        Type(typed);
        Frames(1);
        EXPECT_TRUE(list->IsInputActiveFlag());
        EXPECT_TRUE(Active("/NameBack") && Active("/NameBack/Frame"));
        EXPECT_FALSE(Active("/ListBack"));
        // While asking, the scale is 1.3 times the scene's (2 becomes 2.6, 1 becomes 1.3) and x is
        // 0, with y and z kept. Both must be back to the scene's values once the name is in.
        EXPECT_EQ(node->LocalScale(), glm::vec3(2.6f, 2.6f, 1.3f));
        EXPECT_EQ(node->LocalPosition(), glm::vec3(0, 200, 5));
        Frames(static_cast<int>(c.typed.size()));
        EXPECT_FALSE(list->IsInputActiveFlag());

        Entries expected = DefaultEntries();
        // The insertion makes eleven entries and the removal of the last brings the table back to
        // ten.
        expected.insert(expected.begin() + static_cast<long>(c.place), {c.name, c.score});
        expected.pop_back();  // Player0 with 100 leaves
        EXPECT_EQ(Text(), ListText(expected));
        EXPECT_EQ(node->LocalScale(), glm::vec3(2, 2, 1));
        EXPECT_EQ(node->LocalPosition(), glm::vec3(40, 200, 5));
        // Stored, and read back so by the next list.
        const int index = 9 - static_cast<int>(c.place);
        // The store numbers entries from the lowest score up, the reverse of the screen: place 8
        // is stored under 1, and place 0 under 9.
        EXPECT_EQ(PlayerPrefs::GetString("Defaultname" + std::to_string(index)), c.name);
        EXPECT_EQ(PlayerPrefs::GetInt("Defaultscore" + std::to_string(index)), c.score);
        // A new list on the same store has to get the table from what was written, not from the
        // first list's memory.
        MakeList()->Show(true);
        Frames(1);
        EXPECT_EQ(Text(), ListText(expected));
    }
}

TEST_F(ScoreListTest, TheNameIsAskedForUnderThePrompt) {
    MakeList();
    list->Show(true, 450, true);
    Type({"Ann"});
    Frames(2);
    EXPECT_EQ(Text(), "\n\nPlease enter your name:\nAnn");
    // The flag is changed in the middle of an entry: the prompt goes with the next frame, while
    // the letters typed so far stay.
    list->ShowEnterNameTextFlag = false;
    Type({"a<i"});
    Frames(1);
    EXPECT_EQ(Text(), "Annai") << "the name as shown has no markup, even half typed";
}

TEST_F(ScoreListTest, AScoreThatBeatsNoEntryIsShownForFiveSeconds) {
    struct Case {
        bool showScore, showScoreText;
        std::string text;  // while it shows
        double seconds;    // until the list
    };
    // A score of 100 equals the lowest default entry and a tie does not beat it, so no name is
    // asked for. In the third case the score is not to be shown, and the table appears within the
    // first frame.
    const Case cases[] = {{true, true, "Your score: 100", 5}, {true, false, "100", 5}, {false, true, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MakeList(R"(, "ShowCurrentScoreTextFlag": )" + std::string(c.showScoreText ? "true" : "false"));
        list->Show(true, 100, c.showScore);
        // A complete name with its Enter is typed on purpose: it must neither be taken as an entry
        // nor cut the display short.
        Type({"Nobody\n"});
        Frames(1);
        if (c.seconds > 0) {
            EXPECT_EQ(Text(), c.text);
            // The input flag is also set while the score is merely shown, so it does not by itself
            // mean that a name is being typed.
            EXPECT_TRUE(list->IsInputActiveFlag());
            // Checks on both sides of the limit: about 4.9 s in the score still shows, and 0.2 s
            // later the table has replaced it.
            RunSeconds(c.seconds - 0.1);
            EXPECT_EQ(Text(), c.text);
            RunSeconds(0.2);
        }
        EXPECT_EQ(Text(), ListText(DefaultEntries()));
        EXPECT_FALSE(list->IsInputActiveFlag());
        EXPECT_FALSE(PlayerPrefs::HasKey("Defaultname0")) << "nothing entered, nothing written";
    }
}

TEST_F(ScoreListTest, TheTableIsReadFromWhatTheStoreHolds) {
    // Scores for the places 0 to 4 only: the places above repeat the score of place 4.
    for (int i = 0; i < 5; ++i)
        PlayerPrefs::SetInt("Defaultscore" + std::to_string(i), 10 * (i + 1));
    // Names from a hand edit: markup, control characters, far too long, not a text at all.
    PlayerPrefs::SetString("Defaultname0", "<color=red>Red</color>");
    // The tab and the newline are removed without a space in their place, giving "Tabbyline"; left
    // in, they would break the row, whose columns are separated by a tab.
    PlayerPrefs::SetString("Defaultname1", "Tab\tby\nline");
    PlayerPrefs::SetString("Defaultname2", std::string(5000, 'W'));
    // A number stored where a name belongs counts as no name, so the entry falls back to Player3.
    PlayerPrefs::SetInt("Defaultname3", 7);
    // This is 1099511627776, too large for an int. It is read as 2147483647, and places 7 to 9,
    // which have no score of their own, repeat that value.
    PlayerPrefs::SetInt("Defaultscore6", int64_t{1} << 40);
    MakeList()->Show(true);
    Frames(1);
    // The list keeps its entries lowest first, so the index here equals the number in the store's
    // key.
    const std::vector<ScoreListScript::ScoreStruct> expected = {{"Red", 10},
                                                                {"Tabbyline", 20},
                                                                {std::string(12, 'W'), 30},
                                                                {"Player3", 40},
                                                                {"Player4", 50},
                                                                {"Player5", 50},
                                                                {"Player6", 2147483647},
                                                                {"Player7", 2147483647},
                                                                {"Player8", 2147483647},
                                                                {"Player9", 2147483647}};
    EXPECT_EQ(list->mScores, expected);
}

TEST_F(ScoreListTest, TheSettingsShapeTheTable) {
    struct Case {
        std::string fields;
        std::string text;
    };
    // A count of 0 or below still gives one entry. Default scores are the step times the square of
    // the position, so a step of 7 gives 7 for the first and the usual 100 gives 400 for the
    // second. TabSize also sets the length of the rule, five dashes for 5. With title and rule
    // both off, no empty line is left above the rows.
    const Case cases[] = {
        {R"(, "NrOfScores": 0)", ListText({{"Player0", 100}})},
        {R"(, "NrOfScores": -3, "InitNameCountFlag": false, "InitScoreStep": 7)", ListText({{"Player", 7}})},
        {R"(, "NrOfScores": 1, "ShowStriplineFlag": false)", ListText({{"Player0", 100}}, false)},
        {R"(, "NrOfScores": 2, "ShowTitleFlag": false, "TabSize": 5)",
         "-----\n1. Player1\t400\n2. Player0\t100\n"},
        {R"(, "NrOfScores": 1, "ShowTitleFlag": false, "ShowStriplineFlag": false)", "1. Player0\t100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        MakeList(c.fields)->Show(true);
        Frames(1);
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(ScoreListTest, ClearingWritesTheEmptyTableOrRemovesIt) {
    // This score lies outside the table of three made below, so it must not count as the
    // highscore, nor be removed by clearing.
    PlayerPrefs::SetInt("Defaultscore9", 99999);
    PlayerPrefs::SetString("Othername0", "kept");
    MakeList(R"(, "NrOfScores": 3)");
    list->Init();
    // Clearing this way writes the defaults to the store: entry 2 gets 100 * 3 * 3 = 900, which is
    // then the highscore. Clear, further down, removes the keys of the three entries instead.
    list->ClearScoreList();
    EXPECT_EQ(PlayerPrefs::GetString("Defaultname0"), "Player0");
    EXPECT_EQ(PlayerPrefs::GetInt("Defaultscore2"), 900);
    EXPECT_EQ(list->GetHighscore(), 900);
    list->Clear();
    for (const char* key : {"Defaultname0", "Defaultscore0", "Defaultname2", "Defaultscore2"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(PlayerPrefs::HasKey("Defaultscore9")) << "beyond the table";
    EXPECT_TRUE(PlayerPrefs::HasKey("Othername0"));
}

TEST_F(ScoreListTest, ResetTextsPutsBackTheTextsOfItsCreation) {
    MakeList(R"(, "TitleText": "Best", "InitName": "P")");
    // Two of the texts were set by the scene and the third was not, so the reset has to bring back
    // the scene's values for the first two and the built-in default for CurrentScoreText.
    list->TitleText = "Changed";
    list->InitName = "Q";
    list->CurrentScoreText = "x";
    list->ResetTexts();
    EXPECT_EQ(list->TitleText, "Best");
    EXPECT_EQ(list->InitName, "P");
    EXPECT_EQ(list->CurrentScoreText, "Your score: ");
}

}  // namespace
