// SPDX-License-Identifier: MIT
// The cost of making one puzzle: start-up, the board, the starter, the numbers with their sort and
// the number list panel, on the headless console, for times of day spread over the day.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/console.h"
#include "devices/headless.h"
#include "game/game.h"
#include "puzzle/extract.h"
#include "shell/program.h"

namespace numcross {
namespace {

std::vector<TimeOfDay> timesOfDay(int count) {
    constexpr long long day = 8640000;  // hundredths
    std::vector<TimeOfDay> times;
    for (int k = 0; k < count; ++k) {
        auto n = static_cast<int>((k * 7919LL * 1009 + 4513) % day);
        times.push_back({n / 360000, n / 6000 % 60, n / 100 % 60, n % 100});
    }
    return times;
}

// From start-up through the panel; the run ends where the command loop first waits for a key.
void BM_Construction(benchmark::State& state) {
    const std::vector<TimeOfDay> times = timesOfDay(1024);
    std::size_t next = 0;
    for (auto _ : state) {
        HeadlessDevices devices(times[next++ % times.size()]);
        playOn(devices.devices(), [](const Game& game) { benchmark::DoNotOptimize(game.console.screen()); });
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per puzzle");
}
BENCHMARK(BM_Construction);

// The extraction alone (both scans and the exchange sort) on the Grid of one time of day.
void BM_ExtractNumbers(benchmark::State& state) {
    HeadlessDevices devices(TimeOfDay{12, 34, 56, 78});
    Console console(devices.devices());
    Game game(console);
    runUntilScriptEnds(game);
    for (auto _ : state) {
        game.NumberList = {};
        extractNumbers(game);
        benchmark::DoNotOptimize(game.NumberList);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtractNumbers);

}  // namespace
}  // namespace numcross
