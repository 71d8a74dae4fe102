/*
 * Plays a scripted user against a command in a pseudo-terminal and turns what comes back into
 * times, sizes and counts. Each job gets its own PtyJob and temporary folder, so nothing carries
 * over from one to the next. The keys are typed ahead before Start, later prompts are answered as
 * they arrive, and Finish reaps the command and hands over its result. A job's output only grows
 * and keeps its old prompts, so the searches go forward from a remembered offset.
 */
#include "job_scenarios.h"

#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "pty_job.h"
#include "run/start_up.h"
#include "support/temp_folder.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

// The texts of the program's dialogue, as its screen shows them.
constexpr std::string_view kCountPrompt = "How many tests? ";
constexpr std::string_view kCountAnswer = "255";
constexpr std::string_view kMenu = "Output to: [S]creen, [P]rinter or [F]ile ?";
constexpr std::string_view kMenuAnswer = "S";
constexpr std::string_view kPausePrompt = "Press SPACE for more tests, ESC to cancel. . . ";
constexpr std::string_view kCancelled = "*** Cancelled! ***";
constexpr std::size_t kLineEnd = 2;           // CR LF
constexpr std::size_t kTestLine = 5 * 5 + 4;  // five groups of five digits, blank-separated
// 2 * (29 + 2) + 2 = 64, which is also the size of a test in NUMBERS.TXT.
constexpr std::size_t kTestBytes = 2 * (kTestLine + kLineEnd) + kLineEnd;  // two lines and a blank one

constexpr std::string_view kFileJobKeys = "255\rF";
// The count typed here has to agree with kCountAnswer and kScreenJobTests.
constexpr std::string_view kScreenJobKeys = "255\rS";
// The keys of the pause test: cursor up, F1 in both of its forms, F5.
constexpr std::string_view kKeysNotEsc[] = {"\x1b[A", "\x1bOP", "\x1b[11~", "\x1b[15~"};

double Milliseconds(std::chrono::nanoseconds span) { return std::chrono::duration<double, std::milli>(span).count(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a test line starts at `at`: 5 groups of 5 digits with one blank between them.
bool IsTestLineAt(std::string_view text, std::size_t at) {
  if (at + kTestLine > text.size()) return false;
  for (std::size_t i = 0; i < kTestLine; ++i) {
    const char c = text[at + i];
    // The blanks are at places 5, 11, 17 and 23.
    if (i % 6 == 5 ? c != ' ' : !IsDigit(c)) return false;
  }
  return true;
}

std::size_t CountTestLines(std::string_view text) {
  std::size_t count = 0;
  // Every offset is tried, since a line may follow other text directly. The sum is compared
  // because text.size() - kTestLine would wrap around for a text shorter than 29.
  for (std::size_t at = 0; at + kTestLine <= text.size(); ++at) {
    if (IsTestLineAt(text, at)) {
      ++count;
      // With the loop's own ++at this moves on by 29, just past the line.
      at += kTestLine - 1;
    }
  }
  return count;
}

JobRequest RequestFor(const Commands& commands, const std::string& command, std::string_view keys,
                      const std::string& folder) {
  JobRequest request;
  request.spawner = commands.spawner;
  request.command = {command};
  request.workingDirectory = folder;
  request.typedAhead = std::string(keys);
  return request;
}

// A check that holds once `text` has arrived at or after `from`.
PtyJob::OutputCheck Arrived(std::string_view text, std::size_t from) {
  // The view is copied, not its characters: the callers pass constants, which outlive the check.
  return [text, from](std::string_view output) { return output.find(text, from) != std::string_view::npos; };
}

// The status is the command's own, as the spawner reported it. Death by a signal fails too; exit
// code 1 appears as 256 in the message.
void RequireNormalEnd(const JobResult& result, const std::string& what) {
  if (!WIFEXITED(result.waitStatus) || WEXITSTATUS(result.waitStatus) != 0) {
    throw std::runtime_error(what + " did not end with exit code 0 (wait status " + std::to_string(result.waitStatus) +
                             ")");
  }
}

}  // namespace

FileJobRun RunFileJob(const Commands& commands, const std::string& command) {
  // Declared before the job, so that the folder outlives it even when something below throws.
  const test_support::TempFolder folder;
  PtyJob job(RequestFor(commands, command, kFileJobKeys, folder.Path().string()));
  job.Start();
  const JobResult result = job.Finish(30s);
  RequireNormalEnd(result, command);

  FileJobRun run;
  run.wallMs = Milliseconds(result.wall);
  run.peakKiB = static_cast<double>(result.peakKiB);
  run.terminalBytes = result.output.size();
  run.waitStatus = result.waitStatus;
  std::error_code noFile;
  // The error_code form does not throw when there is no file, as after the baseline; the size is
  // then 0.
  const auto size = std::filesystem::file_size(folder.Path() / "NUMBERS.TXT", noFile);
  run.fileBytes = noFile ? 0 : static_cast<std::size_t>(size);
  return run;
}

ScreenJobRun RunScreenJob(const Commands& commands) {
  const test_support::TempFolder folder;
  PtyJob job(RequestFor(commands, commands.program, kScreenJobKeys, folder.Path().string()));
  ScreenJobRun run;
  job.Start();
  std::size_t searchFrom = 0;
  // Each prompt is answered once it is there; a prompt split over two reads is found when it is whole.
  while (job.ReadUntil([&](std::string_view output) { return output.find(kPausePrompt, searchFrom) != output.npos; },
                       10s)) {
    // Moves just past the prompt found, so that it is not answered twice, and not to the end of
    // the output, where text that arrived behind it would be skipped.
    searchFrom = job.Output().find(kPausePrompt, searchFrom) + kPausePrompt.size();
    job.Type(" ");
    ++run.pausesAnswered;
  }
  // The loop ends when the command has ended or no prompt came for 10 s. Normally that is after
  // tests 253 to 255, which no pause follows.
  const JobResult result = job.Finish(10s);
  RequireNormalEnd(result, "the screen job");
  run.wallMs = Milliseconds(result.wall);
  run.terminalBytes = result.output.size();
  run.testLinesSeen = CountTestLines(result.output);
  run.waitStatus = result.waitStatus;
  return run;
}

std::size_t ScreenJobShownCharacters() {
  const std::size_t title = std::strlen(run::kTitle) + kLineEnd;
  const std::size_t blankLine = kLineEnd;
  const std::size_t count = kCountPrompt.size() + kCountAnswer.size() + kLineEnd;
  const std::size_t menu = kMenu.size() + kMenuAnswer.size() + kLineEnd;
  const std::size_t tests = kScreenJobTests * kTestBytes;
  // The prompt has 47 characters and no line end is counted for it: 36 * 47 = 1692.
  const std::size_t pauses = kScreenJobPauses * kPausePrompt.size();
  return title + blankLine + count + blankLine + menu + tests + pauses;
}

double EscToCancelledMs(const Commands& commands) {
  const test_support::TempFolder folder;
  PtyJob job(RequestFor(commands, commands.program, kScreenJobKeys, folder.Path().string()));
  job.Start();
  if (!job.ReadUntil(Arrived(kPausePrompt, 0), 10s)) throw std::runtime_error("no page pause came");
  const std::size_t from = job.Output().size();
  // Taken before the write, so the write itself is part of the figure.
  const auto typed = Clock::now();
  job.Type("\x1b");
  const bool cancelled = job.ReadUntil(Arrived(kCancelled, from), 5s);
  const auto shown = Clock::now();
  const JobResult result = job.Finish(10s);
  if (!cancelled) throw std::runtime_error("Esc at the pause did not cancel");
  RequireNormalEnd(result, "the cancelled screen job");
  return Milliseconds(shown - typed);
}

KeyAtPauseReport KeysAtPause(const Commands& commands, int tries, std::chrono::milliseconds settle) {
  KeyAtPauseReport report;
  // A job that is not cancelled offers 36 pauses, so 100 tries take three jobs: 36, 36 and 28.
  while (report.tries < tries) {
    const test_support::TempFolder folder;
    PtyJob job(RequestFor(commands, commands.program, kScreenJobKeys, folder.Path().string()));
    job.Start();
    std::size_t searchFrom = 0;
    while (report.tries < tries && job.ReadUntil(Arrived(kPausePrompt, searchFrom), 10s)) {
      searchFrom = job.Output().find(kPausePrompt, searchFrom) + kPausePrompt.size();
      const std::size_t beforeKey = job.Output().size();
      job.Type(kKeysNotEsc[report.tries % std::size(kKeysNotEsc)]);
      ++report.tries;
      job.ReadFor(settle);  // longer than the Esc timeout: an Esc wrongly pending would have fired
      // Later reads may move the job's output, so after them only the length of this view is used.
      const std::string_view afterKey = std::string_view(job.Output()).substr(beforeKey);
      if (afterKey.find(kCancelled) != afterKey.npos) {
        ++report.takenForEsc;
        break;  // the job is over; the next try starts a new one
      }
      const bool lastTry = report.tries == tries;
      const std::size_t beforeAnswer = job.Output().size();
      // The last try answers with Esc to end the job; after a space it could stop at the next
      // pause with nobody to answer, and Finish would wait out its time.
      job.Type(lastTry ? "\x1b" : " ");
      const bool moved =
          lastTry
              ? job.ReadUntil(Arrived(kCancelled, beforeAnswer), 5s)
              : job.ReadUntil(
                    [beforeAnswer](std::string_view output) { return CountTestLines(output.substr(beforeAnswer)) > 0; },
                    5s);
      // Any byte that arrived while settling counts, even if the page turned afterwards.
      if (!afterKey.empty() || !moved) ++report.pauseNotKept;
    }
    // The exit status is not looked at here, but a job that does not end in time still throws.
    job.Finish(10s);
  }
  return report;
}

}  // namespace bench
