// Every way out a hostile but ordinary environment can force: a FIFO for NUMBERS.TXT, a pipe or a
// device that fails, resource limits, signals from outside, a terminal that cannot do the job. Each
// ends with its own exit status, the terminal settings as they were, the colour reset last (or
// nothing sent at all when the program refused the terminal), and the file as it should be.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;
using namespace std::chrono_literals;

// The break is acted on within 100 ms; this bound only catches a hang, even on a loaded machine.
constexpr auto kBreakBound = 2s;
constexpr const char* kCannotWrite = "Cannot write file - Check for Read-Only file, Hidden file";

// What a case may set up around the program, and keep until its checks are done.
struct Scene {
  test_support::TempFolder folder;
  test_support::PtyOptions options;
  int fifoReader = -1;  // the test's end of a FIFO NUMBERS.TXT
  int outputPipe = -1;  // the program's standard output, when it is a pipe

  fs::path File() const { return folder.Path() / "NUMBERS.TXT"; }
  ~Scene() {
    if (fifoReader >= 0) close(fifoReader);
    if (outputPipe >= 0) close(outputPipe);
  }
};

// A FIFO NUMBERS.TXT with a reader that reads nothing, its buffer one page: a job of 255 tests
// (16,320 bytes) blocks in its writes.
void MakeFifoWithIdleReader(Scene& scene) {
  ASSERT_EQ(mkfifo(scene.File().c_str(), 0666), 0);
  scene.fifoReader = open(scene.File().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(scene.fifoReader, 0);
  ASSERT_GE(fcntl(scene.fifoReader, F_SETPIPE_SZ, 4096), 0);
}

// Waits until the program has filled the FIFO: its next write blocks.
testing::AssertionResult WaitUntilFifoIsFull(PtySession& session, const Scene& scene) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kPatience;
  for (;;) {
    int held = 0;
    ioctl(scene.fifoReader, FIONREAD, &held);
    if (held >= 4096) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline || !session.Running()) {
      return testing::AssertionFailure() << "the FIFO holds only " << held << " bytes\n" << session.Screen().Dump();
    }
    session.Pump();
    std::this_thread::sleep_for(5ms);
  }
}

struct WayOut {
  const char* name;
  std::function<void(Scene&)> prepare;
  std::function<void(PtySession&, Scene&)> act;  // the program was started and is left to end
  ExitStatus expected;
  std::function<void(PtySession&, Scene&)> checkAfter;
  bool refusesTheTerminal = false;  // ends before anything is sent to the terminal
  // Why a sanitizer build cannot take the case, or nullptr.
  const char* notUnderSanitizers = nullptr;
};

void NoPreparation(Scene&) {}

// A preparation that gives the program one resource limit.
// The program started by a shell script, in which "$0" names it.
std::function<void(Scene&)> StartedBy(std::string script) {
  return [script = std::move(script)](Scene& scene) {
    scene.options.command = {"/bin/sh", "-c", script, MORSE_NUMBERS_BINARY};
  };
}

std::function<void(Scene&)> Limited(int resource, rlim_t value) {
  return [resource, value](Scene& scene) { scene.options.limits = {{resource, value}}; };
}
void AtThePromptSend(PtySession& session, int signal) {
  ASSERT_TRUE(session.WaitUntil("the first prompt", PromptWaitsOn(3)));
  session.SendSignal(signal);
}

const WayOut kWaysOut[] = {
    {"a FIFO without a reader, then Ctrl-C", [](Scene& scene) { ASSERT_EQ(mkfifo(scene.File().c_str(), 0666), 0); },
     [](PtySession& session, Scene&) {
       // The open does not wait for a reader that may never come: the file cannot be written.
       session.Type("3\rf");
       ASSERT_TRUE(session.WaitUntil("the warning and the menu again", [](const VtermScreen& s) {
         return ScreenShows(s, kCannotWrite) && s.Row(s.CursorRow()).starts_with("Output to:");
       }));
       session.Type(keys::Ctrl('c'));
     },
     ExitStatus::Code(255),
     [](PtySession& session, Scene& scene) {
       EXPECT_TRUE(ScreenShows(session.Screen(), "^C"));
       EXPECT_TRUE(fs::is_fifo(scene.File()));
     }},
    {"Ctrl-C while a write to a FIFO waits for its reader", MakeFifoWithIdleReader,
     [](PtySession& session, Scene& scene) {
       session.Type("255\rf");
       ASSERT_TRUE(WaitUntilFifoIsFull(session, scene));
       session.Type(keys::Ctrl('c'));
       const auto typed = std::chrono::steady_clock::now();
       ASSERT_TRUE(session.WaitUntil("the break", Shows("^C"), kBreakBound));
       EXPECT_LT(std::chrono::steady_clock::now() - typed, kBreakBound);
     },
     ExitStatus::Code(255),
     [](PtySession&, Scene& scene) {
       char bytes[4096];
       const ssize_t got = read(scene.fifoReader, bytes, sizeof bytes);
       ASSERT_EQ(got, 4096);  // whole 128-byte blocks of whole records
       EXPECT_EQ(std::string(bytes + 60, 4), "\r\n\r\n");
     }},
    {"a FIFO whose reader quits in the middle of the job", MakeFifoWithIdleReader,
     [](PtySession& session, Scene& scene) {
       session.Type("255\rf");
       ASSERT_TRUE(WaitUntilFifoIsFull(session, scene));
       close(scene.fifoReader);
       scene.fifoReader = -1;
     },
     ExitStatus::Code(EPIPE),
     [](PtySession& session, Scene&) { EXPECT_TRUE(ScreenShows(session.Screen(), "Runtime error 032 at ")); }},
    {"standard output a pipe nobody reads, and a run-time error",
     [](Scene& scene) {
       fs::create_symlink("/dev/full", scene.File());
       int ends[2];
       ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
       close(ends[0]);  // the reader has gone before the report comes
       scene.outputPipe = ends[1];
       scene.options.standardOutput = ends[1];
     },
     [](PtySession& session, Scene&) { session.Type("3\rf"); }, ExitStatus::Code(101),
     [](PtySession& session, Scene& scene) {
       EXPECT_FALSE(ScreenShows(session.Screen(), "Runtime error"));  // the report had nowhere to go
       EXPECT_TRUE(fs::is_character_file(scene.File()));
     }},
    {"a limit on the file size", Limited(RLIMIT_FSIZE, 1024),
     [](PtySession& session, Scene&) { session.Type("255\rf"); }, ExitStatus::Code(101),
     [](PtySession& session, Scene& scene) {
       EXPECT_TRUE(ScreenShows(session.Screen(), "Runtime error 101 at "));
       EXPECT_EQ(fs::file_size(scene.File()), 1024u);
     }},
    {"Esc and Ctrl-C typed together at the menu", NoPreparation,
     [](PtySession& session, Scene&) {
       // Ctrl-C empties what was typed before it, here the Esc the program may have seen arrive.
       session.Type("3\r");
       ASSERT_TRUE(session.WaitUntil("the menu", Shows("Output to:")));
       session.Type(std::string(keys::kEscape) + keys::Ctrl('c'));
     },
     ExitStatus::Code(255), [](PtySession& session, Scene&) { EXPECT_TRUE(ScreenShows(session.Screen(), "^C")); }},
    {"a terminal's reply and Ctrl-C together at the menu", NoPreparation,
     [](PtySession& session, Scene&) {
       session.Type("3\r");
       ASSERT_TRUE(session.WaitUntil("the menu", Shows("Output to:")));
       session.Type(std::string("\x1b]11;rgb:0000/0000/0000\x1b\\") + keys::Ctrl('c'));
     },
     ExitStatus::Code(255), [](PtySession& session, Scene&) { EXPECT_TRUE(ScreenShows(session.Screen(), "^C")); }},
    {"SIGHUP ignored by the shell that started it, as under nohup", StartedBy("trap '' HUP; exec \"$0\""),
     [](PtySession& session, Scene&) {
       AtThePromptSend(session, SIGHUP);
       session.Type("5");  // the hangup, delivered before the program reads this, changed nothing
       ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "5")));
       session.Type(keys::Ctrl('c'));
     },
     ExitStatus::Code(255), nullptr},
    {"standard input and output closed, and a run-time error",
     [](Scene& scene) {
       fs::create_symlink("/dev/full", scene.File());
       StartedBy("exec \"$0\" <&- >&-")(scene);
     },
     [](PtySession& session, Scene&) {
       ASSERT_TRUE(session.WaitUntil("the first prompt", PromptWaitsOn(3)));
       // Both stand on /dev/null, not on a terminal, file or pipe the program opened itself.
       const std::string fds = "/proc/" + std::to_string(session.Pid()) + "/fd/";
       EXPECT_EQ(fs::read_symlink(fds + "0"), "/dev/null");
       EXPECT_EQ(fs::read_symlink(fds + "1"), "/dev/null");
       session.Type("3\rf");
     },
     ExitStatus::Code(101),
     [](PtySession& session, Scene&) { EXPECT_FALSE(ScreenShows(session.Screen(), "Runtime error")); }},
    {"SIGSEGV from outside at the prompt", NoPreparation,
     [](PtySession& session, Scene&) { AtThePromptSend(session, SIGSEGV); }, ExitStatus::Signal(SIGSEGV), nullptr},
    {"SIGUSR1 from outside at the prompt", NoPreparation,
     [](PtySession& session, Scene&) { AtThePromptSend(session, SIGUSR1); }, ExitStatus::Signal(SIGUSR1), nullptr},
    {"SIGALRM from outside at the prompt", NoPreparation,
     [](PtySession& session, Scene&) { AtThePromptSend(session, SIGALRM); }, ExitStatus::Signal(SIGALRM), nullptr},
    {"a stack of 64 KiB, too small for terminfo", Limited(RLIMIT_STACK, rlim_t{64} * 1024), [](PtySession&, Scene&) {},
     ExitStatus::Code(202),
     [](PtySession& session, Scene&) { EXPECT_TRUE(session.Output().starts_with("Runtime error 202 at ")); }, true},
    {"five file descriptors, too few for the break's pipe", Limited(RLIMIT_NOFILE, 5), [](PtySession&, Scene&) {},
     ExitStatus::Code(1),
     [](PtySession& session, Scene&) {
       EXPECT_TRUE(session.Output().starts_with("morse-numbers: cannot watch for Ctrl-C: ")) << session.Output();
     },
     true, "the sanitizers' own checks of memory need descriptors of their own"},
    {"TERM=dumb", [](Scene& scene) { scene.options.environment["TERM"] = "dumb"; }, [](PtySession&, Scene&) {},
     ExitStatus::Code(1),
     [](PtySession& session, Scene&) {
       EXPECT_EQ(session.Output(), "morse-numbers: needs a terminal that can move the cursor (TERM=dumb)\r\n");
     },
     true},
};

TEST(WaysOutEndToEnd, EachEndsWithItsStatusAndTheTerminalAsItWas) {
  for (const WayOut& way : kWaysOut) {
    SCOPED_TRACE(way.name);
    if (MORSE_SANITIZED && way.notUnderSanitizers != nullptr) {
      std::printf("not under sanitizers: %s (%s)\n", way.name, way.notUnderSanitizers);
      continue;
    }
    Scene scene;
    scene.options = ProgramOptions();
    scene.options.workingDirectory = scene.folder.Path().string();
    way.prepare(scene);
    if (testing::Test::HasFatalFailure()) return;
    PtySession session(scene.options);
    const std::string before = session.TerminalSettings();
    session.Start();
    if (scene.outputPipe >= 0) {
      close(scene.outputPipe);  // the program has its own copy
      scene.outputPipe = -1;
    }
    way.act(session, scene);
    EXPECT_EQ(session.WaitForExit(), way.expected);
    EXPECT_EQ(session.TerminalSettings(), before);
    if (way.refusesTheTerminal) {
      EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << testing::PrintToString(session.Output());
    } else {
      EXPECT_TRUE(ColourResetLast(session.Output()));
    }
    if (way.checkAfter) way.checkAfter(session, scene);
  }
}

}  // namespace
}  // namespace e2e
