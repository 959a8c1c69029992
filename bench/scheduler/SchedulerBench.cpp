// One NORMAL pass over tasks that all wait on a YIWaitForSeconds: the cost per waiting task and
// the allocations the pass makes, counted by the global operator new of this program.
//   build/<dir>/bench/scheduler/bench_scheduler
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/Time.h"
#include "scheduler/CoroutineScheduler.h"
#include "scheduler/YIWaitForSeconds.h"

namespace {

Routine WaitLong() {
    co_yield std::make_shared<YIWaitForSeconds>(1.0e6f);
}

void PassOverWaitingTasks(benchmark::State& state, bool commandPending) {
    const int64_t tasks = state.range(0);
    Clock clock;
    clock.Activate();
    auto cors = CoroutineScheduler::Create();
    for (int64_t i = 0; i < tasks; ++i)
        cors->StartCoroutine([] { return WaitLong(); });
    // A command for a task that is not in this scheduler makes every task look its id up.
    if (commandPending) CoroutineScheduler::SetCommand(UINT64_MAX, CoroutineProperties::CommandType::PAUSE);
    clock.AdvanceFrame(1.0 / 60.0);
    cors->Update(CoroutineScheduler::UpdateType::NORMAL);

    uint64_t allocations = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        const uint64_t before = AllocationCount();
        cors->Update(CoroutineScheduler::UpdateType::NORMAL);
        allocations += AllocationCount() - before;
        ++passes;
    }
    state.counters["s_per_task"] =
        benchmark::Counter(static_cast<double>(tasks),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(passes);
    if (commandPending) cors->Dispose();
}

void BM_NormalPass(benchmark::State& state) {
    PassOverWaitingTasks(state, false);
}
void BM_NormalPassWithCommandPending(benchmark::State& state) {
    PassOverWaitingTasks(state, true);
}

}  // namespace

BENCHMARK(BM_NormalPass)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NormalPassWithCommandPending)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
