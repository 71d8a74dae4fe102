// Every wait on the print server is bounded and broken by Ctrl-C: a server that never answers the
// probe, one that stops answering once the job's document is being sent, one that refuses the
// document at its end. A job cut short is cancelled, so that nothing half-made stays queued.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/document_proxy.h"
#include "support/keys.h"
#include "support/print_server.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using std::chrono::steady_clock;
using test_support::DocumentProxy;
using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;
using test_support::VtermScreen;

constexpr const char* kQueue = "numbers";
constexpr int kTests = 3;
constexpr int kProgressRow = 9;
// Ctrl-C ends a wait within 100 ms; the bound leaves room for a loaded machine and still fails a wait
// that runs out its own time (a second or more).
constexpr auto kBreakBound = std::chrono::milliseconds(900);

class PrinterWaitsEndToEnd : public testing::Test {
 protected:
  PrinterWaitsEndToEnd() : server_(PrintServer::Shared()) {
    server_.Reset();
    server_.AddQueue(kQueue);
    server_.MakeDefault(kQueue);
  }

  test_support::PtyOptions Options(const std::string& socket) {
    test_support::PtyOptions options = ProgramOptions(
        {{"CUPS_SERVER", socket}, {"CUPS_SERVERROOT", server_.Folder()}, {"LPDEST", std::nullopt},
         {"PRINTER", std::nullopt}});
    options.workingDirectory = work_.Path().string();
    return options;
  }
  std::string SocketNamed(const char* name) const { return (work_.Path() / name).string(); }

  // Ctrl-C, and how long the program takes to end after it.
  static steady_clock::duration BreakAndTime(PtySession& session, ExitStatus& status) {
    const auto start = steady_clock::now();
    session.Type(test_support::keys::Ctrl('c'));
    status = session.WaitForExit();
    return steady_clock::now() - start;
  }

  // Nothing is left on the queue and nothing was printed: the job was cancelled.
  testing::AssertionResult NothingQueuedOrPrinted() {
    if (!server_.WaitUntilIdle(kQueue, std::chrono::seconds(10))) {
      return testing::AssertionFailure() << "still queued:\n" << server_.PendingJobs();
    }
    if (!server_.PrintedJobs().empty()) return testing::AssertionFailure() << "a job was printed";
    return testing::AssertionSuccess();
  }

  PrintServer& server_;
  test_support::TempFolder work_;
};

double Seconds(steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

bool ShowsBreak(const VtermScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.Row(row).find("^C") != std::string::npos) return true;
  }
  return false;
}

TEST_F(PrinterWaitsEndToEnd, CtrlCEndsTheProbeOfAServerThatNeverAnswers) {
  const test_support::FrozenServer frozen(SocketNamed("frozen.sock"));
  PtySession session(Options(frozen.SocketPath()));
  const std::string settingsBefore = session.TerminalSettings();
  ASSERT_TRUE(StartAtMenu(session, kTests));
  session.Type("p");
  ASSERT_TRUE(session.WaitUntil("the choice taken", [](const VtermScreen& s) { return s.Row(5).ends_with("p"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the probe's wait
  ExitStatus status;
  const auto took = BreakAndTime(session, status);
  EXPECT_EQ(status, ExitStatus::Code(255));
  EXPECT_LT(took, kBreakBound) << Seconds(took) << " s";
  EXPECT_TRUE(ShowsBreak(session.Screen())) << session.Screen().Dump();
  EXPECT_EQ(session.Screen().Row(6), "^C");
  EXPECT_EQ(session.TerminalSettings(), settingsBefore);
  EXPECT_TRUE(ColourResetLast(session.Output()));
}

TEST_F(PrinterWaitsEndToEnd, CtrlCEndsTheWaitOfAServerThatStopsAnsweringAtTheDocument) {
  const struct {
    const char* what;
    bool whileFinishing;  // else while the document starts, once the proxy has held its request back
  } moments[] = {{"while the job's document starts", false}, {"while the job's end waits for the server", true}};
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.what);
    server_.Reset();
    server_.AddQueue(kQueue);
    server_.MakeDefault(kQueue);
    const DocumentProxy proxy(SocketNamed("stalling.sock"), server_.SocketPath(), DocumentProxy::AtDocument::kStall);
    PtySession session(Options(proxy.SocketPath()));
    const std::string settingsBefore = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, kTests));
    session.Type("p");
    if (moment.whileFinishing) {
      ASSERT_TRUE(session.WaitUntil(moment.what, [](const VtermScreen& s) {
        return s.Row(kProgressRow) == "Printing test " + std::to_string(kTests);
      }));
    } else {
      // The program shows nothing new while it waits for the server's go-ahead for the document.
      const auto deadline = steady_clock::now() + std::chrono::seconds(10);
      while (!proxy.SawDocument() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(proxy.SawDocument());
    }
    ExitStatus status;
    const auto took = BreakAndTime(session, status);
    EXPECT_EQ(status, ExitStatus::Code(255));
    EXPECT_LT(took, kBreakBound) << Seconds(took) << " s";
    EXPECT_TRUE(ShowsBreak(session.Screen())) << session.Screen().Dump();
    EXPECT_EQ(session.TerminalSettings(), settingsBefore);
    EXPECT_TRUE(NothingQueuedOrPrinted());
  }
}

// The run-time error report at the cursor, after the last progress text.
bool ReportsAfterProgress(const VtermScreen& screen, int code) {
  return std::regex_match(screen.Row(kProgressRow),
                          std::regex("Printing test " + std::to_string(kTests) + " Runtime error " +
                                     std::to_string(code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\."));
}

TEST_F(PrinterWaitsEndToEnd, AServerThatStopsAnsweringAtTheDocumentIsGivenUpWithTheReport) {
  const DocumentProxy proxy(SocketNamed("stalling.sock"), server_.SocketPath(), DocumentProxy::AtDocument::kStall);
  PtySession session(Options(proxy.SocketPath()));
  const std::string settingsBefore = session.TerminalSettings();
  ASSERT_TRUE(StartAtMenu(session, kTests));
  const auto start = steady_clock::now();
  session.Type("p");
  // The server's two seconds for the job's end, and the printing library's one for the document's start.
  EXPECT_EQ(session.WaitForExit(std::chrono::seconds(8)), ExitStatus::Code(110));  // ETIMEDOUT
  EXPECT_GT(steady_clock::now() - start, std::chrono::seconds(2)) << "given up before the server's time";
  EXPECT_TRUE(proxy.SawDocument());
  EXPECT_TRUE(ReportsAfterProgress(session.Screen(), 110)) << session.Screen().Dump();
  EXPECT_EQ(session.TerminalSettings(), settingsBefore);
  EXPECT_TRUE(NothingQueuedOrPrinted());
}

TEST_F(PrinterWaitsEndToEnd, ADocumentRefusedAtItsEndGivesTheReportAndItsCode) {
  // The server refuses the document as too large: the device takes no more, as a full disk.
  const DocumentProxy proxy(SocketNamed("refusing.sock"), server_.SocketPath(), DocumentProxy::AtDocument::kRefuse,
                            0x0408);
  PtySession session(Options(proxy.SocketPath()));
  const std::string settingsBefore = session.TerminalSettings();
  ASSERT_TRUE(StartAtMenu(session, kTests));
  session.Type("p");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  EXPECT_TRUE(proxy.SawDocument());
  EXPECT_TRUE(ReportsAfterProgress(session.Screen(), 101)) << session.Screen().Dump();
  EXPECT_EQ(session.TerminalSettings(), settingsBefore);
  EXPECT_TRUE(NothingQueuedOrPrinted());
}

}  // namespace
}  // namespace e2e
