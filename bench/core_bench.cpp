// Passes of the terminal loop per second on the simulated host. Every pass
// draws the status line (virtual time stands still, so its texts stay the
// same); "WithByte" also relays one received byte
// (printable text, with a line end now and then so the emulator scrolls);
// "WithKey" looks a typed key up among the screens' keys and sends it.
// KeyLookup is that lookup alone, over typed keys, F-keys and Shift+PgUp.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/core_screens.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "host/sim/sim.h"
#include "menus/screen_table.h"

namespace {

// Starts the program up to its terminal loop: configuration, splash key,
// line opening.
void startTerminal(TempDir& dir) {
  Sim::reset();
  session.reset();
  useScreens(programScreens());
  dir.write("qxcfg.dat", "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n");
  Sim::keysAt(0, " ");
  Screen next = startUp();
  next = openLine();
  if (next != Screen::TerminalLoop) {
    std::fprintf(stderr, "bench_core: start-up did not reach the terminal loop\n");
    std::abort();
  }
  Sim::setIdlePolls(INT_MAX, 0);  // empty polls never move virtual time on
}

// The simulated keyboard ends a run after a fixed number of polls; start
// afresh well before that.
constexpr int64_t kPassesPerStart = 20000000;

void checkPass(Screen next) {
  if (next != Screen::TerminalLoop) {
    std::fprintf(stderr, "bench_core: a pass left the terminal loop\n");
    std::abort();
  }
}

void TerminalPassIdle(benchmark::State& state) {
  TempDir dir;
  startTerminal(dir);
  int64_t passes = 0;
  for (auto _ : state) {
    checkPass(terminalPass());
    if (++passes % kPassesPerStart == 0) {
      state.PauseTiming();
      startTerminal(dir);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TerminalPassIdle);

// Passes that each take one of a block's bytes; `feed` hands the next block
// over (to the line or to the keyboard) whenever the last one is used up.
template <class Feed>
void passesOverBlocks(benchmark::State& state, TempDir& dir, size_t blockSize, Feed feed) {
  size_t left = 0;
  int64_t passes = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      feed();
      left = blockSize;
      state.ResumeTiming();
    }
    checkPass(terminalPass());
    --left;
    if (++passes % kPassesPerStart == 0) {
      state.PauseTiming();
      startTerminal(dir);
      left = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TerminalPassWithByte(benchmark::State& state) {
  TempDir dir;
  startTerminal(dir);
  // One block of text keeps the receive buffer from running dry; a new block
  // arrives as the old one is used up.
  Text block;
  for (int i = 0; i < 3000; ++i) block += (i % 79 == 78) ? '\n' : static_cast<char>('A' + i % 26);
  passesOverBlocks(state, dir, block.size(), [&] { Sim::lineBytesAt(Sim::now(), block); });
}
BENCHMARK(TerminalPassWithByte);

// Received bytes a second when a pass may take up to Arg bytes (1: one a
// pass): ANSI art's colour changes, text and line ends, a buffer's worth at a
// time, drawn until the buffer is empty.
void TerminalBytes(benchmark::State& state) {
  TempDir dir;
  startTerminal(dir);
  Sim::setPassBatch(static_cast<int>(state.range(0)));
  Text block;
  for (int row = 0; block.size() < 2900; ++row) {
    block += "\x1b[" + std::to_string(30 + row % 8) + ";1m";
    for (int i = 0; i < 76; ++i) block += static_cast<char>(176 + (row + i) % 48);
    block += "\r\n";
  }
  int64_t passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Sim::lineBytesAt(Sim::now(), block);
    state.ResumeTiming();
    while (SerialLine::dataWaiting()) {
      checkPass(terminalPass());
      if (++passes % kPassesPerStart == 0) {
        state.PauseTiming();
        startTerminal(dir);
        Sim::setPassBatch(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        break;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}
BENCHMARK(TerminalBytes)->Arg(1)->Arg(4096);

void TerminalPassWithKey(benchmark::State& state) {
  TempDir dir;
  startTerminal(dir);
  // Letters that open nothing: each goes to the line. The sent bytes are
  // dropped now and then, as they are kept for the tests.
  const Text block(2000, 'k');
  passesOverBlocks(state, dir, block.size(), [&] {
    Sim::clearSent();
    Sim::keysAt(Sim::now(), block);
  });
}
BENCHMARK(TerminalPassWithKey);

void KeyLookup(benchmark::State& state) {
  TempDir dir;
  startTerminal(dir);
  const Text keys[] = {
      "a", "\r", "\xfe", "\xf7", Text("\0\x49", 2), Text("\0\x35", 2), Text("\0\x48", 2), "\x1b"};
  size_t at = 0;
  int found = 0;
  for (auto _ : state) {
    const Text& key = keys[at];
    at = (at + 1) % std::size(keys);
    found += commandForKey(key, at % 2 == 0).has_value();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KeyLookup);

}  // namespace

BENCHMARK_MAIN();
