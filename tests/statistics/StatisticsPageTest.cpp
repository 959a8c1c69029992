// The statistics scene (assets/scenes/statistics.json on the atlases the build draws) opened
// on histories: counters, bars, hot and cold entries, and the wheel picture painted into its
// texture, read back at known pockets and radii.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"
#include "statistics/StatisticsBarScript.h"
#include "statistics/StatisticsHotColdScript.h"
#include "statistics/StatisticsScript.h"
#include "statistics/StatisticsWheelScript.h"

namespace {

using FT = AFieldScript::FieldType;

std::vector<FT> History(std::initializer_list<int> numbers) {
    std::vector<FT> h;
    for (int n : numbers)
        h.push_back(static_cast<FT>(n));
    return h;
}

class StatisticsPageTest : public ::testing::Test {
protected:
    StatisticsPageTest() {
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        engine.LoadSceneNow("statistics");
        engine.RunFrame();
        page = engine.Find("/Statistics")->GetComponent<StatisticsScript>();
    }

    int64_t Digits(const std::string& path) {
        return engine.Find(path)->GetComponent<SpriteDigitsScript>()->Value();
    }
    StatisticsBarScript& Bar(int i) { return *page->Bars.at(i).Get(); }
    struct Entry {
        bool shown;
        int64_t number, rate;
        int frame;
    };
    static Entry Of(const Ref<StatisticsHotColdScript>& e) {
        return {e->GetNode().ActiveSelf(), e->Number->Value(), e->Rate->Value(), e->FieldColor->FrameNr};
    }

    Engine engine;
    StatisticsScript* page = nullptr;
};

TEST_F(StatisticsPageTest, TheDemoHistoryFillsThePage) {
    ASSERT_TRUE(page);
    // 27 games; 29 and 7 came five times each, the hot list shows 29 first.
    EXPECT_EQ(page->NumbersList().size(), 27u);
    for (const char* counter : {"/Statistics/Games", "/Statistics/HotGames", "/Statistics/ColdGames"})
        EXPECT_EQ(Digits(counter), 27) << counter;
    EXPECT_EQ(Of(page->Hots[0]).number, 29);
    EXPECT_EQ(Of(page->Hots[1]).number, 7);
    EXPECT_EQ(Of(page->Hots[1]).rate, 5);
}

TEST_F(StatisticsPageTest, ASingleZero) {
    page->Init(History({0}));
    const int expected[10] = {0, 0, 100, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Bar(i).Digits->Value(), expected[i]) << "bar " << i;
        EXPECT_FLOAT_EQ(Bar(i).BarSprite->Width, expected[i] * 0.95f) << "bar " << i;
    }
    // The zero is the one hot number, on a field of the zero's colour; the rest are hidden.
    const Entry hot = Of(page->Hots[0]);
    EXPECT_TRUE(hot.shown);
    EXPECT_EQ(hot.number, 0);
    EXPECT_EQ(hot.rate, 1);
    EXPECT_EQ(hot.frame, StatisticsHotColdScript::kFrameZero);
    for (size_t i = 1; i < page->Hots.size(); ++i)
        EXPECT_FALSE(Of(page->Hots[i]).shown) << "hot " << i;
    // The cold numbers count up from 1, none of them came; 1 red, 2 black.
    for (size_t i = 0; i < page->Colds.size(); ++i) {
        const Entry cold = Of(page->Colds[i]);
        EXPECT_TRUE(cold.shown);
        EXPECT_EQ(cold.number, static_cast<int64_t>(i + 1));
        EXPECT_EQ(cold.rate, 0);
    }
    EXPECT_EQ(Of(page->Colds[0]).frame, StatisticsHotColdScript::kFrameRed);
    EXPECT_EQ(Of(page->Colds[1]).frame, StatisticsHotColdScript::kFrameBlack);
}

TEST_F(StatisticsPageTest, AnEmptyHistoryShowsZerosAndAFullOneShows370) {
    page->Init({});
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Bar(i).Digits->Value(), 0) << "bar " << i;
        EXPECT_EQ(Bar(i).BarSprite->Width, 0.0f) << "bar " << i;
    }
    EXPECT_EQ(Digits("/Statistics/Games"), 0);
    for (const auto& hot : page->Hots)
        EXPECT_FALSE(Of(hot).shown);
    EXPECT_EQ(Of(page->Colds[0]).number, 0);

    std::vector<FT> full;
    for (int i = 0; i < 370; ++i)
        full.push_back(static_cast<FT>(i % 37));
    page->Init(full);
    for (const char* counter : {"/Statistics/Games", "/Statistics/HotGames", "/Statistics/ColdGames"})
        EXPECT_EQ(Digits(counter), 370) << counter;
    // All came ten times: hot from 36 down, cold from 0 up.
    EXPECT_EQ(Of(page->Hots[0]).number, 36);
    EXPECT_EQ(Of(page->Colds[0]).number, 0);
    EXPECT_EQ(Of(page->Colds[0]).rate, 10);
}

TEST_F(StatisticsPageTest, BarsNeverGetANegativeWidth) {
    Bar(0).Init(100);
    EXPECT_FLOAT_EQ(Bar(0).BarSprite->Width, 95.0f);
    Bar(0).Init(-3);
    EXPECT_EQ(Bar(0).BarSprite->Width, 0.0f);
    // A history whose rounded dozens and zero add up to 101.
    page->Init(History({0, 1, 13, 13, 13, 13}));
    EXPECT_EQ(Bar(StatisticsScript::BAR_THIRD12).Digits->Value(), 0);
    EXPECT_EQ(Bar(StatisticsScript::BAR_THIRD12).BarSprite->Width, 0.0f);
}

// ---- the wheel picture ----------------------------------------------------------------------

// The texture pixel on pocket i's centre line at radius r.
glm::vec4 PocketPixel(const Texture2D& tex, int pocket, float r) {
    const float a = (3.0f + pocket * 9.72973f) * 0.017453292f;
    return tex.GetPixel(static_cast<int>(189.0f + r * std::cos(a)),
                        static_cast<int>(189.0f + r * std::sin(a)));
}

void ExpectColour(const glm::vec4& got, const glm::vec4& want, const std::string& where) {
    // 8-bit channels; a pixel may carry the colour of the next radius's line (1/40 apart).
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], 0.03f) << where << " channel " << k;
}

TEST_F(StatisticsPageTest, WheelPocketsArePaintedByValue) {
    auto* wheel = engine.Find("/Statistics/Wheel")->GetComponent<StatisticsWheelScript>();
    ASSERT_TRUE(wheel);
    std::vector<float> values(37, 0.0f);
    values[0] = 1.0f;   // pocket 9, near the top
    values[17] = 0.5f;  // pocket 1
    // 34 (pocket 0) stays at 0.
    wheel->Init(values);
    ASSERT_TRUE(wheel->Texture());
    const Texture2D& tex = *wheel->Texture();
    const glm::vec4 brown{0.2f, 0.1f, 0.0f, 1.0f};
    struct Case {
        int pocket;
        float radius;
        glm::vec4 colour;
    } cases[] = {
        {9, 30, {1, 0, 0, 1}},    {9, 70, {1, 1, 0, 1}}, {9, 109, {0.025f, 1, 0, 1}},
        {9, 90, {0.5f, 1, 0, 1}}, {1, 30, {1, 0, 0, 1}}, {1, 60, {1, 0.75f, 0, 1}},
        {1, 80, brown},           {1, 105, brown},       {0, 30, brown},
        {0, 70, brown},           {0, 109, brown},
    };
    for (const Case& c : cases)
        ExpectColour(PocketPixel(tex, c.pocket, c.radius), c.colour,
                     "pocket " + std::to_string(c.pocket) + " at radius " + std::to_string(c.radius));
    // Pocket 9 lies near the top of the picture (about 90.6 degrees).
    ExpectColour(tex.GetPixel(188, 189 + 70), {1, 1, 0, 1}, "above the centre");
    // Each bar fills its pocket sideways up to the outlines: off the centre line too.
    const float a = (3.0f + 9 * 9.72973f + 2.5f) * 0.017453292f;
    ExpectColour(
        tex.GetPixel(static_cast<int>(189 + 100 * std::cos(a)), static_cast<int>(189 + 100 * std::sin(a))),
        StatisticsWheelScript::CalcColor(100, 30, 110), "beside the centre line");
}

TEST_F(StatisticsPageTest, AWheelOpenedAgainIsPaintedOnAFreshCopy) {
    auto* wheel = engine.Find("/Statistics/Wheel")->GetComponent<StatisticsWheelScript>();
    std::vector<float> values(37, 1.0f);
    wheel->Init(values);
    const int users = wheel->Atlas()->ResDependencyCounter();
    values.assign(37, 0.0f);
    for (int i = 0; i < 3; ++i)
        wheel->Init(values);
    ExpectColour(PocketPixel(*wheel->Texture(), 9, 90), {0.2f, 0.1f, 0.0f, 1.0f},
                 "pocket 9 after a second opening");
    EXPECT_EQ(wheel->Atlas()->ResDependencyCounter(), users);
}

}  // namespace
