/*
 * Makes many spins in parallel and tests whether the numbers fall evenly. Run cuts the spins into
 * blocks, starts this same program once for each block, and gathers the answers through pipes in a
 * poll loop. A worker writes its spins as text lines, which Collect checks and files by spin
 * number, so the order in which workers end does not matter. Once every block is in, the figures
 * are computed from the full list and written as JSON and, if a folder was given, as a page. One
 * failed worker ends the whole audit.
 */
#include "app/Audit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "app/AuditPage.h"
#include "app/CommandLine.h"
#include "wheel/UniformRandom.h"

namespace {

constexpr int kExitFailed = 1;
// For what the caller supplied and can correct: a page folder that cannot be used, or a scene that
// does not load. Trouble while running gives kExitFailed.
constexpr int kExitBadInput = 2;
// Applies only to measures that are not whole numbers; those that are go through SummariseCounts,
// which takes no bin count.
constexpr int kMeasureBins = 24;
// How much of a worker's standard error is kept for its error line.
constexpr size_t kKeptErrors = 16384;

// One spin as a worker writes it: doubles in hexadecimal, so that they come back exactly.
void WriteSpin(std::FILE* out, int64_t spin, const SpinSession::Spin& s) {
    // The order and number of fields must match the sscanf in ReadSpin, since the two formats are
    // the whole protocol between worker and parent.
    std::fprintf(
        out, "spin %" PRId64 " %d %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %a %a %a %d %d %a %a\n",
        spin, s.number, s.respins, s.lostBalls, s.givenUp, s.fretTopRests, s.restSeconds, s.circlingSeconds,
        s.revolutions, s.diamondStrikes, s.fretContacts, s.launchSpeed, s.startAngle);
}

bool ReadSpin(const std::string& line, int64_t* spin, SpinSession::Spin* s) {
    // Filled by %n with the characters consumed. It is not counted in sscanf's result, so 13 means
    // every field was read, and comparing it with the line's length refuses trailing text. The
    // range 0 to 36 matters because AuditFigures::From uses the number as an index.
    int used = 0;
    const int read = std::sscanf(line.c_str(),
                                 "spin %" SCNd64 " %d %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64
                                 " %la %la %la %d %d %la %la%n",
                                 spin, &s->number, &s->respins, &s->lostBalls, &s->givenUp, &s->fretTopRests,
                                 &s->restSeconds, &s->circlingSeconds, &s->revolutions, &s->diamondStrikes,
                                 &s->fretContacts, &s->launchSpeed, &s->startAngle, &used);
    return read == 13 && size_t(used) == line.size() && s->number >= 0 && s->number < 37;
}

// A running worker: its block and the two pipes it writes into.
struct Worker {
    // -1 before the start and again once the process has been waited for, so that its id is not
    // used after the system may have given it to another process.
    pid_t pid = -1;
    // Spins count from 1, so the block covers first to first + count - 1.
    int64_t first = 0, count = 0;
    // The parent's reading ends. Drain sets each to -1 at its end, and both at -1 tell Run that
    // the worker can be waited for.
    int out = -1, err = -1;
    std::string outText, errText;
};

std::string ProgramPath() {
    // readlink adds no terminating null, so the string is built from the returned length. The
    // result serves as argv[0] and as a check that /proc can be read; the exec itself goes through
    // the link.
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

bool Start(Worker& w, const std::string& program, uint64_t seed, const std::string& assets) {
    int out[2], err[2];
    // With O_CLOEXEC a worker started later does not keep the pipe ends of earlier ones across its
    // exec. A write end left open there would hold back the end of file the parent waits for.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    // The block and seed strings must outlive args, which holds only their pointers. Everything is
    // built before the fork, so the child has nothing left to allocate.
    const std::string block = std::to_string(w.first) + "," + std::to_string(w.count);
    const std::string seedText = std::to_string(seed);
    std::vector<const char*> args = {program.c_str(), "--headless", "--audit-worker",
                                     block.c_str(),   "--seed",     seedText.c_str()};
    if (!assets.empty()) {
        args.push_back("--assets");
        args.push_back(assets.c_str());
    }
    args.push_back(nullptr);
    w.pid = fork();
    if (w.pid == 0) {
        // dup2 clears close-on-exec on the copy, so standard output and error survive the exec
        // while the original pipe ends close by themselves.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // This very program, even when a build has replaced its file meanwhile.
        execv("/proc/self/exe", const_cast<char* const*>(args.data()));
        // Reached only if the exec fails. _exit skips the parent's exit handlers and does not
        // flush its copied stdio buffers a second time; Collect then reports exit code 127.
        _exit(127);
    }
    // The parent must give up the write ends, or read would never report the end of the pipes,
    // even after the worker is gone.
    close(out[1]);
    close(err[1]);
    if (w.pid < 0) {
        close(out[0]);
        close(err[0]);
        return false;
    }
    w.out = out[0];
    w.err = err[0];
    return true;
}

// Reads what a worker has written; false once both pipes have ended.
bool Drain(int& fd, std::string& text, size_t keep) {
    if (fd < 0) return false;
    char buffer[65536];
    // One read a call, made after poll has reported the pipe, so a slow worker does not hold up
    // the others.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, size_t(n));
        // Cuts from the front, so the newest text stays. With keep at npos, as for the spins,
        // nothing is ever cut.
        if (text.size() > keep) text.erase(0, text.size() - keep);
        return true;
    }
    if (n < 0 && errno == EINTR) return true;
    close(fd);
    fd = -1;
    return false;
}

// The last error line the worker wrote ("roulette: ..."), without the program's name.
std::string LastError(const std::string& text) {
    const std::string prefix = "roulette: ";
    // Searching with the newline in front matches the prefix only at the start of a line; the very
    // first line has none, hence the separate starts_with. For "x\nroulette: bad\n" the match is
    // at 1, the message starts at 1 + 1 + 10 = 12, and the answer is "bad".
    size_t at = text.rfind("\n" + prefix);
    if (at == std::string::npos && !text.starts_with(prefix)) return {};
    at = at == std::string::npos ? prefix.size() : at + 1 + prefix.size();
    return text.substr(at, text.find('\n', at) - at);
}

// Checks a finished worker's answer and files its spins; answers an error, or empty.
std::string Collect(const Worker& w, int status, std::vector<SpinSession::Spin>& spins) {
    const std::string name =
        "audit worker for spins " + std::to_string(w.first) + "-" + std::to_string(w.first + w.count - 1);
    const std::string said = LastError(w.errText);
    const std::string tail = said.empty() ? "" : " (" + said + ")";
    if (WIFSIGNALED(status)) return name + " was killed by signal " + std::to_string(WTERMSIG(status)) + tail;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return name + " failed with exit code " + std::to_string(WEXITSTATUS(status)) + tail;
    // Lines must come in order and without gaps. With first 5 and count 2 the answer has to be
    // spin 5, spin 6, "end 2", which fill spins[4] and spins[5]. The end line tells a complete
    // answer from one cut short.
    int64_t got = 0;
    size_t at = 0;
    bool ended = false;
    while (at < w.outText.size()) {
        size_t nl = w.outText.find('\n', at);
        // A last line without its newline was cut off, so it is not parsed; the missing end line
        // then makes the answer an error.
        if (nl == std::string::npos) break;
        const std::string line = w.outText.substr(at, nl - at);
        at = nl + 1;
        if (line == "end " + std::to_string(w.count)) {
            ended = true;
            break;
        }
        int64_t spin = 0;
        SpinSession::Spin s;
        if (!ReadSpin(line, &spin, &s) || spin != w.first + got || got >= w.count)
            return name + " answered a line that is no spin " + std::to_string(w.first + got) + ": '" +
                   line.substr(0, 80) + "'";
        spins[size_t(spin - 1)] = s;
        ++got;
    }
    if (!ended || got != w.count)
        return name + " answered " + std::to_string(got) + " of " + std::to_string(w.count) + " spins";
    return {};
}

// On a terminal one line that counts up; elsewhere (a log) a line at every tenth of the way.
void Progress(int64_t done, int64_t total, int64_t before) {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal) {
        std::fprintf(stderr, "\rroulette: audit %" PRId64 " of %" PRId64 " spins", done, total);
        if (done == total) std::fputc('\n', stderr);
    } else if (done == total || done * 10 / total != before * 10 / total) {
        // Integer division gives the tenth reached: with a total of 200, going from 30 to 50 moves
        // from tenth 1 to tenth 2 and prints a line, while 42 to 50 stays in tenth 2 and prints
        // none.
        std::fprintf(stderr, "roulette: audit %" PRId64 " of %" PRId64 " spins\n", done, total);
    }
    std::fflush(stderr);
}

// A p-value of no test (no observations) is null.
void JsonTest(std::FILE* out, const AuditStatistics::ChiSquareTest& t) {
    // Writes the members without braces, so the caller can put them beside others in an object it
    // has opened. JSON has no NaN, hence the null.
    std::fprintf(out, "\"chi_square\":%.6f,\"dof\":%d,\"p_value\":", t.chiSquare, t.dof);
    if (std::isnan(t.pValue))
        std::fputs("null", out);
    else
        std::fprintf(out, "%.6g", t.pValue);
}

// The format must fit the element type exactly, as fprintf cannot check it: PRId64 for the counts,
// a floating format for the deviations.
template <class T>
void JsonArray(std::FILE* out, const T& values, const char* format) {
    std::fputc('[', out);
    bool first = true;
    for (const auto& v : values) {
        if (!first) std::fputc(',', out);
        first = false;
        std::fprintf(out, format, v);
    }
    std::fputc(']', out);
}

// Escapes quotes and backslashes only, so the text must hold no control characters.
void JsonString(std::FILE* out, const std::string& text) {
    std::fputc('"', out);
    for (char c : text) {
        if (c == '"' || c == '\\') std::fputc('\\', out);
        std::fputc(c, out);
    }
    std::fputc('"', out);
}

}  // namespace

// ---- figures ------------------------------------------------------------------------------

AuditFigures AuditFigures::From(const std::vector<SpinSession::Spin>& spins) {
    namespace A = AuditStatistics;
    // Needs the spins in the order they were made, since the serial test looks at the step from
    // each number to the next. The seed, worker count and wall time are not known here; Run sets
    // them afterwards.
    AuditFigures f;
    f.spins = int64_t(spins.size());
    std::vector<int32_t> numbers;
    numbers.reserve(spins.size());
    for (const SpinSession::Spin& s : spins) {
        ++f.counts[s.number];
        numbers.push_back(s.number);
        f.respins += s.respins;
        f.lostBalls += s.lostBalls;
        f.givenUp += s.givenUp;
        f.fretTopRests += s.fretTopRests;
    }
    f.uniform = A::Uniform(f.counts);
    f.deviations = A::Deviations(f.counts);
    for (const A::Grouping& g : A::Groupings())
        f.groups.push_back(A::TestGrouping(g, f.counts));
    f.distances = A::WheelDistances(numbers);
    f.serial = A::Uniform(f.distances);

    // Splits one launch value into ten equal parts of lo to hi and tests the numbers of each part
    // for evenness. The member pointer picks the value. The three tens here must agree, as the
    // level for one tenth is corrected for ten tests.
    auto range = [&](std::string name, double lo, double hi, double SpinSession::Spin::*value) {
        RangeTest r{std::move(name), lo, hi, Audit::LEVEL, A::BonferroniLevel(Audit::LEVEL, 10), {}, {}};
        std::vector<A::Counts> tenths(10);
        for (const SpinSession::Spin& s : spins) {
            // With lo 0 and hi 10, a launch value of 3.7 falls in tenth 3. A value equal to hi
            // would give 10, and the clamp puts it in tenth 9; values outside the range go to the
            // nearest end.
            const int t = std::clamp(int(std::floor((s.*value - lo) / (hi - lo) * 10.0)), 0, 9);
            ++tenths[t][s.number];
        }
        for (const A::Counts& c : tenths) {
            int64_t n = 0;
            for (int64_t k : c)
                n += k;
            r.spins.push_back(n);
            r.tests.push_back(A::Uniform(c));
        }
        f.ranges.push_back(std::move(r));
    };
    range("launch_speed", Audit::SPEED_LO, Audit::SPEED_HI, &SpinSession::Spin::launchSpeed);
    range("start_angle", Audit::ANGLE_LO, Audit::ANGLE_HI, &SpinSession::Spin::startAngle);

    // Reads one value from each spin through the given function and files its summary under a key
    // for the JSON and a title and unit for readers.
    auto measure = [&](std::string key, std::string title, std::string unit, bool whole, auto of) {
        std::vector<double> values;
        values.reserve(spins.size());
        for (const SpinSession::Spin& s : spins)
            values.push_back(double(of(s)));
        f.measures.push_back({std::move(key), std::move(title), std::move(unit),
                              whole ? A::SummariseCounts(values) : A::Summarise(values, kMeasureBins),
                              whole});
    };
    using S = const SpinSession::Spin&;
    measure("ball_revolutions", "Ball revolutions on the bowl before the first touch of the wheel", "turns",
            false, [](S s) { return s.revolutions; });
    measure("circling_seconds", "Time the ball circles, launch to the first touch of the wheel", "s", false,
            [](S s) { return s.circlingSeconds; });
    measure("rest_seconds", "Time from the launch to the ball at rest", "s", false,
            [](S s) { return s.restSeconds; });
    measure("diamond_strikes", "Diamond strikes a spin", "strikes", true,
            [](S s) { return s.diamondStrikes; });
    measure("fret_contacts", "Fret contacts a spin", "contacts", true, [](S s) { return s.fretContacts; });
    measure("fret_top_rests", "Rests on a fret's top a spin (each one a re-spin)", "rests", true,
            [](S s) { return s.fretTopRests; });
    measure("respins", "Re-spins a spin", "re-spins", true, [](S s) { return s.respins; });
    return f;
}

void AuditFigures::WriteJson(std::FILE* out) const {
    std::fprintf(out,
                 "{\n\"spins\":%" PRId64 ",\"seed\":%" PRIu64 ",\"block_spins\":%" PRId64
                 ",\"workers\":%d,\"wall_seconds\":%.3f,\n",
                 spins, seed, Audit::BLOCK_SPINS, workers, wallSeconds);
    std::fputs("\"counts\":", out);
    JsonArray(out, counts, "%" PRId64);
    std::fputs(",\n\"uniform\":{", out);
    JsonTest(out, uniform);
    std::fputs("},\n\"deviations\":", out);
    JsonArray(out, deviations, "%.4f");
    std::fputs(",\n\"groups\":[", out);
    for (size_t i = 0; i < groups.size(); ++i) {
        const AuditStatistics::GroupTest& g = groups[i];
        std::fputs(i ? ",\n {\"name\":" : "\n {\"name\":", out);
        JsonString(out, g.grouping->name);
        std::fputs(",\"categories\":[", out);
        for (size_t c = 0; c < g.grouping->categories.size(); ++c) {
            if (c) std::fputc(',', out);
            JsonString(out, g.grouping->categories[c]);
        }
        std::fputs("],\"counts\":", out);
        JsonArray(out, g.counts, "%" PRId64);
        std::fputc(',', out);
        JsonTest(out, g.test);
        std::fputc('}', out);
    }
    std::fputs("],\n\"serial\":{\"pairs\":", out);
    // Pairs are neighbouring spins, so 5 spins give 4; no spins must give 0 and not -1.
    std::fprintf(out, "%" PRId64 ",\"distances\":", spins > 0 ? spins - 1 : 0);
    JsonArray(out, distances, "%" PRId64);
    std::fputc(',', out);
    JsonTest(out, serial);
    std::fputs("},\n\"tenths\":{", out);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const RangeTest& r = ranges[i];
        if (i) std::fputs(",\n", out);
        std::fprintf(out, "\"%s\":{\"lo\":%g,\"hi\":%g,\"level\":%g,\"tenth_level\":%g,\"tenths\":[",
                     r.name.c_str(), r.lo, r.hi, r.level, r.tenthLevel);
        for (size_t t = 0; t < r.tests.size(); ++t) {
            std::fprintf(out, "%s{\"spins\":%" PRId64 ",", t ? "," : "", r.spins[t]);
            JsonTest(out, r.tests[t]);
            // NaN is asked about first: any comparison with it is false, so a tenth without spins
            // would otherwise be written as failed.
            const double p = r.tests[t].pValue;
            std::fprintf(out, ",\"passes\":%s}",
                         std::isnan(p)       ? "null"
                         : p >= r.tenthLevel ? "true"
                                             : "false");
        }
        std::fputs("]}", out);
    }
    std::fputs("},\n\"measures\":{", out);
    for (size_t i = 0; i < measures.size(); ++i) {
        const AuditStatistics::Summary& s = measures[i].summary;
        std::fprintf(out,
                     "%s\n \"%s\":{\"n\":%" PRId64
                     ",\"min\":%.4f,\"max\":%.4f,\"mean\":%.4f,\"sd\":%.4f,\"lo\":%g,\"hi\":%g,\"bins\":",
                     i ? "," : "", measures[i].key.c_str(), s.n, s.min, s.max, s.mean, s.sd, s.lo, s.hi);
        JsonArray(out, s.bins, "%" PRId64);
        std::fputc('}', out);
    }
    // The re-spins with no cause of their own are what remains: 10 in total with 6 fret tops, 2
    // lost balls and 1 given up leave 1 for no_pocket.
    std::fprintf(out,
                 "},\n\"respins\":{\"total\":%" PRId64 ",\"fret_top\":%" PRId64 ",\"lost_ball\":%" PRId64
                 ",\"given_up\":%" PRId64 ",\"no_pocket\":%" PRId64 "}\n}\n",
                 respins, fretTopRests, lostBalls, givenUp, respins - fretTopRests - lostBalls - givenUp);
}

// ---- the audit ----------------------------------------------------------------------------

Audit::Audit(const CommandLine& options)
    : mSpins(options.audit), mWorkers(options.workers), mOutDir(options.outDir), mAssets(options.assetRoot) {
    if (options.seed) {
        mSeed = *options.seed;
    } else {
        // Joins two 32-bit draws into one 64-bit seed. It is written with the figures, so that a
        // run without a given seed can be repeated.
        std::random_device device;
        mSeed = uint64_t(device()) << 32 | uint64_t(device());
    }
    // hardware_concurrency may answer 0 when it does not know, and Run needs at least one worker
    // to make progress.
    if (mWorkers <= 0) mWorkers = int(std::max(1u, std::thread::hardware_concurrency()));
}

// Depends on the seed and the block's index alone, so the number of workers does not change which
// seed a block gets.
uint64_t Audit::BlockSeed(uint64_t seed, int64_t block) {
    return UniformRandom::DeriveSeed(seed, uint64_t(block));
}

// The child's side. Standard output must carry nothing but spin lines and the end line, because
// Collect refuses other text. Errors start with "roulette: ", which LastError looks for.
int Audit::RunWorker(int64_t first, int64_t count) {
    SpinSession session;
    std::string error;
    if (!session.Load("spins", &error)) {
        std::fprintf(stderr, "roulette: %s\n", error.c_str());
        return kExitBadInput;
    }
    for (int64_t spin = first; spin < first + count; ++spin)
        WriteSpin(stdout, spin, session.Next(spin, true));
    std::printf("end %" PRId64 "\n", count);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}

int Audit::Run(std::FILE* out) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::string program = ProgramPath();
    if (program.empty()) {
        std::fprintf(stderr, "roulette: audit: cannot find the program itself (/proc/self/exe)\n");
        return kExitFailed;
    }
    // The page's folder is checked first: a long audit must not end on a wrong name.
    if (!mOutDir.empty()) {
        std::string error;
        if (!AuditPage::PrepareFolder(mOutDir, &error)) {
            std::fprintf(stderr, "roulette: %s\n", error.c_str());
            return kExitBadInput;
        }
    }
    // A worker that dies leaves a broken pipe behind; the audit reports it instead of dying.
    signal(SIGPIPE, SIG_IGN);

    std::vector<SpinSession::Spin> spins(static_cast<size_t>(mSpins));
    // Rounds up, so a rest gets a block of its own. If a block held 10 spins, 25 spins would make
    // 3 blocks, starting at spins 1, 11 and 21, the last with 5 spins.
    const int64_t blocks = (mSpins + BLOCK_SPINS - 1) / BLOCK_SPINS;
    std::vector<Worker> running;
    int64_t next = 0, done = 0;
    std::string failure;
    while (failure.empty() && (next < blocks || !running.empty())) {
        while (next < blocks && int(running.size()) < mWorkers) {
            Worker w;
            w.first = next * BLOCK_SPINS + 1;
            w.count = std::min(BLOCK_SPINS, mSpins - next * BLOCK_SPINS);
            if (!Start(w, program, BlockSeed(mSeed, next), mAssets)) {
                failure = "audit: cannot start a worker: " + std::string(std::strerror(errno));
                break;
            }
            running.push_back(std::move(w));
            ++next;
        }
        if (!failure.empty()) break;
        std::vector<pollfd> fds;
        for (const Worker& w : running) {
            if (w.out >= 0) fds.push_back({w.out, POLLIN, 0});
            if (w.err >= 0) fds.push_back({w.err, POLLIN, 0});
        }
        // Waits without a time limit until a worker writes or ends. After an interrupting signal
        // no descriptor is marked, so the loop below reads nothing and the wait starts again.
        if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            failure = "audit: " + std::string(std::strerror(errno));
            break;
        }
        for (const pollfd& p : fds) {
            // A pipe whose writer has gone may report POLLHUP without POLLIN. It still has to be
            // read, so that Drain sees the end and closes it; otherwise poll would return at once
            // for ever.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            for (Worker& w : running) {
                if (w.out == p.fd) Drain(w.out, w.outText, std::string::npos);
                if (w.err == p.fd) Drain(w.err, w.errText, kKeptErrors);
            }
        }
        for (size_t i = 0; i < running.size();) {
            Worker& w = running[i];
            // Waiting before both pipes have ended could block for good, with the worker stuck
            // writing into a full pipe that nobody reads.
            if (w.out >= 0 || w.err >= 0) {
                ++i;
                continue;
            }
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            w.pid = -1;
            failure = Collect(w, status, spins);
            if (!failure.empty()) break;
            done += w.count;
            Progress(done, mSpins, done - w.count);
            // The next worker moves into place i, so i is not advanced. The reference w must not
            // be used after this.
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
    }
    if (!failure.empty()) {
        // The other workers are of no use now: end them, by their own ids.
        for (Worker& w : running) {
            // Also guards kill itself: an id of -1 would signal every process this user may reach.
            // The worker whose answer failed has been waited for already and its pipes are closed.
            if (w.pid <= 0) continue;
            kill(w.pid, SIGKILL);
            int status = 0;
            waitpid(w.pid, &status, 0);
            if (w.out >= 0) close(w.out);
            if (w.err >= 0) close(w.err);
        }
        // Ends the counting line on a terminal, which has been started only if some block was
        // finished.
        if (isatty(STDERR_FILENO) == 1 && done > 0) std::fputc('\n', stderr);
        std::fprintf(stderr, "roulette: %s\n", failure.c_str());
        return kExitFailed;
    }

    AuditFigures figures = AuditFigures::From(spins);
    figures.seed = mSeed;
    figures.workers = mWorkers;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The JSON goes out before the page is written, so a page that fails still leaves the figures
    // of a long run.
    figures.WriteJson(out);
    std::fflush(out);
    if (!mOutDir.empty()) {
        std::string error;
        if (!AuditPage::Write(figures, mOutDir, &error)) {
            std::fprintf(stderr, "roulette: %s\n", error.c_str());
            return kExitFailed;
        }
    }
    return 0;
}
