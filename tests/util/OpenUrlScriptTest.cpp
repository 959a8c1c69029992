// Links in the game's own scheme: values written by type, read back by type, and links from
// other apps that do not fit read as none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempFolder.h"
#include "util/OpenUrlScript.h"

namespace {

// Checks how OpenUrlScript turns typed values into a link and back. A message goes in as two path
// parts, "m" with its name and then the value behind a letter for its form: "s", "i" or "b". The
// scheme and the specific part are static state that successive calls build up, so the fixture
// resets both around its tests. Two tables of cases drive the reading tests, and a fake opener on
// the PATH records what OpenUrl sends.
enum class Language { German, English, Slashed };

using Bytes = std::vector<uint8_t>;

}  // namespace

// The specialization has to stand in a namespace that encloses the primary template, so the
// unnamed namespace is closed before it and opened again after it. These names are what Serialize
// writes after the "s"; "Ger/man" carries the path separator for the refusal test below.
template <>
struct EnumNames<Language> {
    static const std::vector<std::pair<Language, const char*>>& Get() {
        static const std::vector<std::pair<Language, const char*>> names = {
            {Language::German, "German"}, {Language::English, "English"}, {Language::Slashed, "Ger/man"}};
        return names;
    }
};

namespace {

class OpenUrlScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenUrlScript::SetScheme("roulette");
        OpenUrlScript::SetSchemeSpecificPart(std::string());
    }
    void TearDown() override {
        OpenUrlScript::SetScheme(std::string());
        OpenUrlScript::SetSchemeSpecificPart(std::string());
    }
};

TEST_F(OpenUrlScriptTest, MessagesBuildALinkThatReadsBack) {
    OpenUrlScript::SetSchemeSpecificPart("L", Language::German);
    OpenUrlScript::AddSchemeSpecificPart("B", Bytes{1, 20});
    const std::string url = OpenUrlScript::GetUrl();
    // L gives "/mL/sGerman" and the two bytes give "/mB/b1b20", joined behind the scheme and
    // "://".
    EXPECT_EQ(url, "roulette:///mL/sGerman/mB/b1b20");
    EXPECT_EQ(OpenUrlScript::DeserializeUrl<Bytes>(url, "B"), (Bytes{1, 20}));
    EXPECT_EQ(OpenUrlScript::DeserializeUrl<Language>(url, "L"), Language::German);

    // Setting the specific part again starts afresh.
    OpenUrlScript::SetSchemeSpecificPart("N", int32_t{-17});
    EXPECT_EQ(OpenUrlScript::GetSchemeSpecificPart(), "/mN/i-17");
}

TEST_F(OpenUrlScriptTest, AnEmptyMessageNameAddsNothing) {
    OpenUrlScript::SetSchemeSpecificPart("L", Language::English);
    OpenUrlScript::AddSchemeSpecificPart("", int32_t{5});
    EXPECT_EQ(OpenUrlScript::GetSchemeSpecificPart(), "/mL/sEnglish");
}

TEST_F(OpenUrlScriptTest, ASlashInANameOrValueIsRefusedWithAWarning) {
    LogCapture log;
    OpenUrlScript::SetSchemeSpecificPart("L", Language::German);
    // Either would let the receiving app read a message "mX" that the game never sent.
    OpenUrlScript::AddSchemeSpecificPart("B", Language::Slashed);
    OpenUrlScript::AddSchemeSpecificPart("B/mX", int32_t{1});
    // A slash in either half drops the whole message, so no "/mB" is left without its value.
    EXPECT_EQ(OpenUrlScript::GetSchemeSpecificPart(), "/mL/sGerman");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2u);
    EXPECT_TRUE(log.Contains("'sGer/man'", LogLevel::WARNING));
    EXPECT_TRUE(log.Contains("'B/mX'", LogLevel::WARNING));
}

TEST(OpenUrlScriptSerialize, EachTypeHasItsForm) {
    EXPECT_EQ(OpenUrlScript::Serialize(Language::English), "sEnglish");
    // An enum class has a fixed underlying type, so 9 is a valid Language value although it has no
    // entry in the names.
    EXPECT_EQ(OpenUrlScript::Serialize(static_cast<Language>(9)), "");  // no name to write
    EXPECT_EQ(OpenUrlScript::Serialize(int32_t{2147483647}), "i2147483647");
    EXPECT_EQ(OpenUrlScript::Serialize(int32_t{-2147483647 - 1}), "i-2147483648");
    EXPECT_EQ(OpenUrlScript::Serialize(uint8_t{255}), "b255");
    EXPECT_EQ(OpenUrlScript::Serialize(Bytes{0, 7, 255}), "b0b7b255");
    EXPECT_EQ(OpenUrlScript::Serialize(Bytes{}), "");
    // Types without a form write an empty part.
    EXPECT_EQ(OpenUrlScript::Serialize(int64_t{5}), "");
    EXPECT_EQ(OpenUrlScript::Serialize(2.5), "");
    EXPECT_EQ(OpenUrlScript::Serialize(std::string("text")), "");
}

// One text read as every type: what each type makes of it.
struct ReadCase {
    const char* text;
    std::optional<int32_t> asInt;
    std::optional<uint8_t> asByte;
    std::optional<Bytes> asBytes;
    std::optional<Language> asLanguage;
    std::optional<std::string> asString;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << '"' << c.text << '"';
}

class OpenUrlScriptRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OpenUrlScriptRead, AValueReadsOnlyAsATypeItFits) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(OpenUrlScript::Deserialize<int32_t>(c.text), c.asInt);
    EXPECT_EQ(OpenUrlScript::Deserialize<uint8_t>(c.text), c.asByte);
    EXPECT_EQ(OpenUrlScript::Deserialize<Bytes>(c.text), c.asBytes);
    EXPECT_EQ(OpenUrlScript::Deserialize<Language>(c.text), c.asLanguage);
    EXPECT_EQ(OpenUrlScript::Deserialize<std::string>(c.text), c.asString);
    EXPECT_EQ(OpenUrlScript::Deserialize<double>(c.text), std::nullopt);
}

constexpr std::nullopt_t none = std::nullopt;

// A byte list accepts a single byte, so "b20" reads as 20 and as a list of one, whereas "b1b20" is
// a list alone. One bad item spoils the list: "b1b300" gives none, not {1}. A string takes what
// follows the "s", so "sKlingon" fits it without being a Language, and a bare "s" is an empty
// string, not none.
INSTANTIATE_TEST_SUITE_P(
    Texts, OpenUrlScriptRead,
    ::testing::Values(
        ReadCase{"i42", 42, none, none, none, none},
        ReadCase{"i-2147483648", -2147483647 - 1, none, none, none, none},
        ReadCase{"b20", none, 20, Bytes{20}, none, none},
        ReadCase{"b1b20", none, none, Bytes{1, 20}, none, none},
        ReadCase{"sGerman", none, none, none, Language::German, "German"},
        ReadCase{"sKlingon", none, none, none, none, "Klingon"}, ReadCase{"s", none, none, none, none, ""},
        // Values from other apps that do not fit their type.
        ReadCase{"b300", none, none, none, none, none}, ReadCase{"b1b300", none, none, none, none, none},
        ReadCase{"b-1", none, none, none, none, none}, ReadCase{"i2147483648", none, none, none, none, none},
        ReadCase{"i-2147483649", none, none, none, none, none},
        ReadCase{"i99999999999999999999", none, none, none, none, none},
        ReadCase{"i12x", none, none, none, none, none}, ReadCase{"i 1", none, none, none, none, none},
        // Empty parts, whole or between the "b"s.
        ReadCase{"", none, none, none, none, none}, ReadCase{"i", none, none, none, none, none},
        ReadCase{"b", none, none, none, none, none}, ReadCase{"b1b", none, none, none, none, none},
        ReadCase{"b1bb2", none, none, none, none, none}, ReadCase{"x5", none, none, none, none, none}));

struct UrlCase {
    const char* url;
    const char* message;
    std::optional<Bytes> bytes;
};

std::ostream& operator<<(std::ostream& out, const UrlCase& c) {
    return out << c.url << " " << c.message;
}

class OpenUrlScriptUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlScriptUrl, TheMessageIsFoundByItsWholeName) {
    EXPECT_EQ(OpenUrlScript::DeserializeUrl<Bytes>(GetParam().url, GetParam().message), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpenUrlScriptUrl,
    ::testing::Values(UrlCase{"roulette:///mB/b1b20", "B", Bytes{1, 20}},
                      UrlCase{"roulette:///mB/b1/mB/b2", "B", Bytes{1}},   // the first one counts
                      UrlCase{"roulette:///mBB/b1/mB/b2", "B", Bytes{2}},  // not a prefix match
                      UrlCase{"roulette:///mL/sGerman", "B", none},        // no such message
                      UrlCase{"roulette:///mL/sGerman/mB", "B", none},     // no part follows
                      UrlCase{"roulette:///mB//mL/sGerman", "B", none},    // an empty part
                      UrlCase{"roulette:///mB/b300", "B", none}));         // does not fit

// Puts a stand-in for the desktop's opener first on the PATH; it writes down its arguments.
class FakeOpener {
public:
    FakeOpener() {
        // The shell's printf repeats its format for each argument, so the count and the arguments
        // land on lines of their own. Appending keeps earlier calls, so a call that should not
        // have happened would still show up in a later check.
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + Record() + "'\n";
        const std::string opener = mFolder.File("xdg-open");
        std::ofstream(opener) << script;
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        mPath = path ? path : "";
        setenv("PATH", (mFolder.Path().string() + ":" + mPath).c_str(), 1);
    }
    // PATH belongs to the whole process, so later tests would otherwise go on looking in this
    // folder first.
    ~FakeOpener() { setenv("PATH", mPath.c_str(), 1); }
    std::string Record() const { return mFolder.File("calls"); }
    // Each call: the number of arguments, then the arguments, one a line.
    std::vector<std::string> Calls() const {
        // Before the first call there is no record; the stream then fails to open and the list
        // stays empty.
        std::ifstream in(Record());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    TempFolder mFolder{"opener"};
    std::string mPath;
};

TEST_F(OpenUrlScriptTest, OpenUrlHandsTheLinkToTheOpenerOnlyWithAScheme) {
    FakeOpener opener;
    OpenUrlScript::SetScheme(std::string());
    OpenUrlScript::SetSchemeSpecificPart("L", Language::German);
    OpenUrlScript::OpenUrl();
    EXPECT_TRUE(opener.Calls().empty());

    OpenUrlScript::SetScheme("roulette");
    // Spaces and a semicolon would split the link or end the command in an unquoted shell line;
    // the recorded count of 1 shows that it arrived as one argument.
    OpenUrlScript::SetSchemeSpecificPart("/mT/s two words;true");
    OpenUrlScript::OpenUrl();
    // Read straight after the call, so this counts on the opener having finished when OpenUrl
    // returns.
    EXPECT_EQ(opener.Calls(), (std::vector<std::string>{"1", "roulette:///mT/s two words;true"}));
}

}  // namespace
