// The status line is redrawn on every pass of the terminal loop: about 70
// characters of Console::print and one Console::printNumber. Both must cost
// far less than a microsecond a call.
#include <benchmark/benchmark.h>

#include "host/sim/sim.h"
#include "runtime/console.h"
#include "runtime/number_format.h"

namespace {
void BM_PrintStatusItem(benchmark::State& state) {
  Sim::reset();
  const Text item = "| F3 - Menu | F2 - Help | ";
  for (auto _ : state) {
    Console::moveCursor(1, 10);
    Console::print(item, false);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(item.size()));
}
BENCHMARK(BM_PrintStatusItem);

void BM_PrintNumber(benchmark::State& state) {
  Sim::reset();
  float value = 125.5f;
  for (auto _ : state) {
    Console::moveCursor(1, 60);
    Console::printNumber(value, true);
    value += 0.01f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintNumber);

// A pass of the terminal loop every microsecond sees the same hundredths of
// a second for thousands of passes.
void BM_PrintNumberAsTheStatusLine(benchmark::State& state) {
  Sim::reset();
  int64_t pass = 0;
  for (auto _ : state) {
    Console::moveCursor(1, 60);
    Console::printNumber(125.5f + static_cast<float>(pass++ / 10000) * 0.01f, true);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintNumberAsTheStatusLine);

void BM_FormatSingle(benchmark::State& state) {
  float value = -0.3007813f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatSingle(value));
    value += 0.37f;
  }
}
BENCHMARK(BM_FormatSingle);
}  // namespace

BENCHMARK_MAIN();
