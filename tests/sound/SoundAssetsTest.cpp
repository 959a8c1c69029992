// The sounds the build makes (tools/sounds from assets/sounds): every name the game plays is a
// clip in the build's asset folder that the engine loads, that is heard and does not clip, and
// that lasts as long as its kind allows; the background music loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

enum class Kind { Word, Effect, Music };

struct SoundCase {
    std::string name;
    Kind kind;
};
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SoundCase> AllSounds() {
    std::vector<SoundCase> cases;
    for (int n = 0; n <= 36; ++n)
        cases.push_back({std::to_string(n), Kind::Word});
    for (const char* word : {"Rot", "Schwarz", "Gerade", "Ungerade", "RienNeVaPlus", "BitteMachenSieIhrSpiel",
                             "BitteChipAufSetzfeldZiehen"})
        cases.push_back({word, Kind::Word});
    for (const char* effect : {"nchoice",
                               "ychip0",
                               "spielfeld2raus",
                               "Autostart_ON",
                               "Autostart_OFF",
                               "RouletteTastenKlick",
                               "RouletteGewinnsound",
                               "einsatzwarnr",
                               "Lauf1",
                               "Lauf2",
                               "Lauf3",
                               "Lauf4",
                               "Fach1",
                               "Fach2",
                               "Fach3",
                               "Fach4",
                               "Fach5",
                               "Bumper1",
                               "Bumper2",
                               "Bumper3",
                               "Bumper5",
                               "Edge",
                               "Edge2",
                               "MittenDom1"})
        cases.push_back({effect, Kind::Effect});
    cases.push_back({"Background", Kind::Music});
    return cases;
}

// The sounds are the build's own, found under its generated assets as a scene finds them.
class SoundAssetsTest : public ::testing::TestWithParam<SoundCase> {
protected:
    static std::shared_ptr<AudioClip> Load(const std::string& name) {
        std::string error;
        auto clip = AudioClip::Load("sounds/" + name, &error);
        EXPECT_NE(clip, nullptr) << error;
        return clip;
    }
};

TEST_P(SoundAssetsTest, LoadsIsHeardDoesNotClipAndLastsAsItsKindAllows) {
    const SoundCase& c = GetParam();
    const auto clip = Load(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->Frequency() == 44100 || clip->Frequency() == 48000) << clip->Frequency();

    double squares = 0.0;
    int peak = 0;
    for (const int16_t s : clip->Data()) {
        squares += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
    }
    const double rms = std::sqrt(squares / double(std::max<size_t>(clip->Data().size(), 1))) / 32768.0;
    EXPECT_GT(rms, 0.01) << "too quiet";
    EXPECT_LT(peak / 32768.0, 0.99) << "clips";

    const float length = clip->Length();
    switch (c.kind) {
        case Kind::Word:
            EXPECT_GE(length, 0.3f);
            EXPECT_LE(length, 2.5f);
            break;
        case Kind::Effect:
            EXPECT_GT(length, 0.0f);
            EXPECT_LE(length, 3.0f);
            break;
        case Kind::Music:
            EXPECT_GE(length, 20.0f);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundAssetsTest, ::testing::ValuesIn(AllSounds()),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; });

// Played looped, the step from the last sample back to the first must be no larger than the
// steps the music takes anyway, or every turn of the loop clicks.
TEST(SoundAssetsLoopTest, BackgroundMusicLoopsWithoutAClick) {
    std::string error;
    const auto clip = AudioClip::Load("sounds/Background", &error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_GT(clip->Samples(), 2);

    const std::vector<int16_t>& data = clip->Data();
    const int channels = clip->Channels();
    for (int ch = 0; ch < channels; ++ch) {
        std::vector<int> steps;
        for (size_t i = size_t(ch) + channels; i < data.size(); i += channels)
            steps.push_back(std::abs(int(data[i]) - int(data[i - channels])));
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        const int median = steps[steps.size() / 2];
        const int seam = std::abs(int(data[data.size() - channels + ch]) - int(data[ch]));
        EXPECT_LE(seam, std::max(4 * median, 8)) << "channel " << ch << ", median step " << median;
    }
}

}  // namespace
