// The session history's costs. A line that scrolls off with the ring of 2000
// lines beside the same line without it; text that stays on the page (no
// scroll) with and without the ring, which should cost the same; one byte
// into the capture (written to /dev/null in its batches). Ends with one
// summary line: the ring's storage for 2000 lines and the extra cost of a
// kept line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/benchmark_figures.h"
#include "emulator/display_emulator.h"
#include "emulator/scrollback.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"
#include "runtime/line_capture.h"

namespace {

Scrollback ring;

void startEmulator(bool keep) {
  Sim::reset();
  DisplayEmulator::init();
  DisplayEmulator::setCursorTracking(false);
  ring.setCapacity(2000);
  DisplayEmulator::keepScrolledLines(keep ? &ring : nullptr, 1);
  DisplayEmulator::putString("\x1b[25;1H");  // every line feed from here scrolls
}

// 80 printable bytes and CR LF: one scroll a line.
const Text kLine = Text(80, 'x') + "\r\n";

void scrollLines(benchmark::State& state, bool keep) {
  startEmulator(keep);
  for (auto _ : state) {
    for (const char byte : kLine) DisplayEmulator::putChar(static_cast<uint8_t>(byte));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
void BM_ScrollLineNoRing(benchmark::State& state) { scrollLines(state, false); }
void BM_ScrollLineIntoRing(benchmark::State& state) { scrollLines(state, true); }

// 79 bytes and a return to the row's start: no scroll at all.
const Text kStay = Text(79, 'y') + "\r";

void stayOnPage(benchmark::State& state, bool keep) {
  startEmulator(keep);
  for (auto _ : state) {
    for (const char byte : kStay) DisplayEmulator::putChar(static_cast<uint8_t>(byte));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStay.size()));
}
void BM_TextNoRing(benchmark::State& state) { stayOnPage(state, false); }
void BM_TextWithRing(benchmark::State& state) { stayOnPage(state, true); }

void BM_CaptureByte(benchmark::State& state) {
  Sim::reset();
  LineCapture::start("/dev/null");
  uint8_t byte = 0;
  for (auto _ : state) {
    LineCapture::record(byte++);
    LineCapture::keepUp(true);
  }
  LineCapture::stop();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(BM_ScrollLineNoRing);
BENCHMARK(BM_ScrollLineIntoRing);
BENCHMARK(BM_TextNoRing);
BENCHMARK(BM_TextWithRing);
BENCHMARK(BM_CaptureByte);

}  // namespace

int main(int argc, char** argv) {
  BenchmarkFigures figures = runBenchmarks(argc, argv);
  Scrollback full;
  full.setCapacity(2000);
  const Text cells(160, ' ');
  for (int i = 0; i < 3000; ++i) full.push(reinterpret_cast<const uint8_t*>(cells.data()), 80);
  auto& ns = figures.nanoseconds;
  std::printf(
      "summary: 2000 kept lines hold %zu bytes of storage; a line that scrolls costs %.1f ns, "
      "%.1f ns kept; text that stays %.2f ns/line without the ring, %.2f with it; "
      "a captured byte %.2f ns\n",
      full.storageBytes(), ns["BM_ScrollLineNoRing"], ns["BM_ScrollLineIntoRing"],
      ns["BM_TextNoRing"], ns["BM_TextWithRing"], ns["BM_CaptureByte"]);
  return 0;
}
