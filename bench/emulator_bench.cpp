// The display emulator's throughput in MB/s over every art file, fed a byte
// at a time through putChar and through putString, the Vt set's through
// putChar in the host's page of rows 2 to 25, and libvterm's screen layer at
// 80 x 25 on the same bytes as the yardstick. Ends with one summary line
// giving the figures and the ratios.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/benchmark_figures.h"
#include "emulator/display_emulator.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"

namespace {

std::vector<std::string> artFiles;
size_t artBytes = 0;

bool loadArt() {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(ORVANE_ART_DIR, error)) return false;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(ORVANE_ART_DIR, error))
    if (entry.is_regular_file() && entry.path().extension() != ".md") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    artFiles.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    artBytes += artFiles.back().size();
  }
  return artBytes > 0;
}

void dropError() { ErrorTrap::resumeNext(); }

// The terminal as it runs: 80 x 25, tracking off, no tunes played; a cursor
// report with no line open is dropped by the trap.
void startEmulator() {
  Sim::reset();
  ErrorTrap::setHandler(dropError);
  DisplayEmulator::init();
  DisplayEmulator::setCursorTracking(false);
  DisplayEmulator::setMusicEnabled(false);
}

void BM_EmulatorPutChar(benchmark::State& state) {
  startEmulator();
  for (auto _ : state) {
    for (const std::string& art : artFiles)
      for (const char byte : art) DisplayEmulator::putChar(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(DisplayEmulator::screen().cursorCell);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * artBytes));
}

// The Vt set as the vt profile runs it: the host's 80 x 24 page under the
// status line; the art's bytes read as UTF-8 where they are.
void BM_VtSetPutChar(benchmark::State& state) {
  startEmulator();
  DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Vt);
  DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, 2, 80, 25);
  for (auto _ : state) {
    for (const std::string& art : artFiles)
      for (const char byte : art) DisplayEmulator::putChar(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(DisplayEmulator::screen().cursorCell);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * artBytes));
  DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Faithful);
}

void BM_EmulatorPutString(benchmark::State& state) {
  startEmulator();
  Text one(1, ' ');
  for (auto _ : state) {
    for (const std::string& art : artFiles) {
      for (const char byte : art) {
        one[0] = byte;
        DisplayEmulator::putString(one);
      }
    }
    benchmark::DoNotOptimize(DisplayEmulator::screen().cursorCell);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * artBytes));
}

void BM_LibvtermScreen(benchmark::State& state) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);
  vterm_output_set_callback(
      vt, [](const char*, size_t, void*) {}, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    for (const std::string& art : artFiles) vterm_input_write(vt, art.data(), art.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * artBytes));
  vterm_free(vt);
}

BENCHMARK(BM_EmulatorPutChar);
BENCHMARK(BM_VtSetPutChar);
BENCHMARK(BM_EmulatorPutString);
BENCHMARK(BM_LibvtermScreen);

}  // namespace

int main(int argc, char** argv) {
  if (!loadArt()) {
    std::printf("bench_emulator: skipped, no art files in %s\n", ORVANE_ART_DIR);
    return 0;
  }
  std::printf("bench_emulator: %zu art files, %zu bytes\n", artFiles.size(), artBytes);
  BenchmarkFigures figures = runBenchmarks(argc, argv);
  auto& rates = figures.megabytesPerSecond;
  if (rates.count("BM_EmulatorPutChar") && rates.count("BM_LibvtermScreen")) {
    const double putChar = rates["BM_EmulatorPutChar"];
    const double putString =
        rates.count("BM_EmulatorPutString") ? rates["BM_EmulatorPutString"] : 0;
    const double vterm = rates["BM_LibvtermScreen"];
    std::printf(
        "summary: putChar %.1f MB/s, putString %.1f MB/s, libvterm %.1f MB/s, "
        "putChar/libvterm %.2fx, putString/libvterm %.2fx\n",
        putChar, putString, vterm, putChar / vterm, putString / vterm);
  }
  if (rates.count("BM_EmulatorPutChar") && rates.count("BM_VtSetPutChar")) {
    const double faithful = rates["BM_EmulatorPutChar"], vt = rates["BM_VtSetPutChar"];
    std::printf("summary: faithful set %.1f MB/s, vt set %.1f MB/s, vt set %.2fx slower\n",
                faithful, vt, faithful / vt);
  }
  return 0;
}
