// Every wait on the print server is bounded and broken by Ctrl-C: a server that never answers the
// probe, one that stops answering at the job's creation or once its document is being sent, one that
// refuses the document at its end. A job that cannot be finished (Ctrl-C cut its request, or the server
// does not take its end) is cancelled, so that nothing half-made stays queued.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/print_server.h"
#include "support/request_proxy.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using std::chrono::steady_clock;
using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;
using test_support::RequestProxy;
using test_support::VtermScreen;

constexpr const char* kQueue = "numbers";
constexpr int kTests = 3;
// Ctrl-C ends a wait within 100 ms; the bound leaves room for a loaded machine and still fails a wait
// that runs out its own time (a second or more).
constexpr auto kBreakBound = std::chrono::milliseconds(900);

class PrinterWaitsEndToEnd : public testing::Test {
 protected:
  PrinterWaitsEndToEnd() : server_(PrintServer::Shared()) { FreshQueue(); }

  // The server emptied, with one queue, its default.
  void FreshQueue() {
    server_.Reset();
    server_.AddQueue(kQueue);
    server_.MakeDefault(kQueue);
  }

  test_support::PtyOptions Options(const std::string& socket) {
    test_support::PtyOptions options = ProgramOptions(server_.ClientOf(socket));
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

// Where the server stops answering: the request the proxy holds back, and whether the program waits at
// the job's end (else at the request itself).
struct Stall {
  const char* what;
  std::uint16_t operation;
  bool atTheEnd;
  std::string reportAfter;  // what stands before the run-time error report on the progress row
};

const std::string kLastProgress = "Printing test " + std::to_string(kTests) + " ";
const Stall kStalls[] = {
    {"at the job's creation", RequestProxy::kCreateJob, false, ""},
    {"at the document's start", RequestProxy::kSendDocument, false, kLastProgress},
    {"at the job's end", RequestProxy::kSendDocument, true, kLastProgress},
};

TEST_F(PrinterWaitsEndToEnd, CtrlCEndsTheWaitOfAServerThatStopsAnswering) {
  for (const Stall& stall : kStalls) {
    SCOPED_TRACE(stall.what);
    FreshQueue();
    const RequestProxy proxy(SocketNamed("stalling.sock"), server_.SocketPath(), stall.operation,
                             RequestProxy::AtRequest::kStall);
    PtySession session(Options(proxy.SocketPath()));
    const std::string settingsBefore = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, kTests));
    session.Type("p");
    if (stall.atTheEnd) {
      ASSERT_TRUE(session.WaitUntil(stall.what, [](const VtermScreen& s) {
        return s.Row(kProgressRow) == "Printing test " + std::to_string(kTests);
      }));
    } else {
      // The program shows nothing new while it waits for the server there.
      const auto deadline = steady_clock::now() + std::chrono::seconds(10);
      while (!proxy.SawRequest() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(proxy.SawRequest());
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

// The run-time error report at the cursor, on the progress row after `before`.
bool ReportsOnProgressRow(const VtermScreen& screen, const std::string& before, int code) {
  return std::regex_match(screen.Row(kProgressRow), std::regex(before + "Runtime error " + std::to_string(code) +
                                                               " at [0-9A-F]{4}:[0-9A-F]{4}\\."));
}

TEST_F(PrinterWaitsEndToEnd, AServerThatStopsAnsweringIsGivenUpWithTheReport) {
  for (const Stall& stall : kStalls) {
    // Left alone, a server that stops at the document's start is waited for at the job's end.
    if (!stall.atTheEnd && stall.operation == RequestProxy::kSendDocument) continue;
    SCOPED_TRACE(stall.what);
    FreshQueue();
    const RequestProxy proxy(SocketNamed("stalling.sock"), server_.SocketPath(), stall.operation,
                             RequestProxy::AtRequest::kStall);
    PtySession session(Options(proxy.SocketPath()));
    const std::string settingsBefore = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, kTests));
    const auto start = steady_clock::now();
    session.Type("p");
    // The server's two seconds, and at the document the printing library's one for its go-ahead.
    EXPECT_EQ(session.WaitForExit(std::chrono::seconds(8)), ExitStatus::Code(110));  // ETIMEDOUT
    EXPECT_GT(steady_clock::now() - start, std::chrono::seconds(2)) << "given up before the server's time";
    EXPECT_TRUE(proxy.SawRequest());
    EXPECT_TRUE(ReportsOnProgressRow(session.Screen(), stall.reportAfter, 110)) << session.Screen().Dump();
    EXPECT_EQ(session.TerminalSettings(), settingsBefore);
    EXPECT_TRUE(NothingQueuedOrPrinted());
  }
}

// A server that goes away (killed, or closing the connection) before it has said that it took the
// job: no server answers, a run-time error and never a normal end; the job is cancelled.
TEST_F(PrinterWaitsEndToEnd, AServerThatGoesAwayBeforeTheJobsEndIsNoServerAnsweringAndNothingStaysQueued) {
  const struct {
    const char* what;
    std::uint16_t operation;
    std::string reportAfter;
  } cases[] = {
      {"at the job's creation", RequestProxy::kCreateJob, ""},
      {"at the document's end", RequestProxy::kSendDocument, kLastProgress},
  };
  for (const auto& end : cases) {
    SCOPED_TRACE(end.what);
    FreshQueue();
    const RequestProxy proxy(SocketNamed("dying.sock"), server_.SocketPath(), end.operation,
                             RequestProxy::AtRequest::kClose);
    PtySession session(Options(proxy.SocketPath()));
    ASSERT_TRUE(StartAtMenu(session, kTests));
    session.Type("p");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(111));  // ECONNREFUSED
    EXPECT_TRUE(proxy.SawRequest());
    EXPECT_TRUE(ReportsOnProgressRow(session.Screen(), end.reportAfter, 111)) << session.Screen().Dump();
    EXPECT_TRUE(NothingQueuedOrPrinted());
  }
}

TEST_F(PrinterWaitsEndToEnd, ADocumentRefusedAtItsEndGivesTheReportAndItsCode) {
  // The server refuses the document as too large: the device takes no more, as a full disk.
  const RequestProxy proxy(SocketNamed("refusing.sock"), server_.SocketPath(), RequestProxy::kSendDocument,
                           RequestProxy::AtRequest::kRefuse, 0x0408);
  PtySession session(Options(proxy.SocketPath()));
  const std::string settingsBefore = session.TerminalSettings();
  ASSERT_TRUE(StartAtMenu(session, kTests));
  session.Type("p");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  EXPECT_TRUE(proxy.SawRequest());
  EXPECT_TRUE(ReportsOnProgressRow(session.Screen(), kLastProgress, 101)) << session.Screen().Dump();
  EXPECT_EQ(session.TerminalSettings(), settingsBefore);
  EXPECT_TRUE(NothingQueuedOrPrinted());
}

}  // namespace
}  // namespace e2e
