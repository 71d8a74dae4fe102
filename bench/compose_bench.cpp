// Composition of the tests, timed with Google Benchmark. Besides the time per call each benchmark
// reports the heap allocations made inside its timed loop, counted by this binary's own operator new.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "compose/test_composer.h"
#include "counting_allocation.h"
#include "platform/runtime/random_source.h"

namespace {

struct LoopTotals {
  std::uint64_t allocations = 0;
  std::uint64_t calls = 0;
};
// Every timed loop of every repetition adds to these; they are printed when all have run.
std::map<std::string, LoopTotals> totals;

// The allocations of a finished loop, as the label of its line. Not a counter: a counter gets every
// repetition statistic, and the coefficient of variation of a count that is always 0 is not a number.
void ReportAllocations(benchmark::State& state, const std::string& loopName, std::uint64_t before) {
  const std::uint64_t made = bench::HeapAllocations() - before;
  const auto calls = static_cast<std::uint64_t>(state.iterations());
  LoopTotals& loop = totals[loopName];
  loop.allocations += made;
  loop.calls += calls;
  state.SetLabel("heap allocations: " + std::to_string(made) + " in " + std::to_string(calls) + " calls");
}

void PrintTotals() {
  std::printf("\nHeap allocations inside the timed loops, all runs and repetitions:\n");
  for (const auto& [name, loop] : totals) {
    std::printf("  %-14s %llu in %llu calls (%.6f a call)\n", name.c_str(),
                static_cast<unsigned long long>(loop.allocations), static_cast<unsigned long long>(loop.calls),
                loop.calls == 0 ? 0.0 : static_cast<double>(loop.allocations) / static_cast<double>(loop.calls));
  }
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double Greatest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// The same loop with nothing in it: shows that the framework's own loop allocates nothing either.
void EmptyLoop(benchmark::State& state) {
  const std::uint64_t before = bench::HeapAllocations();
  for (auto _ : state) benchmark::ClobberMemory();
  ReportAllocations(state, "EmptyLoop", before);
}
BENCHMARK(EmptyLoop)->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);

void ComposeGroup(benchmark::State& state) {
  platform::SeedRandom(1);
  const std::uint64_t before = bench::HeapAllocations();
  for (auto _ : state) {
    compose::ComposeGroup();
    benchmark::DoNotOptimize(compose::NumberGroup);
  }
  ReportAllocations(state, "ComposeGroup", before);
}
BENCHMARK(ComposeGroup)->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);

void ComposeTest(benchmark::State& state) {
  platform::SeedRandom(1);
  const std::uint64_t before = bench::HeapAllocations();
  for (auto _ : state) {
    compose::ComposeTest();
    benchmark::DoNotOptimize(compose::TestBlock);
  }
  ReportAllocations(state, "ComposeTest", before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ComposeTest)->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTotals();
  return 0;
}
