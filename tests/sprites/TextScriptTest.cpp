// Texts: offset markers and their numbers in any locale, the word-wrap rule on a ruler of its
// own, word wrap on real FreeType metrics (DejaVu Sans) and the overflow to a follow-on text,
// scaling to height and width, origins and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <string>

#include <stdlib.h>

#include "SpriteTestScene.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "sprites/TextScript.h"
#include "sprites/WordWrap.h"

namespace {

std::shared_ptr<Font> DejaVu() {
    static const std::shared_ptr<Font> font = [] {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::vector<uint8_t> bytes(std::filesystem::file_size(path));
        std::ifstream(path, std::ios::binary)
            .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::make_shared<Font>("DejaVuSans", std::move(bytes));
    }();
    return font;
}

class TextTest : public SpriteTestScene {
protected:
    // A text of font size 32 that keeps its natural size unless a test asks otherwise.
    template <class F>
    TextScript* MakeText(const std::string& name, const std::string& text, F setUp) {
        Node* node = NewNode(name);
        node->SetActive(false);
        auto* t = node->AddComponent<TextScript>();
        t->TextFont = DejaVu();
        t->FontSize = 32;
        t->Text = text;
        t->DisableTextHeightScalingFlag = true;
        t->DisableTextWidthScalingFlag = true;
        setUp(*t);
        node->SetActive(true);
        return t;
    }
    TextScript* MakeText(const std::string& name, const std::string& text) {
        return MakeText(name, text, [](TextScript&) {});
    }

    // The width the text mesh gives a text at font size 32.
    float Width(const std::string& text) {
        if (!ruler) {
            Node* node = NewNode("Ruler");
            node->AddComponent<MeshRenderer>();
            ruler = node->AddComponent<TextMesh>();
            ruler->Font(DejaVu());
            ruler->FontSize(32);
        }
        ruler->Text(text);
        return ruler->Bounds().Size().x;
    }

    static const std::string& Shown(const TextScript* t) { return t->GetTextMesh()->Text(); }
    static Node& Obj(const TextScript* t) { return *t->TextObj; }

    TextMesh* ruler = nullptr;
};

TEST_F(TextTest, AnXMarkerShiftsTheTextAndLeavesOnlyTheWord) {
    TextScript* t = MakeText("Label", "\\x12\\Hello");
    EXPECT_EQ(Shown(t), "Hello");
    EXPECT_FLOAT_EQ(Obj(t).LocalPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(Obj(t).LocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(Obj(t).LocalPosition().z, -1.0f);
}

TEST_F(TextTest, MarkersAreCutOutWhetherTheirNumbersReadOrNot) {
    struct Case {
        const char* text;
        const char* shown;
        float x, y;
    };
    const Case cases[] = {
        {"\\y-4\\Rot", "Rot", 0, -4},
        {"Rot\\x1.5\\ \\y+2\\!", "Rot !", 1.5f, 2},
        {"\\xabc\\Rot", "Rot", 0, 0},            // no number: offset 0
        {"\\x12 px\\Rot", "Rot", 0, 0},          // not only a number
        {"Ro\\xt", "Rot", 0, 0},                 // no closing backslash: the marker's two characters go
        {"\\x1\\\\x2\\Rot", "\\x2\\Rot", 1, 0},  // only the first marker of each kind
    };
    for (const Case& c : cases) {
        TextScript* t = MakeText("Label", c.text);
        EXPECT_EQ(Shown(t), c.shown) << c.text;
        EXPECT_EQ(t->Offset(), glm::vec2(c.x, c.y)) << c.text;
    }
}

TEST_F(TextTest, MarkerNumbersAreDecimalsWithAPoint) {
    struct Case {
        const char* number;
        float x;
    };
    const Case cases[] = {
        {"12", 12},
        {"-4", -4},
        {"+2", 2},
        {"007", 7},
        {" 3\t", 3},  // blanks around the number
        {"1.5", 1.5f},
        {"0.1", 0.1f},
        {".5", 0.5f},
        {"5.", 5},
        {"-0.25", -0.25f},
        {"1e2", 100},
        {"2.5E-1", 0.25f},
        {"3.14159265358979323846264338", 3.14159265f},  // more digits than a double holds
        {"0.00000000000000000000000000000000001", 1e-35f},
        {"1,5", 0},  // a comma is no decimal point, in any locale
        {"1.5.2", 0},
        {"1 5", 0},
        {"--1", 0},
        {"-", 0},
        {".", 0},
        {"1e", 0},
        {"e5", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e39", 0},  // beyond a float
        {"1e99999999999", 0},
    };
    for (const Case& c : cases) {
        TextScript* t = MakeText("Label", std::string("\\x") + c.number + "\\Rot");
        EXPECT_EQ(Shown(t), "Rot") << c.number;
        EXPECT_FLOAT_EQ(t->Offset().x, c.x) << c.number;
    }
}

// Sets the C and C++ locales to one whose decimal separator is a comma for its lifetime (and
// puts the previous ones back): an installed German one, else one compiled with localedef
// into a folder of its own. Ready() is false when there is none to be had.
class CommaLocale {
public:
    CommaLocale() : mPreviousC(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_AT.UTF-8", "fr_FR.UTF-8"})
            if (Use(name)) return;
        // None installed: compile one that has only the numbers' category (a locale name
        // without a dot: glibc reads what follows one as the character set).
        std::string folder = (std::filesystem::temp_directory_path() / "roulette-locale-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        mFolder = folder;
        const std::filesystem::path source = mFolder / "source", compiled = mFolder / "roulette_comma";
        std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                 "grouping 3;3\nEND LC_NUMERIC\n";
        // localedef warns of the categories left out and then says 1; the locale is written.
        const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                    compiled.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1 || !std::filesystem::exists(compiled / "LC_NUMERIC")) return;
        if (const char* previous = std::getenv("LOCPATH")) mPreviousLocPath = previous;
        ::setenv("LOCPATH", mFolder.c_str(), 1);
        Use("roulette_comma");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, mPreviousC.c_str());
        if (mReady) std::locale::global(mPreviousCpp);
        if (mFolder.empty()) return;
        if (mPreviousLocPath)
            ::setenv("LOCPATH", mPreviousLocPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        std::filesystem::remove_all(mFolder);
    }
    bool Ready() const { return mReady; }
    const std::string& Name() const { return mName; }

private:
    bool Use(const char* name) {
        if (!std::setlocale(LC_NUMERIC, name) || std::string(std::localeconv()->decimal_point) != ",") {
            std::setlocale(LC_ALL, mPreviousC.c_str());
            return false;
        }
        struct Comma : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
        };
        mPreviousCpp = std::locale::global(std::locale(std::locale::classic(), new Comma));
        mName = name;
        mReady = true;
        return true;
    }

    std::string mPreviousC;
    std::locale mPreviousCpp;
    std::filesystem::path mFolder;
    std::optional<std::string> mPreviousLocPath;
    std::string mName;
    bool mReady = false;
};

TEST_F(TextTest, MarkerNumbersReadTheSameUnderACommaDecimalLocale) {
    TextScript *point = nullptr, *comma = nullptr;
    {
        CommaLocale locale;
        if (!locale.Ready()) GTEST_SKIP() << "no locale with a decimal comma (locale -a, localedef)";
        ASSERT_EQ(std::strtod("2.5", nullptr), 2.0)
            << locale.Name() << " reads a point as the C library does";
        point = MakeText("Point", "\\x2.5\\Rot");
        comma = MakeText("Comma", "\\x2,5\\Rot");
    }
    EXPECT_FLOAT_EQ(point->Offset().x, 2.5f);
    EXPECT_FLOAT_EQ(comma->Offset().x, 0.0f);
}

// The wrap rule on a ruler of its own: every character 10 units wide but a W, which is 30; a
// text as wide as its widest line.
float Ruler(const std::string& text) {
    float widest = 0.0f, line = 0.0f;
    for (const char c : text) {
        if (c == '\n') {
            line = 0.0f;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xc0) == 0x80) continue;
        line += c == 'W' ? 30.0f : 10.0f;
        widest = std::max(widest, line);
    }
    return widest;
}

TEST(WordWrapTest, LinesBreakAtBlanksAndTheRestStartsWhereTheTextDidNotFit) {
    struct Case {
        const char* text;
        float width;
        int maxLines;       // 0: no limit
        const char* shown;  // the lines that fit
        const char* rest;   // what did not fit; nullptr: everything did
    };
    const Case cases[] = {
        {"Faites vos jeux svp", 101, 0, "Faites vos\njeux svp", nullptr},
        // Up to 0.2 units too wide still fits; more does not.
        {"Rien ne va plus", 69.9f, 0, "Rien ne\nva plus", nullptr},
        {"Rien ne va plus", 69.7f, 0, "Rien\nne va\nplus", nullptr},
        // A word wider than a line is split by characters, on a line of its own.
        {"Transversale", 71, 0, "Transve\nrsale", nullptr},
        {"Ein Transversale", 71, 0, "Ein\nTransve\nrsale", nullptr},
        // ... between characters, never inside one.
        {"Gr\xc3\xb6\xc3\x9f"
         "enwahn",
         41, 0, "Gr\xc3\xb6\xc3\x9f\nenwa\nhn", nullptr},
        // A line no longer in characters than one that fitted may still be too wide.
        {"iiiiiiiii WWW ii ii", 91, 0, "iiiiiiiii\nWWW\nii ii", nullptr},
        // A single character wider than the line is placed all the same.
        {"W", 5, 0, "W", nullptr},
        // Blanks at a break, before a line feed and at the end go; line feeds stay.
        {"Rot   \nSchwarz  ", 1000, 0, "Rot\nSchwarz", nullptr},
        {"Rien   ne", 41, 0, "Rien\nne", nullptr},
        {"\nRot\n\nNoir", 1000, 0, "\nRot\n\nNoir", nullptr},
        {"", 100, 0, "", nullptr},
        {"   ", 100, 0, "", nullptr},
        // The line limit: the rest starts at the line feed, the blanks or the characters that
        // did not fit, counted in the text as given (dropped blanks included).
        {"eins\nzwei\ndrei\nvier\nfuenf", 1000, 2, "eins\nzwei", "\ndrei\nvier\nfuenf"},
        {"eins   \nzwei\ndrei", 41, 2, "eins\nzwei", "\ndrei"},
        // The wrap that would open a line beyond the limit adds no empty line.
        {"Rien ne va plus", 71, 1, "Rien ne", " va plus"},
        {"Rien   ne", 41, 1, "Rien", "   ne"},
        {"Transversale", 71, 1, "Transve", "rsale"},
        {"Ein Transversale", 71, 2, "Ein\nTransve", "rsale"},
        {"Faites vos jeux svp", 101, 2, "Faites vos\njeux svp", nullptr},
        {"iiiiiiiii WWW ii ii", 91, 2, "iiiiiiiii\nWWW", " ii ii"},
    };
    for (const Case& c : cases) {
        const WordWrap::Result r = WordWrap::Wrap(c.text, c.width, c.maxLines, Ruler);
        EXPECT_EQ(r.text, c.shown) << c.text << " in " << c.width;
        if (c.rest) {
            ASSERT_GE(r.remainingTextPos, 0) << c.text << " in " << c.width;
            EXPECT_EQ(std::string(c.text).substr(static_cast<size_t>(r.remainingTextPos)), c.rest)
                << c.text << " in " << c.width;
        } else {
            EXPECT_EQ(r.remainingTextPos, -1) << c.text << " in " << c.width;
        }
    }
}

// The same rule on the text mesh's own glyph widths, and the rest handed on.
TEST_F(TextTest, WordsWrapAtTheWidthOnTheFontsMetrics) {
    TextScript* rest = MakeText("Rest", "");
    TextScript* t = MakeText("Label", "Faites vos jeux svp", [&](TextScript& s) {
        s.EnableWordWrappingFlag = true;
        s.TextWidthMax = Width("Faites vos") + 1.0f;
        s.ExtTextScript = Ref<TextScript>(rest);
    });
    EXPECT_EQ(Shown(t), "Faites vos\njeux svp");
    EXPECT_EQ(t->TextLines(), 2);
    EXPECT_EQ(t->WordWrappingRemainingTextPos(), -1);
    EXPECT_LE(t->GetTextMesh()->Bounds().Size().x, t->TextWidthMax);
    EXPECT_EQ(rest->Text, "");
}

TEST_F(TextTest, TheLineLimitHandsTheRestToTheFollowOnText) {
    TextScript* rest = MakeText("Rest", "");
    TextScript* t = MakeText("Label", "\\x5\\Rien ne va plus", [&](TextScript& s) {
        s.EnableWordWrappingFlag = true;
        s.TextWidthMax = Width("Rien ne") + 1.0f;
        s.WordWrappingMaxLines = 1;
        s.ExtTextScript = Ref<TextScript>(rest);
    });
    EXPECT_EQ(Shown(t), "Rien ne");
    EXPECT_EQ(t->TextLines(), 1);
    EXPECT_EQ(t->WordWrappingRemainingTextPos(), 7);  // in the text without its marker
    EXPECT_EQ(rest->Text, " va plus");
    EXPECT_EQ(Shown(rest), " va plus");
}

TEST_F(TextTest, WithoutWrappingTheFollowOnTextGetsEverything) {
    TextScript* rest = MakeText("Rest", "");
    MakeText("Label", "\\x5\\Rot", [&](TextScript& s) { s.ExtTextScript = Ref<TextScript>(rest); });
    EXPECT_EQ(rest->Text, "Rot");
}

TEST_F(TextTest, LinesAreLineFeedsPlusOne) {
    EXPECT_EQ(TextScript::GetNrOfLines(""), 0);
    EXPECT_EQ(TextScript::GetNrOfLines("a"), 1);
    EXPECT_EQ(TextScript::GetNrOfLines("a\n\nb"), 3);
    EXPECT_EQ(TextScript::GetNrOfLines("\n\n"), 3);
}

TEST_F(TextTest, TheTextIsScaledToItsHeightAndKeepsItsProportions) {
    TextScript* t = MakeText("Label", "Rot", [](TextScript& s) {
        s.DisableTextHeightScalingFlag = false;
        s.DisableTextWidthScalingFlag = false;
        s.TextHeight = 76.0f;
        s.TextWidthMin = 1.0f;
        s.TextWidthMax = 1000.0f;
    });
    const glm::vec3 natural = t->GetTextMesh()->Bounds().Size();
    EXPECT_FLOAT_EQ(Obj(t).LocalScale().y, 76.0f / natural.y);
    EXPECT_FLOAT_EQ(Obj(t).LocalScale().x, Obj(t).LocalScale().y);
}

TEST_F(TextTest, TheWidthStaysWithinItsRange) {
    struct Case {
        float min, max;
        float width;  // of the shown text, in units of its natural width at TextHeight
    };
    const float natural = Width("Rot");
    for (const Case c : {Case{natural * 3, natural * 4, 3}, Case{1, natural / 2, 0.5f}}) {
        TextScript* t = MakeText("Label", "Rot", [&](TextScript& s) {
            s.DisableTextWidthScalingFlag = false;
            s.TextWidthMin = c.min;
            s.TextWidthMax = c.max;
        });
        EXPECT_FLOAT_EQ(Obj(t).LocalScale().x, c.width);
        EXPECT_FLOAT_EQ(Obj(t).LocalScale().y, 1.0f);
    }
}

TEST_F(TextTest, AMaximumHeightOnlyShrinks) {
    struct Case {
        const char* text;
        float scaleY;  // 0: shrunk to the maximum
    };
    for (const Case c : {Case{"Rot", 1.0f}, Case{"a\nb\nc\nd", 0.0f}}) {
        TextScript* t = MakeText("Label", c.text, [](TextScript& s) {
            s.DisableTextHeightScalingFlag = false;
            s.UseMaxHeightFlag = true;
            s.TextHeightMax = 100.0f;
        });
        const float h = t->GetTextMesh()->Bounds().Size().y;
        if (c.scaleY > 0)
            EXPECT_FLOAT_EQ(Obj(t).LocalScale().y, c.scaleY) << c.text;
        else
            EXPECT_FLOAT_EQ(Obj(t).LocalScale().y * h, 100.0f) << c.text;
    }
}

TEST_F(TextTest, TheOriginPointLiesAtTheTextPosition) {
    using O = TextScript::Origins;
    struct Case {
        O origin;
        float x, y;  // in halves of the text's size
    };
    for (const Case c :
         {Case{O::ORIGIN_CENTER, 0, 0}, Case{O::ORIGIN_TOPLEFT, 1, -1}, Case{O::ORIGIN_BOTTOMRIGHT, -1, 1},
          Case{O::ORIGIN_LEFTCENTER, 1, 0}, Case{O::ORIGIN_TOPCENTER, 0, -1}}) {
        TextScript* t = MakeText("Label", "Rot", [&](TextScript& s) {
            s.Origin = c.origin;
            s.TextPosition = {100.0f, 50.0f};
            s.DisableTextHeightScalingFlag = false;
            s.TextHeight = 40.0f;
        });
        const glm::vec3 size = t->GetTextMesh()->Bounds().Size() * Obj(t).LocalScale();
        EXPECT_NEAR(Obj(t).LocalPosition().x, 100.0f + c.x * size.x / 2, 1e-3f) << static_cast<int>(c.origin);
        EXPECT_NEAR(Obj(t).LocalPosition().y, 50.0f + c.y * size.y / 2, 1e-3f) << static_cast<int>(c.origin);
    }
}

TEST_F(TextTest, AnEmptyTextLeavesTheTextObjectAtUnitScaleAndEmptiesTheFollowOn) {
    TextScript* rest = MakeText("Rest", "");
    TextScript* t = MakeText("Label", "eins\nzwei", [&](TextScript& s) {
        s.EnableWordWrappingFlag = true;
        s.WordWrappingMaxLines = 1;
        s.TextWidthMax = 1000.0f;
        s.DisableTextHeightScalingFlag = false;
        s.ExtTextScript = Ref<TextScript>(rest);
    });
    EXPECT_EQ(rest->Text, "\nzwei");
    t->Text = "";
    t->Apply();
    EXPECT_EQ(Obj(t).LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(t->TextLines(), 0);
    EXPECT_EQ(rest->Text, "");
}

TEST_F(TextTest, ItRendersAgainWhenTheTextChangesAndRotatesAsAsked) {
    TextScript* t = MakeText("Label", "Rot", [](TextScript& s) { s.TextRotation = 90.0f; });
    t->Text = "Schwarz";
    engine.RunFrame();
    EXPECT_EQ(Shown(t), "Schwarz");
    const glm::vec3 angles = Obj(t).LocalEulerAngles();
    EXPECT_NEAR(angles.z, 90.0f, 1e-3f);
}

TEST_F(TextTest, ItsTextObjectIsAChildOnItsLayerWithAPrivateMaterialInTheColourAsked) {
    TextScript* t = MakeText("Label", "Rot");
    Node& obj = Obj(t);
    EXPECT_EQ(obj.Parent(), &t->GetNode());
    EXPECT_EQ(obj.Name().rfind("TextObj", 0), 0u);
    const auto material = obj.GetComponent<MeshRenderer>()->SharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_NE(material, DejaVu()->FontMaterial());
    EXPECT_EQ(material->Color(), t->EnabledTextColor);
    t->SwitchColor(false);
    EXPECT_EQ(material->Color(), t->DisabledTextColor);
    engine.RunFrame();
    EXPECT_EQ(material->Color(), t->DisabledTextColor);
    EXPECT_EQ(DejaVu()->FontMaterial()->Color(), glm::vec4(1.0f));
}

TEST_F(TextTest, WithoutCloningTheTextDrawsWithTheFontsMaterial) {
    TextScript* t = MakeText("Label", "Rot", [](TextScript& s) { s.CloneMaterialFlag = false; });
    EXPECT_EQ(Obj(t).GetComponent<MeshRenderer>()->SharedMaterial(), DejaVu()->FontMaterial());
    DejaVu()->FontMaterial()->Color(glm::vec4(1.0f));
}

TEST_F(TextTest, ResetAllTextsPutsBackTheTextsOfCreation) {
    TextScript* a = MakeText("A", "IDS_START");
    TextScript* b = MakeText("B", "IDS_STOP");
    a->Text = "Start";
    b->Text = "Stopp";
    TextScript::ResetAllTexts();
    EXPECT_EQ(a->Text, "IDS_START");
    EXPECT_EQ(b->Text, "IDS_STOP");
}

TEST_F(TextTest, AHiddenTextRendersWhenItIsShownAgain) {
    TextScript* t = MakeText("Label", "Rot");
    t->TextVisibleFlag = false;
    engine.RunFrame();
    EXPECT_FALSE(Obj(t).ActiveSelf());
    t->Text = "Schwarz";
    engine.RunFrame();
    EXPECT_EQ(Shown(t), "Rot");
    t->TextVisibleFlag = true;
    engine.RunFrame();
    EXPECT_EQ(Shown(t), "Schwarz");
}

}  // namespace
