// Printing for real: the program in a pseudo-terminal, printing through a private print server.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "known_seed.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/login_then_deaf_server.h"
#include "support/print_server.h"
#include "support/slow_link.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;
using test_support::VtermScreen;

constexpr const char* kQueue = "numbers";

class PrinterEndToEnd : public testing::Test {
 protected:
  PrinterEndToEnd() : server_(PrintServer::Shared()) { server_.Reset(); }

  // The program, frozen in time, pointed at `socket` with only the test's own client settings.
  test_support::PtyOptions Options(const std::string& socket) {
    test_support::PtyOptions options = FrozenClockOptions(server_.ClientOf(socket));
    options.workingDirectory = work_.Path().string();
    return options;
  }
  void AddDefaultQueue() {
    server_.AddQueue(kQueue);
    server_.MakeDefault(kQueue);
  }

  PrintServer& server_;
  test_support::TempFolder work_;
};

TEST_F(PrinterEndToEnd, PrintsTheSameBytesAsTheFileInOneJobWithAProgressLine) {
  AddDefaultQueue();
  for (const int count : {1, 255}) {
    SCOPED_TRACE(count);
    server_.Reset();
    AddDefaultQueue();
    PtySession session(Options(server_.SocketPath()));
    ASSERT_TRUE(StartAtMenu(session, count));
    session.Type("p");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(6), "");
    EXPECT_EQ(screen.Row(7), "Outputting to printer. . .");
    EXPECT_EQ(screen.Row(8), "");
    EXPECT_EQ(screen.Row(kProgressRow), "Printing test " + std::to_string(count));
    EXPECT_EQ(screen.CursorColumn(), static_cast<int>(15 + std::to_string(count).size() + 1));
    EXPECT_EQ(screen.Bells(), 0);

    ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
    const std::string printed = server_.Printed(kQueue);
    EXPECT_EQ(printed.size(), 64u * count);
    EXPECT_EQ(printed, KnownSeedFile(count));
    EXPECT_TRUE(printed.ends_with("\r\n\r\n"));
    EXPECT_EQ(printed.find('\f'), std::string::npos);
    const auto jobs = server_.PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Numbers tests");
    EXPECT_EQ(jobs[0].format, "text/plain");
  }
}

// The number the progress row shows, 0 before the first.
int ProgressShown(const VtermScreen& screen) {
  const std::string row = screen.Row(kProgressRow);
  const std::size_t number = row.find("test ");
  return number != std::string::npos ? std::stoi(row.substr(number + 5)) : 0;
}

// Ctrl-C while the job is being sent: the tests sent before it print, each one whole, and no job is
// left queued. The break comes once a few tests have gone, while the program sends the rest. The whole
// job takes a few tens of milliseconds: a machine so loaded that the test first looks when most of it
// has gone gets another run.
TEST_F(PrinterEndToEnd, CtrlCInTheMiddleOfTheJobPrintsTheWholeTestsSentBeforeIt) {
  constexpr int kCount = 255;
  std::optional<PtySession> session;
  bool early = false;
  for (int run = 0; run < 5 && !early; ++run) {
    server_.Reset();
    AddDefaultQueue();
    session.emplace(Options(server_.SocketPath()));
    ASSERT_TRUE(StartAtMenu(*session, kCount));
    session->Type("p");
    ASSERT_TRUE(session->WaitUntil("a few tests sent", [](const VtermScreen& s) { return ProgressShown(s) > 1; }));
    early = ProgressShown(session->Screen()) < kCount / 2;
    if (!early) session->WaitForExit();
  }
  ASSERT_TRUE(early) << "every run had sent most of its job when the test first looked";
  const auto breakAt = std::chrono::steady_clock::now();
  session->Type(test_support::keys::Ctrl('c'));
  EXPECT_EQ(session->WaitForExit(), ExitStatus::Code(255));
  // Within 100 ms; the bound leaves room for a loaded machine and still fails a wait of seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - breakAt, std::chrono::milliseconds(900));
  // "^C" where the break found the cursor; the progress row may lag, as the terminal drops what the
  // test had not read when Ctrl-C came.
  EXPECT_NE(session->Screen().Row(kProgressRow).find("^C"), std::string::npos) << session->Screen().Dump();

  ASSERT_TRUE(server_.WaitUntilIdle(kQueue)) << server_.PendingJobs();
  const std::string printed = server_.Printed(kQueue);
  const int printedTests = static_cast<int>(printed.size() / 64);
  EXPECT_EQ(printed.size() % 64, 0u) << printed.size() << " bytes";
  EXPECT_GE(printedTests, 1);
  EXPECT_LT(printedTests, kCount);
  EXPECT_EQ(printed, KnownSeedFile(printedTests));
  EXPECT_EQ(server_.PrintedJobs().size(), 1u);
  EXPECT_EQ(server_.PendingJobs(), "");
}

// A link that is slow but moving, and the program stopped for 2.5 s while it waits on it: the bounds
// count the server's silence only, and the whole job prints.
TEST_F(PrinterEndToEnd, ASlowLinkAndAStopOfTheProgramStillPrintTheWholeJob) {
  constexpr int kCount = 40;  // 2,560 bytes: well over two seconds on the link
  const std::size_t logStart = server_.LogSize();
  AddDefaultQueue();
  const test_support::SlowLink link((work_.Path() / "slow.sock").string(), server_.SocketPath());
  PtySession session(Options(link.SocketPath()));
  ASSERT_TRUE(StartAtMenu(session, kCount));
  session.Type("p");
  // Every test is with the link by now, and the program waits for the server to take the job's end.
  ASSERT_TRUE(session.WaitUntil("the last test sent", [](const VtermScreen& s) { return ProgressShown(s) == kCount; }));
  session.SendSignal(SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  session.SendSignal(SIGCONT);
  // A hang check: the link takes the job in a few seconds.
  ASSERT_EQ(session.WaitForExit(std::chrono::seconds(30)), ExitStatus::Code(0))
      << session.Screen().Dump() << server_.LogFrom(logStart);
  EXPECT_EQ(session.Screen().Row(kProgressRow), "Printing test " + std::to_string(kCount));
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.Printed(kQueue), KnownSeedFile(kCount));
}

// A local server that reads slowly (a busy machine, a slow disk under its spool), 3,000 bytes a
// second: the job takes it five seconds and more, each second of which the bytes move, and prints whole.
TEST_F(PrinterEndToEnd, ALocalServerThatReadsSlowlyIsNoSilentOneAndTheWholeJobPrints) {
  constexpr int kCount = 255;
  const std::size_t logStart = server_.LogSize();
  AddDefaultQueue();
  const test_support::SlowLink link((work_.Path() / "slow.sock").string(), server_.SocketPath(), 3000);
  PtySession session(Options(link.SocketPath()));
  ASSERT_TRUE(StartAtMenu(session, kCount));
  session.Type("p");
  // A hang check: the link takes the job in about six seconds.
  ASSERT_EQ(session.WaitForExit(std::chrono::seconds(40)), ExitStatus::Code(0))
      << session.Screen().Dump() << server_.LogFrom(logStart);
  EXPECT_EQ(session.Screen().Row(kProgressRow), "Printing test " + std::to_string(kCount));
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.Printed(kQueue), KnownSeedFile(kCount));
}

// Ctrl-Z while the program waits on the link stops it at once, not when the wait ends; after fg the
// job goes on and prints whole. From a shell, which has the job control.
TEST_F(PrinterEndToEnd, CtrlZInAWaitOnTheServerStopsTheProgramAtOnceAndFgGoesOnWithTheJob) {
  constexpr int kCount = 40;
  AddDefaultQueue();
  const test_support::SlowLink link((work_.Path() / "slow.sock").string(), server_.SocketPath());
  test_support::PtyOptions options = Options(link.SocketPath());
  options.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
  options.environment["PS1"] = "$ ";
  options.environment["HOME"] = work_.Path().string();
  PtySession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitUntil("the shell's prompt", [](const VtermScreen& s) { return s.Row(1) == "$"; }));
  session.Type(std::string(MORSE_NUMBERS_BINARY) + "\r");
  ASSERT_TRUE(
      session.WaitUntil("the count prompt", [](const VtermScreen& s) { return s.Row(3).starts_with("How many"); }));
  session.Type(std::to_string(kCount) + "\rp");
  ASSERT_TRUE(session.WaitUntil("the last test sent", [](const VtermScreen& s) { return ProgressShown(s) == kCount; }));
  const auto suspended = std::chrono::steady_clock::now();
  session.Type(test_support::keys::Ctrl('z'));
  ASSERT_TRUE(session.WaitUntil("the shell says the job stopped", [](const VtermScreen& s) {
    for (int row = 1; row <= s.Rows(); ++row) {
      if (s.Row(row).find("Stopped") != std::string::npos) return true;
    }
    return false;
  }));
  // Within 100 ms; the bound leaves room for a loaded machine and still fails a stop that waits for
  // the link's seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - suspended, std::chrono::milliseconds(900));
  session.Type("fg\r");
  ASSERT_TRUE(session.WaitUntil(
      "the job done and the shell back",
      [](const VtermScreen& s) {
        // The program ends after the blank that follows the number, where the shell's prompt then stands.
        return s.Row(kProgressRow) == "Printing test " + std::to_string(kCount) + " $";
      },
      std::chrono::seconds(30)))
      << session.Screen().Dump();
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.Printed(kQueue), KnownSeedFile(kCount));
  session.Type("exit\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

struct NotReady {
  const char* what;
  std::function<void(PrintServer&)> prepare;
  bool noServer = false;
};

TEST_F(PrinterEndToEnd, APrinterThatIsNotReadyGetsTheWarningAndTheMenuAgainAndNothingIsPrinted) {
  const NotReady cases[] = {
      {"no server", [](PrintServer&) {}, true},
      {"no default destination", [](PrintServer& s) { s.AddQueue(kQueue); }},
      {"the queue disabled", [](PrintServer& s) { s.AddQueue(kQueue), s.MakeDefault(kQueue), s.Disable(kQueue); }},
      {"the queue rejecting jobs",
       [](PrintServer& s) { s.AddQueue(kQueue), s.MakeDefault(kQueue), s.RejectJobs(kQueue); }},
      {"out of paper",
       [](PrintServer& s) {
         s.AddQueue(kQueue), s.MakeDefault(kQueue), s.SetStateReasons(kQueue, "media-empty-error");
       }},
      {"off line",
       [](PrintServer& s) { s.AddQueue(kQueue), s.MakeDefault(kQueue), s.SetStateReasons(kQueue, "offline-report"); }},
  };
  for (const NotReady& notReady : cases) {
    SCOPED_TRACE(notReady.what);
    server_.Reset();
    notReady.prepare(server_);
    const std::string socket = notReady.noServer ? (work_.Path() / "no-server.sock").string() : server_.SocketPath();
    PtySession session(Options(socket));
    ASSERT_TRUE(StartAtMenu(session, 3));
    session.Type("P");
    ASSERT_TRUE(session.WaitUntil("the warning and the menu again", [](const VtermScreen& s) {
      return s.Row(6) == kPrinterNotReady && s.Row(7).empty() && MenuWaitsOn(8)(s);
    }));
    EXPECT_EQ(session.Screen().Bells(), 1);
    EXPECT_TRUE(CellsLook(session.Screen(), 1, 6, static_cast<int>(kPrinterNotReady.size()), kHighlightLook));
    EXPECT_TRUE(MenuLooksRight(session.Screen(), 8));
    session.Type(test_support::keys::Ctrl('c'));
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
    EXPECT_TRUE(server_.PrintedJobs().empty());
  }
}

TEST_F(PrinterEndToEnd, AServerThatNeverAnswersGetsTheWarningWithinAFewSeconds) {
  test_support::FrozenServer frozen((work_.Path() / "frozen.sock").string());
  PtySession session(Options(frozen.SocketPath()));
  ASSERT_TRUE(StartAtMenu(session, 3));
  session.Type("p");
  ASSERT_TRUE(session.WaitUntil(
      "the warning", [](const VtermScreen& s) { return s.Row(6) == kPrinterNotReady && MenuWaitsOn(8)(s); },
      std::chrono::seconds(8)));
  session.Type("f");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

// The printing library sends the answer to a login on a new connection, with a wait of half a minute
// of its own: a server that takes no connection once it has asked is given up within the probe's
// bound, as a server too slow to answer, and the menu comes back.
TEST_F(PrinterEndToEnd, AServerThatTakesNoConnectionForTheLoginsAnswerGetsTheWarningSoon) {
  const test_support::LoginThenDeafServer deaf;
  test_support::PtyOptions options = Options(deaf.Address());
  options.environment["CUPS_STATEDIR"] = work_.Path().string();  // no certificate of a local server stands for a login
  PtySession session(options);
  ASSERT_TRUE(StartAtMenu(session, 3));
  session.Type("p");
  ASSERT_TRUE(session.WaitUntil("the login question", [](const VtermScreen& s) {
    return s.Row(6).starts_with("Password for ") && s.Row(6).ends_with(" on 127.0.0.1?");
  })) << session.Screen().Dump();
  session.Type("secret\r");
  // A hang check: the library's own wait is half a minute, the probe's bound two seconds.
  ASSERT_TRUE(session.WaitUntil(
      "the warning", [](const VtermScreen& s) { return s.Row(6) == kPrinterNotReady && MenuWaitsOn(8)(s); },
      std::chrono::seconds(15)))
      << session.Screen().Dump();
  session.Type("f");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
