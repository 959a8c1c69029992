/*
 * Reads the program's arguments into the fields of CommandLine and refuses combinations that make
 * no sense together. Parse walks the arguments once, checking each value as it is read, and
 * compares the options with one another only after the walk, so their order on the command line
 * does not matter. The first problem found ends the parse with one line in `error`, and fields set
 * before it keep their new values. In the closing checks a negative count means the option was not
 * given.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {
// Accepts a number only when it fills the whole text and fits T. An unsigned T refuses a minus
// sign, while a signed one lets it through, so the callers test the range themselves. A leading
// '+' is refused for either.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

// The adjacent literals join into one static string, which the caller must not free. The list is
// kept by hand: an option added to Parse needs its own line here. Parse also takes --audit-worker,
// which this text does not list.
const char* CommandLine::Usage() {
    return "usage: roulette [options]\n"
           "  --headless         run without a window or sound card, on a virtual clock (1/60 s a frame)\n"
           "  --frames N         stop after N frames\n"
           "  --data-dir DIR     keep the saved game in DIR (default: $XDG_DATA_HOME/roulette)\n"
           "  --seed N           make the wheel and ball repeat the same spins\n"
           "  --scene NAME       start with assets/scenes/NAME.json (default: start)\n"
           "  --assets DIR       read the assets from DIR\n"
           "  --screenshot FILE  write a PNG of the window after the last frame (needs --frames)\n"
           "  --window WxH       the window's size (default 1280x800), or the screen's in a headless run\n"
           "  --spins N          with --headless: spin the wheel scene N times, one JSON line a spin\n"
           "  --rounds N         with --headless: play N rounds, laying every --bet each round; one JSON\n"
           "                     line a round\n"
           "  --bet BET          with --rounds: NUMBERS=AMOUNT, e.g. 17=10, 17/20=50, red=100, dozen2=10,\n"
           "                     neighbours:17:2=10, final:7=10, series:0=10 (see README.md)\n"
           "  --audit N          with --headless: the fairness audit of N spins, JSON on standard output\n"
           "  --workers W        the audit's worker processes (default: one a core)\n"
           "  --out DIR          the audit also writes DIR/fairness.html\n"
           "  --help             show this text\n";
}

bool CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value, whatever it looks like: in "--out --headless" the
        // folder is "--headless". Moving `i` on keeps the loop from reading the value as an
        // option. `a` stays bound to the option's own element, so messages after this call still
        // name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a wrong option later on the line still makes Parse
            // fail.
            help = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero frames is allowed, unlike the counts of spins, rounds and audit spins, which
            // start at 1.
            if (!ParseNumber(v, frames) || frames < 0) {
                *error = "option --frames: '" + v + "' is not a number of frames";
                return false;
            }
        } else if (a == "--seed") {
            // Read as unsigned 64-bit, so "-1" is refused instead of wrapping round. The field is
            // set only once the whole text has proved to be a number.
            uint64_t s = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, s)) {
                *error = "option --seed: '" + v + "' is not a whole number";
                return false;
            }
            seed = s;
        } else if (a == "--spins") {
            if (!value(v)) return false;
            if (!ParseNumber(v, spins) || spins < 1) {
                *error = "option --spins: '" + v + "' is not a number of spins";
                return false;
            }
        } else if (a == "--rounds") {
            if (!value(v)) return false;
            if (!ParseNumber(v, rounds) || rounds < 1) {
                *error = "option --rounds: '" + v + "' is not a number of rounds";
                return false;
            }
        } else if (a == "--bet") {
            if (!value(v)) return false;
            BetSpec bet;
            std::string why;
            if (!BetSpec::Parse(v, bet, &why)) {
                *error = "option --bet: " + why;
                return false;
            }
            // Each --bet adds to the list, whereas repeating an option with a single value
            // replaces the earlier one.
            bets.push_back(std::move(bet));
        } else if (a == "--audit") {
            if (!value(v)) return false;
            if (!ParseNumber(v, audit) || audit < 1) {
                *error = "option --audit: '" + v + "' is not a number of spins";
                return false;
            }
        } else if (a == "--workers") {
            if (!value(v)) return false;
            if (!ParseNumber(v, workers) || workers < 1 || workers > 1024) {
                *error = "option --workers: '" + v + "' is not a number of workers from 1 to 1024";
                return false;
            }
        } else if (a == "--out") {
            if (!value(outDir)) return false;
            if (outDir.empty()) {
                *error = "option --out: the folder name is empty";
                return false;
            }
        } else if (a == "--audit-worker") {
            if (!value(v)) return false;
            // Cut at the first comma: "1,500" gives first 1 and count 500, while "1,2,3" fails
            // because "2,3" is not a number. The comma test must come first, since the substr
            // calls rely on its position.
            const size_t comma = v.find(',');
            if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), auditFirst) ||
                !ParseNumber(v.substr(comma + 1), auditCount) || auditFirst < 1 || auditCount < 1) {
                *error = "option --audit-worker: '" + v + "' is not FIRST,COUNT";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return false;
            // An empty name would quietly mean the default folder, not the one the player meant.
            if (dataDir.empty()) {
                *error = "option --data-dir: the folder name is empty";
                return false;
            }
        } else if (a == "--assets") {
            if (!value(assetRoot)) return false;
        } else if (a == "--scene") {
            if (!value(scene)) return false;
            // The name becomes part of assets/scenes/NAME.json, so a slash or ".." that would lead
            // out of that folder is refused.
            if (scene.empty() || scene.find('/') != std::string::npos ||
                scene.find("..") != std::string::npos) {
                *error = "option --scene: '" + scene + "' is not a scene name";
                return false;
            }
        } else if (a == "--window") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            constexpr int kMin = 160, kMax = 8192;
            // "1280x800" is cut at the first 'x' into 1280 and 800. The limits are read after both
            // numbers have parsed, and each side must lie within them on its own.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), windowWidth) ||
                !ParseNumber(v.substr(x + 1), windowHeight) || windowWidth < kMin || windowWidth > kMax ||
                windowHeight < kMin || windowHeight > kMax) {
                *error = "option --window: '" + v + "' is not a size from 160x160 to 8192x8192";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(screenshot)) return false;
        } else {
            *error = "unknown option '" + a + "'";
            return false;
        }
    }
    // An empty file name counts as no screenshot at all, so it passes here even in a headless run.
    if (!screenshot.empty() && headless) {
        *error = "option --screenshot needs a window; leave out --headless";
        return false;
    }
    if (spins >= 0 && !headless) {
        *error = "option --spins runs without a window; add --headless";
        return false;
    }
    if (rounds >= 0 && !headless) {
        *error = "option --rounds runs without a window; add --headless";
        return false;
    }
    // This check and the next tie --rounds and --bet together: either one alone is an error.
    if (rounds >= 0 && bets.empty()) {
        *error = "option --rounds needs at least one --bet";
        return false;
    }
    if (!bets.empty() && rounds < 0) {
        *error = "option --bet needs --rounds";
        return false;
    }
    // An audit worker's range falls under the same rule as the audit itself, and its message names
    // --audit as well.
    if ((audit >= 0 || auditFirst >= 0) && !headless) {
        *error = "option --audit runs without a window; add --headless";
        return false;
    }
    // A worker's range does not stand in for --audit here: --workers or --out beside
    // --audit-worker alone is refused. When both are given without --audit, the message names
    // --workers.
    if (audit < 0 && (workers > 0 || !outDir.empty())) {
        *error = std::string("option ") + (workers > 0 ? "--workers" : "--out") + " belongs to --audit";
        return false;
    }
    return true;
}
