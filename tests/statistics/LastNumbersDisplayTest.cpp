// The strip of last numbers on the virtual clock: Init from a history, the shift one place
// along (the last place first, 0.07 s a step, then the question mark for 2 s), and the new
// number in place 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplaysTestScene.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "sprites/SpriteScript.h"
#include "statistics/LastNumbersDisplayScript.h"

namespace {

using FT = AFieldScript::FieldType;

std::string Sprite() {
    return R"({"type": "SpriteScript", "TextureAtlas": "templates/displays/DisplaysAtlas", "TextureName": "LN_NUMBERS"})";
}

// A strip of `places` places; with `questionMark`, place 0 is the child "Number" of "0" beside "?".
std::string Strip(int places, bool questionMark) {
    std::string children;
    for (int i = 0; i < places; ++i) {
        if (i) children += ",";
        const std::string at = R"("position": [)" + std::to_string(30 * i) + ", 0, -1]";
        if (i == 0 && questionMark)
            children +=
                R"({"name": "0", )" + at + R"(, "children": [{"name": "Number", "components": [)" + Sprite() +
                R"(]}, {"name": "?", "components": [{"type": "SpriteScript", "TextureAtlas": "templates/displays/DisplaysAtlas", "TextureName": "LN_QUESTION"}]}]})";
        else
            children += R"({"name": ")" + std::to_string(i) + R"(", )" + at + R"(, "components": [)" +
                        Sprite() + "]}";
    }
    return R"({"name": "Strip", "components": [{"type": "LastNumbersDisplayScript"}], "children": [)" +
           children + "]}";
}

// A history of `n` numbers, newest first: 0, 1, 2, ... 36, 0, 1, ...
std::vector<FT> History(int n) {
    std::vector<FT> h;
    for (int i = 0; i < n; ++i)
        h.push_back(static_cast<FT>(i % 37));
    return h;
}

class LastNumbersDisplayTest : public DisplaysTestScene {
protected:
    LastNumbersDisplayScript& Load(int places, bool questionMark) {
        DisplaysTestScene::Load(Strip(places, questionMark));
        strip = engine.Find("/Strip")->GetComponent<LastNumbersDisplayScript>();
        return *strip;
    }
    SpriteScript& Place(int i) { return *strip->mSpriteNumbersList.at(static_cast<size_t>(i)).Get(); }
    // The frames of the places, -1 for a hidden one.
    std::vector<int> Shown() {
        std::vector<int> shown;
        for (int i = 0; i < strip->mMaxNumbers; ++i)
            shown.push_back(Place(i).Visible() ? Place(i).FrameNr : -1);
        return shown;
    }
    bool QuestionMark() { return strip->mQuM && strip->mQuM->ActiveInHierarchy(); }

    LastNumbersDisplayScript* strip = nullptr;
};

TEST_F(LastNumbersDisplayTest, InitShowsTheNewestNumbersThatFit) {
    struct Case {
        int places, history;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {10, 370, {37, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // the ten newest; 0 as frame 37
        {10, 3, {37, 1, 2, -1, -1, -1, -1, -1, -1, -1}},
        {10, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {1, 2, {37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.places) + " places, a history of " + std::to_string(c.history));
        Load(c.places, true).Init(History(c.history));
        EXPECT_EQ(strip->mMaxNumbers, c.places);
        EXPECT_EQ(strip->mNumbersCount, c.history);
        EXPECT_EQ(Shown(), c.shown);
        ASSERT_TRUE(strip->mQuM);
        EXPECT_FALSE(QuestionMark());
        EXPECT_FALSE(strip->IsReady());
        // A second Init (the statistics page opens again) starts afresh.
        strip->Init({FT::RFIELD_36});
        EXPECT_EQ(Shown()[0], 36);
        EXPECT_EQ(strip->mNumbersCount, 1);
    }
    ExpectCleanLog();
}

TEST_F(LastNumbersDisplayTest, TheShiftMovesTheNumbersAlongAndWaitsForTheNewOne) {
    struct Case {
        int places;
        bool questionMark;
        int history;
        int steps;       // places that receive a number, the last one first
        int countAfter;  // mNumbersCount after SetNewNumber
    };
    const Case cases[] = {
        {10, true, 370, 9, 10},  // t = 10 and higher are skipped; the oldest shown drops off
        {10, true, 3, 3, 4},
        {10, true, 0, 0, 1},   // no steps, only the question mark
        {10, false, 5, 5, 6},  // no question mark: ready right after the last step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.history) + " numbers on " + std::to_string(c.places) + " places" +
                     (c.questionMark ? "" : ", no question mark"));
        Load(c.places, c.questionMark).Init(History(c.history));
        const std::vector<int> before = Shown();
        const double start = Time::GameTime();
        strip->WaitForNewNumber();
        EXPECT_FALSE(strip->IsReady());

        // Frame by frame: the order in which places light, when the question mark comes, when
        // the strip is ready.
        std::vector<int> lit;
        std::vector<double> litAt;
        double questionAt = -1, readyAt = -1;
        std::vector<int> last = before;
        for (int frame = 0; frame < 600 && readyAt < 0; ++frame) {
            const std::vector<int> now = Shown();
            for (size_t i = 0; i < now.size(); ++i)
                if (now[i] != -1 && now[i] != last[i]) {
                    lit.push_back(static_cast<int>(i));
                    litAt.push_back(Time::GameTime() - start);
                }
            last = now;
            if (questionAt < 0 && QuestionMark()) questionAt = Time::GameTime() - start;
            if (strip->IsReady())
                readyAt = Time::GameTime() - start;
            else
                engine.RunFrame();
        }
        std::vector<int> expectedOrder;
        for (int t = c.steps; t >= 1; --t)
            expectedOrder.push_back(t);
        EXPECT_EQ(lit, expectedOrder);
        // 0.07 s a step, each wait ending on the first frame after it.
        for (size_t k = 1; k < litAt.size(); ++k) {
            EXPECT_GE(litAt[k] - litAt[k - 1], 0.07 - 1e-6) << k;
            EXPECT_LE(litAt[k] - litAt[k - 1], 0.07 + kFrame + 1e-6) << k;
        }
        const double stepsDone = c.steps * 0.07;
        ASSERT_GE(readyAt, 0) << "never ready";
        if (c.questionMark) {
            EXPECT_GE(questionAt, stepsDone - 1e-6);
            EXPECT_LE(questionAt, stepsDone + c.steps * kFrame + 1e-6);
            EXPECT_GE(readyAt - questionAt, 2.0 - 1e-6);
            EXPECT_LE(readyAt - questionAt, 2.0 + kFrame + 1e-6);
        } else {
            EXPECT_LT(questionAt, 0);
            EXPECT_GE(readyAt, stepsDone - 1e-6);
            EXPECT_LE(readyAt, stepsDone + c.steps * kFrame + 1e-6);
        }
        // Every number one place further on, place 0 empty.
        std::vector<int> moved = Shown();
        EXPECT_EQ(moved[0], -1);
        for (int i = 1; i < c.places; ++i)
            EXPECT_EQ(moved[static_cast<size_t>(i)], before[static_cast<size_t>(i - 1)]) << "place " << i;
        EXPECT_EQ(QuestionMark(), c.questionMark);

        strip->SetNewNumber(FT::FIELD_0);
        EXPECT_FALSE(QuestionMark());
        EXPECT_EQ(Shown()[0], LastNumbersDisplayScript::kZeroFrame);
        EXPECT_EQ(strip->mNumbersCount, c.countAfter);
        strip->SetNewNumber(FT::BFIELD_17);  // place 0 is rewritten, not shifted
        EXPECT_EQ(Shown()[0], 17);
        EXPECT_EQ(Shown()[1], moved[1]);
    }
    ExpectCleanLog();
}

}  // namespace
