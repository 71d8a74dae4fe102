// morse-bench-jobs: times the program's jobs in a pseudo-terminal against /bin/true and the least C
// program of the file job's dialogue, started the same way, and prints the figures as Markdown tables.
// Benchmarks, not tests: the exit code says only whether the measurements could be made, never whether
// a target holds.

#include <sched.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "job_scenarios.h"
#include "sample_stats.h"

namespace {

using bench::Summary;

// Defaults that ParseOptions overwrites from the command line; settleMs has no option.
struct Options {
  // The braces fill program, spawner and leastC by position, and all three are strings, so a
  // swapped pair would still compile. baseline is left out and keeps its default, /bin/true.
  bench::Commands commands{MORSE_BENCH_PROGRAM, MORSE_BENCH_SPAWNER, MORSE_BENCH_LEAST_C};
  int runs = 25;
  int keyTries = 100;
  int settleMs = 100;  // a key at a pause gets this long to show an effect: over 3 times the Esc timeout
};

// Arguments are read in pairs: the second ++i takes the value, so a value is never read as a name.
// The missing value is noticed before the name is checked, so a lone --help gives "missing value
// after --help".
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument("missing value after " + std::string(name));
    const char* value = argv[++i];
    if (name == "--program") {
      options.commands.program = value;
    } else if (name == "--least-c") {
      options.commands.leastC = value;
    } else if (name == "--spawner") {
      options.commands.spawner = value;
    } else if (name == "--runs") {
      options.runs = std::atoi(value);
    } else if (name == "--key-tries") {
      options.keyTries = std::atoi(value);
    } else {
      throw std::invalid_argument("unknown option " + std::string(name) +
                                  " (known: --program, --least-c, --spawner, --runs, --key-tries)");
    }
  }
  // Each job changes to its own temporary folder before the exec, where a relative path such as
  // build/morse would no longer be found.
  options.commands.program = std::filesystem::absolute(options.commands.program).string();
  options.commands.spawner = std::filesystem::absolute(options.commands.spawner).string();
  options.commands.leastC = std::filesystem::absolute(options.commands.leastC).string();
  return options;
}

// The machine, as RESULTS.md records it: processors this process may use (what nproc says), kernel, date.
void PrintMachine() {
  // An affinity mask limited to 4 of 16 processors gives 4; a failed call is printed as 0.
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
  utsname system{};
  uname(&system);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::printf("Machine: %d processors (nproc), %s %s %s; %s\n", processors, system.sysname, system.release,
              system.machine, date);
}

const char* Verdict(bool holds) { return holds ? "holds" : "**misses**"; }

void PrintRow(const char* what, const Summary& summary, const char* unit) {
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %s |\n", what, summary.count, summary.median, summary.min, summary.max,
              unit);
}

}  // namespace

// The handler belongs to the whole function, so it covers ParseOptions too. All measuring comes
// before the first printf, so a job that throws leaves standard output empty rather than with half
// a table.
int main(int argc, char** argv) try {
  const Options options = ParseOptions(argc, argv);
  const bench::Commands& commands = options.commands;

  // Warm-up runs, not counted: they bring the programs and their libraries into the page cache.
  for (int i = 0; i < 3; ++i) {
    // A command that does not end with exit code 0 throws, so a wrong path stops the benchmark
    // here, before any counted run.
    bench::RunFileJob(commands, commands.baseline);
    bench::RunFileJob(commands, commands.leastC);
    bench::RunFileJob(commands, commands.program);
  }

  // The three commands take turns, so that a change in the machine's load touches them alike.
  std::vector<double> baseWall, baseRss, leastWall, leastRss, fileWall, fileRss, fileTerminal;
  // Runs with an incomplete file are counted here, but their samples stay in the medians. One
  // round can add 2, for the least C program and the program.
  int incompleteFiles = 0;
  for (int i = 0; i < options.runs; ++i) {
    const bench::FileJobRun base = bench::RunFileJob(commands, commands.baseline);
    const bench::FileJobRun least = bench::RunFileJob(commands, commands.leastC);
    const bench::FileJobRun file = bench::RunFileJob(commands, commands.program);
    baseWall.push_back(base.wallMs);
    baseRss.push_back(base.peakKiB);
    leastWall.push_back(least.wallMs);
    leastRss.push_back(least.peakKiB);
    // A test is two lines of 29 characters with CR LF and a blank line, 64 bytes, so a whole file
    // has 255 * 64 = 16320. The baseline writes no file and is not checked.
    if (least.fileBytes != 255 * 64) ++incompleteFiles;
    fileWall.push_back(file.wallMs);
    fileRss.push_back(file.peakKiB);
    // PtyJob has dropped the kernel's echo of the typed-ahead keys, so these are bytes written
    // after the start.
    fileTerminal.push_back(static_cast<double>(file.terminalBytes));
    if (file.fileBytes != 255 * 64) ++incompleteFiles;
  }

  std::vector<double> screenBytes, screenWall;
  int incompleteScreens = 0;
  for (int i = 0; i < options.runs; ++i) {
    const bench::ScreenJobRun screen = bench::RunScreenJob(commands);
    screenBytes.push_back(static_cast<double>(screen.terminalBytes));
    screenWall.push_back(screen.wallMs);
    // Each test has two lines of groups, so 510 lines are expected.
    if (screen.pausesAnswered != bench::kScreenJobPauses || screen.testLinesSeen != 2 * bench::kScreenJobTests) {
      ++incompleteScreens;
    }
  }

  std::vector<double> escMs;
  // A job that shows no pause or does not cancel throws and ends the benchmark, whereas an
  // incomplete screen job is only counted.
  for (int i = 0; i < options.runs; ++i) escMs.push_back(bench::EscToCancelledMs(commands));

  // Each try waits out the whole settle time, so 100 tries at 100 ms take at least 10 seconds,
  // whatever --runs says.
  const bench::KeyAtPauseReport keys =
      bench::KeysAtPause(commands, options.keyTries, std::chrono::milliseconds(options.settleMs));

  const Summary base = bench::Summarize(baseWall), baseMem = bench::Summarize(baseRss);
  const Summary least = bench::Summarize(leastWall), leastMem = bench::Summarize(leastRss);
  const Summary file = bench::Summarize(fileWall), fileMem = bench::Summarize(fileRss);
  const Summary screen = bench::Summarize(screenBytes), esc = bench::Summarize(escMs);
  const Summary fileBytes = bench::Summarize(fileTerminal);
  const double shown = static_cast<double>(bench::ScreenJobShownCharacters());

  PrintMachine();
  std::printf("Program: %s\n", commands.program.c_str());
  std::printf("Each job in a fresh 80 x 25 pseudo-terminal; %d runs each (after 3 warm-up pairs), times in ms.\n\n",
              options.runs);
  // The 255 and 36 in the row names are plain text and have to be changed along with the keys and
  // constants of the scenarios.
  std::printf("| measurement | runs | median | min | max | unit |\n|---|---|---|---|---|---|\n");
  PrintRow("`/bin/true`, \"255\" Enter \"F\" typed ahead: wall time", base, "ms");
  PrintRow("`/bin/true`, same: peak resident memory", baseMem, "KiB");
  PrintRow("least C program, file job (255 tests): wall time", least, "ms");
  PrintRow("least C program, file job: peak resident memory", leastMem, "KiB");
  PrintRow("file job (255 tests): wall time", file, "ms");
  PrintRow("file job: peak resident memory", fileMem, "KiB");
  PrintRow("file job: bytes to the terminal", fileBytes, "bytes");
  PrintRow("screen job (255 tests, 36 pauses): wall time", bench::Summarize(screenWall), "ms");
  PrintRow("screen job: bytes to the terminal", screen, "bytes");
  PrintRow("Esc at a pause to \"*** Cancelled! ***\"", esc, "ms");
  std::printf("\nCharacters the screen job shows (line end = 2): %.0f\n", shown);
  if (incompleteFiles > 0) std::printf("WARNING: %d file jobs left no complete NUMBERS.TXT\n", incompleteFiles);
  if (incompleteScreens > 0)
    std::printf("WARNING: %d screen jobs did not show all tests and pauses\n", incompleteScreens);

  // A ratio of two medians, so that a single slow run hardly moves it: 5.5 ms against 5.0 ms gives
  // 1.10 and holds, 6.5 ms gives 1.30 and misses.
  const double wallRatio = file.median / least.median;
  const double memRatio = fileMem.median / leastMem.median;
  const double byteRatio = screen.median / shown;
  // One bad key in all the tries is enough to miss. A key taken for Esc is not also counted as a
  // pause not kept.
  const bool keysHold = keys.takenForEsc == 0 && keys.pauseNotKept == 0;
  std::printf("\n| target | measured | limit | verdict |\n|---|---|---|---|\n");
  // Each limit stands twice, as text and in the comparison. The comparison uses the unrounded
  // value, so a ratio of 1.204 prints as 1.20 and misses.
  std::printf("| file job wall time / least C program's (medians) | %.2f | 1.20 | %s |\n", wallRatio,
              Verdict(wallRatio <= 1.2));
  std::printf("| file job peak memory / least C program's (medians) | %.2f | 1.10 | %s |\n", memRatio,
              Verdict(memRatio <= 1.1));
  std::printf("| file job bytes to the terminal (median) | %.0f | 400 | %s |\n", fileBytes.median,
              Verdict(fileBytes.median <= 400));
  std::printf("| screen job bytes / characters shown (median) | %.3f | 1.03 | %s |\n", byteRatio,
              Verdict(byteRatio <= 1.03));
  std::printf("| Esc to \"*** Cancelled! ***\" (median) | %.1f ms | 50 ms | %s |\n", esc.median,
              Verdict(esc.median <= 50));
  std::printf("| arrow and function keys at a pause taken for Esc | %d of %d (pause not kept: %d) | 0 | %s |\n",
              keys.takenForEsc, keys.tries, keys.pauseNotKept, Verdict(keysHold));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "morse-bench-jobs: %s\n", error.what());
  return 1;
}
