#pragma once
// The statistics page: what the history of winning numbers (newest first) says. Init, called
// each time the page opens, rebuilds everything from the history it is given: the number of
// games, the percentage bars of zero, red and black, the dozens, low and high, even and odd,
// the hot numbers (most frequent first), the cold numbers (least frequent first) and the wheel
// picture. The page keeps nothing else between openings.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "table/AFieldScript.h"

class SpriteDigitsScript;
class StatisticsBarScript;
class StatisticsHotColdScript;
class LastNumbersDisplayScript;
class StatisticsWheelScript;
template <class T>
class FieldTable;

class StatisticsScript : public Component {
public:
    // The bars by index; the second (third) of each group completes it to 100.
    enum BarIndex {
        BAR_RED,
        BAR_BLACK,
        BAR_ZERO,
        BAR_FIRST12,
        BAR_SECOND12,
        BAR_THIRD12,
        BAR_1TO18,
        BAR_19TO36,
        BAR_EVEN,
        BAR_ODD,
        NR_OF_BARS
    };
    using Bars_t = std::array<int, NR_OF_BARS>;
    using FieldType = AFieldScript::FieldType;

    static void Describe(FieldTable<StatisticsScript>& f);

    Ref<StatisticsWheelScript> StatisticsWheel;
    Ref<LastNumbersDisplayScript> StatisticsLastNrDisplay;  // the strip of last numbers on the page
    // All three show the number of games in the history.
    Ref<SpriteDigitsScript> NrOfGames;
    Ref<SpriteDigitsScript> HotNrOfGames;
    Ref<SpriteDigitsScript> ColdNrOfGames;
    std::vector<Ref<StatisticsHotColdScript>> Hots;   // most frequent first
    std::vector<Ref<StatisticsHotColdScript>> Colds;  // least frequent first
    std::vector<Ref<StatisticsBarScript>> Bars;       // NR_OF_BARS of them, by BarIndex

    // Fills the whole page from the history (newest first). An empty history shows zeros.
    void Init(const std::vector<FieldType>& numbersList);
    const std::vector<FieldType>& NumbersList() const { return mNumbersList; }

    // 100 minus the sum of the list, never below 0 (100 for an empty list).
    static int AdjustTo100(const std::vector<int>& list);
    // count / total as a whole percentage, halves to the even neighbour (12.5 -> 12); 0 when
    // there are no games.
    static int Percentage(int count, int total);
    // The ten bar values of a history.
    static Bars_t CalcBars(const std::vector<FieldType>& numbersList);
    // One value in [0, 1] a number 0..36 for the wheel picture: 0.5 for a number that came as
    // often as one game in 37, 1 for twice that or more, 0 for one that never came.
    std::vector<float> CalcNumbers() const;
    // The 37 keys count << 16 | number, ascending: least frequent first, ties by the number.
    std::array<uint32_t, AFieldScript::kNrOfNumbers> CalcHotColds() const;

private:
    std::vector<FieldType> mNumbersList;  // the history given to the last Init
};
