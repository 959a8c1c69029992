// The debug log writes only in a development build with its switch on, at the level asked.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "util/DebugScript.h"

namespace {

// Calls the DebugScript logging functions and compares the level and text of each line LogCapture
// recorded. Two global switches decide whether anything is written, so the fixture turns the
// development build on before each test and restores both switches afterwards, which lets a test
// turn either one off. Pocket and Costly serve as messages: an enum whose name table is
// incomplete, and a streamable type that counts its formatting.
enum class Pocket { ZERO, RED };

// Counts how often its text form is built.
struct Costly {
    static inline int msFormatted = 0;
};
std::ostream& operator<<(std::ostream& out, const Costly&) {
    ++Costly::msFormatted;
    return out << "costly";
}

}  // namespace

// Stands outside the unnamed namespace because a template can only be specialized in a namespace
// that encloses it.
template <>
struct EnumNames<Pocket> {
    static const std::vector<std::pair<Pocket, const char*>>& Get() {
        // RED has no entry here, so logging it exercises the fallback to the number, 1.
        static const std::vector<std::pair<Pocket, const char*>> names = {{Pocket::ZERO, "ZERO"}};
        return names;
    }
};

namespace {

class DebugScriptTest : public ::testing::Test {
protected:
    // The log writes in development builds only; Release builds run these tests as one.
    void SetUp() override { Application::IsDevelopmentBuild(true); }
    void TearDown() override {
        Application::IsDevelopmentBuild(mDevelopment);
        // The flag is static and outlives the fixture; left off by one test, it would silence the
        // next.
        DebugScript::DebugEnabledFlag = true;
    }
    // Read while the fixture is constructed, before SetUp forces the switch on, so it holds the
    // value to restore.
    const bool mDevelopment = Application::IsDevelopmentBuild();
    LogCapture log;
};

struct SwitchCase {
    bool development;
    bool enabled;
    bool writes;
};

class DebugScriptSwitchTest : public DebugScriptTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DebugScriptSwitchTest, EveryFormWritesAtItsLevelOnlyWhenBothSwitchesAreOn) {
    Application::IsDevelopmentBuild(GetParam().development);
    DebugScript::DebugEnabledFlag = GetParam().enabled;
    DebugScript::Log("Key IDS_1 was already added to translations");
    DebugScript::LogWarning("Warnung");
    DebugScript::LogError("Save PlayerPrefs failed!");
    DebugScript::Log("SystemMemory", 2048);
    DebugScript::LogWarning("BallVel:", 0.5f);
    DebugScript::LogError("Pocket", Pocket::ZERO);

    using L = LogCapture::Line;
    // In the order of the calls above, since the loop compares by index.
    const std::vector<L> expected = {{LogLevel::INFO, "Key IDS_1 was already added to translations"},
                                     {LogLevel::WARNING, "Warnung"},
                                     {LogLevel::ERROR, "Save PlayerPrefs failed!"},
                                     {LogLevel::INFO, "SystemMemory 2048"},
                                     {LogLevel::WARNING, "BallVel: 0.5"},
                                     {LogLevel::ERROR, "Pocket ZERO"}};
    // An ASSERT, because the loop indexes expected by the captured lines and surplus ones would
    // read past its end. In a silent case both sizes are 0 and the loop does nothing.
    ASSERT_EQ(log.Lines().size(), GetParam().writes ? expected.size() : 0u);
    for (size_t i = 0; i < log.Lines().size(); ++i) {
        EXPECT_EQ(log.Lines()[i].level, expected[i].level) << i;
        EXPECT_EQ(log.Lines()[i].text, expected[i].text) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, DebugScriptSwitchTest,
                         ::testing::Values(SwitchCase{true, true, true}, SwitchCase{true, false, false},
                                           SwitchCase{false, true, false}, SwitchCase{false, false, false}));

TEST_F(DebugScriptTest, MessagesAppearInTheirTextForm) {
    DebugScript::Log("WheelRot:", 12.25);
    DebugScript::Log("Paused", true);
    DebugScript::Log("Name", std::string("Fach"));
    DebugScript::Log("Unnamed pocket", Pocket::RED);  // no name in the table: its number
    DebugScript::Log(37);
    std::vector<std::string> texts;
    for (const auto& line : log.Lines())
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"WheelRot: 12.25", "Paused true", "Name Fach",
                                               "Unnamed pocket 1", "37"}));
}

TEST_F(DebugScriptTest, SilentCallsBuildNoText) {
    // The counter is static, so it is cleared before counting.
    Costly::msFormatted = 0;
    DebugScript::DebugEnabledFlag = false;
    DebugScript::Log(Costly{});
    DebugScript::LogWarning("label", Costly{});
    // Zero shows that the switch is checked before the message is turned into text, with or
    // without a label.
    EXPECT_EQ(Costly::msFormatted, 0);
    DebugScript::DebugEnabledFlag = true;
    DebugScript::Log("label", Costly{});
    EXPECT_EQ(Costly::msFormatted, 1);
    EXPECT_TRUE(log.Contains("label costly", LogLevel::INFO));
}

}  // namespace
