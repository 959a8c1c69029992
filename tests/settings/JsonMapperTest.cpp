// The forgiving JSON reader: what it takes, what it refuses, and that no text makes it fail
// other than through its flag.
#include "settings/JsonMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wuz::JsonList;
using wuz::JsonMap;
using wuz::JsonMapper;
using wuz::JsonValue;

JsonValue Decode(std::string_view text, bool& success) {
    return JsonMapper::JsonDecode(text, success);
}

TEST(JsonMapperTest, ReadsMapsListsStringsNumbersAndLiterals) {
    bool success = false;
    const JsonValue value = Decode(R"({"a":[1,2.5,-3e2],"b":"x\ty","c":null,"d":true})", success);
    ASSERT_TRUE(success);
    const JsonValue expected(
        JsonMap{{"a", JsonList{1, 2.5, -300.0}}, {"b", "x\ty"}, {"c", nullptr}, {"d", true}});
    EXPECT_EQ(value, expected);
    EXPECT_TRUE(value.Map()->at("c").IsNone());
}

struct Accepted {
    const char* text;
    JsonValue expected;
};

class JsonMapperAcceptTest : public testing::TestWithParam<Accepted> {};

TEST_P(JsonMapperAcceptTest, TakesForgivingText) {
    bool success = false;
    const JsonValue value = Decode(GetParam().text, success);
    EXPECT_TRUE(success) << GetParam().text;
    EXPECT_EQ(value, GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMapperAcceptTest,
    testing::Values(
        // Commas are optional, repeated or trailing.
        Accepted{R"({"a":1 "b":2})", JsonMap{{"a", 1}, {"b", 2}}},
        Accepted{R"({"a":1,,})", JsonMap{{"a", 1}}}, Accepted{"[1 2]", JsonList{1, 2}},
        Accepted{"[,1,,2,]", JsonList{1, 2}}, Accepted{" \t\r\n[ ] ", JsonList{}}, Accepted{"{}", JsonMap{}},
        // A repeated key keeps its last value.
        Accepted{R"({"a":1,"a":[true,false]})", JsonMap{{"a", JsonList{true, false}}}},
        // Text after the first value is not read; a word needs only its letters.
        Accepted{"1 2", 1}, Accepted{"[1]]]", JsonList{1}}, Accepted{"truex", true},
        Accepted{"null", nullptr},
        // The opening quote of a key is not tested.
        Accepted{R"({1":2})", JsonMap{{"", 2}}},
        // Escapes, an unknown one standing for nothing; control characters as they are.
        Accepted{R"("a\qb")", "ab"}, Accepted{R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        Accepted{"\"a\x01\nb\"", "a\x01\nb"}, Accepted{R"("\u0041\u 42 \u00e9")", "AB\xC3\xA9"},
        // A surrogate pair is one character; a half alone is U+FFFD.
        Accepted{R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"}, Accepted{R"("\uDE00x")", "\xEF\xBF\xBDx"},
        Accepted{"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"}, Accepted{"\"a\xFFz\"", "a\xEF\xBF\xBDz"},
        // Numbers as the invariant culture reads them; a value too small to hold is 0.
        Accepted{"-0.5e1", -5.0}, Accepted{"1.", 1.0}, Accepted{"-.5", -0.5}, Accepted{"1E+2", 100.0},
        Accepted{"1e-400", 0.0}, Accepted{"[1,-2]", JsonList{1, -2}}));

class JsonMapperRefuseTest : public testing::TestWithParam<const char*> {};

TEST_P(JsonMapperRefuseTest, FailsThroughItsFlag) {
    bool success = true;
    Decode(GetParam(), success);
    EXPECT_FALSE(success) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonMapperRefuseTest,
                         testing::Values("", "   ", "+1", ".5", "[1,2", R"({"a" 1})", R"({"a":})", "{1:2}",
                                         "[}", "]", ":", ",", "nul", "x", R"("abc)", R"("ab\)", R"("\u12")",
                                         R"("\u12G4")", R"("\u    ")", "-", "1e", "1-2", "1e999", "--1",
                                         R"({"a":[1,{"b":)", "[\"a\" \"b"));

TEST(JsonMapperTest, NoTextIsNoneWithSuccess) {
    bool success = false;
    EXPECT_TRUE(JsonMapper::JsonDecode(std::nullopt, success).IsNone());
    EXPECT_TRUE(success);
}

std::string Nested(size_t depth, const std::string& open, const std::string& close) {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += "0";
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JsonMapperTest, ReadsNestingUpToItsLimitAndRefusesDeeper) {
    for (const auto& [open, close] :
         std::vector<std::pair<std::string, std::string>>{{"[", "]"}, {"{\"k\":", "}"}}) {
        bool success = false;
        JsonValue value = Decode(Nested(JsonMapper::MAX_DEPTH, open, close), success);
        EXPECT_TRUE(success) << open;
        size_t depth = 0;
        for (const JsonValue* at = &value; !at->Number(); ++depth)
            at = at->List() ? &at->List()->front() : &at->Map()->begin()->second;
        EXPECT_EQ(depth, JsonMapper::MAX_DEPTH);

        Decode(Nested(JsonMapper::MAX_DEPTH + 1, open, close), success);
        EXPECT_FALSE(success) << open;
        // Far deeper than any stack would hold as recursion, unclosed too.
        Decode(std::string(1 << 20, open[0]), success);
        EXPECT_FALSE(success) << open;
    }
}

TEST(JsonMapperTest, ReadsTextsUpToItsLengthLimitAndStringsOfAnyLength) {
    bool success = false;
    const std::string longest = "1" + std::string(JsonMapper::MAX_LENGTH - 1, ' ');
    EXPECT_EQ(Decode(longest, success), JsonValue(1));
    EXPECT_TRUE(success);
    Decode(longest + " ", success);
    EXPECT_FALSE(success);

    // A long string, then short ones, each with its own characters only.
    const std::string many = std::string(100000, 'x');
    EXPECT_EQ(Decode("[\"" + many + "\",\"b\",\"\"]", success), JsonValue(JsonList{many, "b", ""}));
    EXPECT_TRUE(success);
}

TEST(JsonMapperTest, ParseStepsMoveTheIndexAsTheTokensGo) {
    const std::u16string text = u" ab12e+x";
    EXPECT_EQ(JsonMapper::GetLastIndexOfNumber(text, 3), 6);
    EXPECT_EQ(JsonMapper::GetLastIndexOfNumber(text, 1), 0);

    // A number that does not parse answers 0 and still moves past its characters.
    const std::u16string bad = u"1-2,3";
    JsonMapper::Index index = 0;
    bool success = true;
    EXPECT_EQ(JsonMapper::ParseNumber(bad, index, success), 0.0);
    EXPECT_FALSE(success);
    EXPECT_EQ(index, 3);

    const std::u16string tokens = u" false:";
    index = 0;
    EXPECT_EQ(JsonMapper::LookAhead(tokens, index), JsonMapper::TOKEN_FALSE);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(JsonMapper::NextToken(tokens, index), JsonMapper::TOKEN_FALSE);
    EXPECT_EQ(JsonMapper::NextToken(tokens, index), JsonMapper::TOKEN_COLON);
    EXPECT_EQ(JsonMapper::NextToken(tokens, index), JsonMapper::TOKEN_NONE);
    EXPECT_EQ(index, 7);

    // An index outside the text reads nothing.
    for (JsonMapper::Index outside : {JsonMapper::Index(-1), JsonMapper::Index(tokens.size() + 1)}) {
        index = outside;
        success = true;
        JsonMapper::ParseValue(tokens, index, success);
        EXPECT_FALSE(success);
        EXPECT_EQ(JsonMapper::NextToken(tokens, index), JsonMapper::TOKEN_NONE);
        EXPECT_EQ(index, outside);
    }

    // ParseArray takes its bracket on trust, as the value reader has already seen it.
    const std::u16string list = u"[1,[2]] tail";
    index = 0;
    success = true;
    EXPECT_EQ(JsonMapper::ParseArray(list, index, success), JsonValue(JsonList{1, JsonList{2}}));
    EXPECT_TRUE(success);
    EXPECT_EQ(index, 7);
}

}  // namespace
