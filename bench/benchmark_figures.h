// Google Benchmark's run with its console report, keeping each benchmark's
// figures for the summary line a benchmark program ends with.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// By the benchmark's name.
struct BenchmarkFigures {
  // Real time per iteration, in the report's unit (nanoseconds unless the
  // benchmark names another).
  std::map<std::string, double> nanoseconds;
  // For a benchmark that counts the bytes it processed: its rate.
  std::map<std::string, double> megabytesPerSecond;
};

// Runs the benchmarks the program's command line chooses (--benchmark_filter
// and the like), reports them on the console and shuts the library down.
inline BenchmarkFigures runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  class Reporter : public benchmark::ConsoleReporter {
   public:
    BenchmarkFigures figures;
    std::map<std::string, bool> medianKept;
    // One run's figures, or with repetitions their median.
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& run : runs) {
        const std::string& name = run.run_name.function_name;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (!median && (run.run_type != Run::RT_Iteration || medianKept[name])) continue;
        medianKept[name] = medianKept[name] || median;
        figures.nanoseconds[name] = run.GetAdjustedRealTime();
        const auto rate = run.counters.find("bytes_per_second");
        if (rate != run.counters.end()) figures.megabytesPerSecond[name] = rate->second.value / 1e6;
      }
      ConsoleReporter::ReportRuns(runs);
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.figures;
}
