#pragma once
// Autoplay (roulette --headless --rounds N --bet BET...): the game scene headless, played as a
// player plays it. The driver only feeds the input service (presses and drags at the screen points
// of the scene's nodes, found through the table's camera) and reads the game's state; it never
// calls a betting operation. Each round it lays every bet (a chip button pressed, the chip dragged
// to the place of the bet and let go; announced bets through their buttons on the racetrack),
// presses the start button and writes one JSON line when the next round has opened:
//   {"round":1,"number":17,"wager":60,"win":1260,"credits":11200,
//    "bets":[{"bet":"17/20=50","numbers":[17,20],"wager":50},{"bet":"17=10","numbers":[17],"wager":10}]}
// "bets" lists the chips on the table when the bets close, read from the chips; a bet that could
// not be laid is {"bet":"...","error":"why"}. A round in which no chip could be laid ends the run.
//
// The saved game is whatever PlayerPrefs uses; the caller opens it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/BetSpec.h"

class Engine;
class InputService;

class Autoplay {
public:
    // A chip on the table (error empty), or a bet that could not be laid.
    struct Entry {
        std::string bet;
        std::vector<int> numbers;  // ascending
        int64_t wager = 0;
        std::string error;
    };
    struct Round {
        int number = -1;  // -1: the round was void (the ball found no pocket)
        int64_t wager = 0, win = 0, credits = 0;
        std::vector<Entry> bets;
    };

    explicit Autoplay(std::FILE* out, std::FILE* progress = stderr);
    ~Autoplay();

    // Loads the scene headless on a screen of width x height and waits for the first round's
    // table; false with one line in `error`.
    bool Open(std::string* error, int width = 1280, int height = 800, const std::string& scene = "game");
    // Plays `rounds` rounds, one line each on `out`; answers the exit code (0, or 1 when a round
    // could lay no chip).
    int Run(int64_t rounds, const std::vector<BetSpec>& bets);

    // One round's bets laid on the open table; the chips read back, then the bets that failed.
    std::vector<Entry> Lay(const std::vector<BetSpec>& bets);
    // The bets closed by the start button and the round played until the next one opens; false
    // when the game does not get there.
    bool Spin(Round& round);
    // The table emptied through its delete button; false when it offers none.
    bool Clear();
    // The chips on the table now, with the bets that laid them.
    std::vector<Entry> Chips() const;

    static std::string Line(int64_t index, const Round& round);
    Engine& GetEngine() { return *mEngine; }

private:
    struct Placed {
        std::vector<int> numbers;
        std::string bet;
    };
    bool LayOne(const BetSpec& bet, std::string* error);
    int64_t Cost(const BetSpec& bet) const;
    // The input: presses and drags at screen points.
    void Frames(int n);
    bool RunUntil(bool (*done)(), double seconds);
    bool Shown(const std::string& path) const;
    glm::vec2 ScreenOf(const glm::vec3& world) const;
    bool Click(const std::string& path);
    bool Drag(const std::string& chipButton, const glm::vec3& to);
    bool ToLayout(bool racetrack);
    // Where a chip must lie to make the bet of these numbers on the table layout.
    bool PlaceOf(const std::vector<int>& numbers, glm::vec3& at) const;

    std::FILE* mOut;
    std::FILE* mProgress;
    std::unique_ptr<Engine> mEngine;
    InputService* mInput = nullptr;
    std::vector<Placed> mPlaced;  // this round: which bet made the chips of which numbers
};
