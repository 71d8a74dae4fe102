// The printer probe and the print job against a private printing server, and the status byte the
// probe's view of the default destination maps to.

#include "platform/printing/print_service.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/terminal/terminal_signals.h"
#include "support/print_server.h"
#include "support/request_proxy.h"
#include "util/printer_status.h"

namespace {

using platform::DestinationView;
using test_support::PrintServer;
using test_support::UsePrintServerAt;
using Server = DestinationView::Server;
using std::chrono::steady_clock;

// Put into failure messages, because a status byte alone does not tell which field of the view led
// to it.
std::string Describe(const DestinationView& view) {
  std::ostringstream text;
  const char* server = view.server == Server::kAnswered  ? "answered"
                       : view.server == Server::kTooSlow ? "too slow"
                                                         : "no answer";
  text << "server " << server << ", found " << view.found << ", accepting " << view.accepting << ", state "
       << view.state << ", reasons \"" << view.reasons << "\"";
  return text.str();
}

// Each test starts on the binary's shared server, bare, and leaves the printing library pointed at it.
class PrintServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Reset();
    UsePrintServerAt(server_.SocketPath());
    // Every test writes to the same log, so the size at the start marks where this test's part
    // begins.
    logStart_ = server_.LogSize();
  }
  void TearDown() override {
    // Some tests point the library at a dead, frozen or proxied socket, so it is turned back here
    // even when an ASSERT left the test early.
    UsePrintServerAt(server_.SocketPath());
    if (HasFailure()) std::cerr << "print server log of the test:\n" << server_.LogFrom(logStart_);
  }

  PrintServer& server_ = PrintServer::Shared();
  std::size_t logStart_ = 0;
};

// The status byte of the default destination as the server shows it after `arrange`.
struct ServerCase {
  const char* what;
  // A plain function pointer: the lambdas in the table capture nothing and so convert to it, and
  // AddDefault can stand as a row by itself.
  void (*arrange)(PrintServer&);
  std::uint8_t status;
};

void AddDefault(PrintServer& server) {
  server.AddQueue("desk");
  server.MakeDefault("desk");
}

// The ending of a reason decides how much it weighs: media-empty-error gives 0xA8, while
// media-empty-warning leaves an idle queue at 0x90. A reason without an ending, such as door-open,
// counts as a real obstacle unless it only tells of a job's progress, as connecting-to-device
// does. An offline reason gives 0x88 even as a mere report.
const ServerCase kServerCases[] = {
    {"no queues at all", [](PrintServer&) {}, 0x08},
    {"a queue, but none is the default", [](PrintServer& s) { s.AddQueue("desk"); }, 0x08},
    {"an idle default queue", AddDefault, 0x90},
    {"disabled",
     [](PrintServer& s) {
       AddDefault(s);
       s.Disable("desk");
     },
     0x80},
    {"rejecting jobs",
     [](PrintServer& s) {
       AddDefault(s);
       s.RejectJobs("desk");
     },
     0x88},
    {"out of paper",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "media-empty-error");
     },
     0xA8},
    {"toner low",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "toner-low-warning");
     },
     0x90},
    {"connecting to its device",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "connecting-to-device");
     },
     0x90},
    {"waiting for a job to complete",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "cups-waiting-for-job-completed");
     },
     0x90},
    {"handing a job on, toner low",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "cups-remote-pending,toner-low-warning");
     },
     0x90},
    {"out of paper at an earlier job, idle now",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "media-empty-warning");
     },
     0x90},
    {"a reason of no known severity",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "door-open");
     },
     0x88},
    {"offline, toner low",
     [](PrintServer& s) {
       AddDefault(s);
       s.SetStateReasons("desk", "toner-low-warning,offline-report");
     },
     0x88},
};

TEST_F(PrintServiceTest, ProbeMapsWhatTheServerSaysOfTheDefaultDestination) {
  for (const ServerCase& serverCase : kServerCases) {
    SCOPED_TRACE(serverCase.what);
    // Without the reset, the queue and reasons of one row would still be there for the next.
    server_.Reset();
    serverCase.arrange(server_);
    const DestinationView view = platform::ProbeDefaultDestination();
    // Widened to int so that a failure prints numbers; gtest would show a std::uint8_t as a
    // character.
    EXPECT_EQ(int{util::PrinterStatusFor(view)}, int{serverCase.status}) << Describe(view);
  }
}

TEST_F(PrintServiceTest, ProbeReadsTheDefaultQueuesState) {
  AddDefault(server_);
  server_.Disable("desk");
  const DestinationView view = platform::ProbeDefaultDestination();
  EXPECT_EQ(view.server, Server::kAnswered);
  EXPECT_TRUE(view.found);
  // Disabling a queue stops its printing but not its intake: it still accepts jobs while its state
  // is 5, the IPP value for stopped.
  EXPECT_TRUE(view.accepting);
  EXPECT_EQ(view.state, 5);
  EXPECT_EQ(view.reasons, "paused");
}

TEST_F(PrintServiceTest, ProbeWithoutAServerIsTimeOutAndIoError) {
  // Nothing listens on this path, so connecting fails at once. That gives 0x09, unlike the 0x01 of
  // a server that is there but too slow.
  UsePrintServerAt(server_.Folder() + "/nobody-listens.sock");
  const DestinationView view = platform::ProbeDefaultDestination();
  EXPECT_EQ(int{util::PrinterStatusFor(view)}, 0x09) << Describe(view);
}

// The probe runs in a child, so that a probe that hangs fails the test instead of stopping the run.
struct ProbeOutcome {
  std::optional<int> status;  // none: still probing at the deadline
  steady_clock::duration took;
};

ProbeOutcome ProbeInChild(std::chrono::seconds deadline) {
  const auto start = steady_clock::now();
  const pid_t pid = fork();
  // The status byte travels as the child's exit code, which has room for exactly 0 to 255. _exit
  // skips the exit handlers and stream buffers copied from the parent, which would otherwise run
  // or be written twice.
  if (pid == 0) _exit(util::PrinterStatusFor(platform::ProbeDefaultDestination()));
  int status = 0;
  // With WNOHANG, waitpid gives 0 for as long as the child runs, so the loop can watch the
  // deadline between looks.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (steady_clock::now() - start > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be collected, or it would stay a zombie for the rest of the
      // run.
      waitpid(pid, nullptr, 0);
      return {std::nullopt, steady_clock::now() - start};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child ended by a signal gives -1, which no status byte can equal, so a crash is not taken
  // for an answer.
  return {WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::optional<int>(-1),
          steady_clock::now() - start};
}

TEST_F(PrintServiceTest, ProbeGivesUpOnAServerThatDoesNotAnswer) {
  const test_support::FrozenServer frozen(server_.Folder() + "/frozen.sock");
  UsePrintServerAt(frozen.SocketPath());
  // A hang check, not a speed test: the probe's own limit is 2 s, and the library's go-ahead 1 s more.
  const ProbeOutcome outcome = ProbeInChild(std::chrono::seconds(10));
  // Must be an ASSERT, since the next line reads the optional.
  ASSERT_TRUE(outcome.status.has_value()) << "the probe still waits after 10 s";
  EXPECT_EQ(*outcome.status, 0x01) << "after " << std::chrono::duration<double>(outcome.took).count() << " s";
}

// Records of 64 bytes that hold every byte value, the control characters and a form feed among them.
std::string Record(int number) {
  std::string record;
  // 62 bytes and the line end make 64. The values run on from record to record: record 0 holds 0
  // to 61, record 1 holds 62 to 123, and record 4 starts at 248 and wraps to 0 after 255, so five
  // records cover every value.
  for (int i = 0; i < 62; ++i) record += static_cast<char>((number * 62 + i) % 256);
  return record + "\r\n";
}

TEST_F(PrintServiceTest, JobPrintsExactlyTheBytesSentAsOnePlainTextJob) {
  AddDefault(server_);
  ASSERT_EQ(platform::OpenPrintJob(), 0);
  std::string sent;
  for (int number = 0; number < 255; ++number) {
    const std::string record = Record(number);
    ASSERT_EQ(platform::SendToPrintJob(record), 0) << "record " << number;
    sent += record;
  }
  ASSERT_EQ(platform::FinishPrintJob(), 0);
  // The server prints on its own time after it has taken the job, so the output is read only once
  // the queue is idle.
  ASSERT_TRUE(server_.WaitUntilIdle("desk"));

  const std::string printed = server_.Printed("desk");
  // 255 records of 64 bytes.
  EXPECT_EQ(printed.size(), 16320u);
  // The form with both ends stops at the shorter text. Only when both iterators reach their ends
  // are the two equal in length as well as in content.
  const auto [sentAt, printedAt] = std::mismatch(sent.begin(), sent.end(), printed.begin(), printed.end());
  EXPECT_TRUE(sentAt == sent.end() && printedAt == printed.end())
      << "first difference at byte " << (sentAt - sent.begin());
  const auto jobs = server_.PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "Numbers tests");
  EXPECT_EQ(jobs[0].format, "text/plain");
}

TEST_F(PrintServiceTest, JobCannotOpenWhereNothingWouldPrintIt) {
  const struct {
    const char* what;
    void (*arrange)(PrintServer&);
  } cases[] = {
      {"no server", [](PrintServer& s) { UsePrintServerAt(s.Folder() + "/nobody-listens.sock"); }},
      {"no default destination", [](PrintServer& s) { s.AddQueue("desk"); }},
      {"default rejects jobs",
       [](PrintServer& s) {
         AddDefault(s);
         s.RejectJobs("desk");
       }},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.what);
    server_.Reset();
    // The row without a server moves the library to a dead socket, so each row first turns it
    // back.
    UsePrintServerAt(server_.SocketPath());
    failing.arrange(server_);
    EXPECT_NE(platform::OpenPrintJob(), 0);
    // After a failed open, sending must fail too, but finishing succeeds, so a caller may finish
    // without knowing whether a job was ever opened.
    EXPECT_NE(platform::SendToPrintJob("12345\r\n"), 0) << "no job is open to take the bytes";
    EXPECT_EQ(platform::FinishPrintJob(), 0) << "no job is open to finish";
  }
  EXPECT_TRUE(server_.PrintedJobs().empty());
}

// At an end of the run other than the normal one, the tests sent print when the server takes the
// document's end at once; a server that holds or refuses it gets the job cancelled, soon.
TEST_F(PrintServiceTest, RunsEndFinishesTheJobOrCancelsIt) {
  using test_support::RequestProxy;
  const struct {
    const char* what;
    std::optional<RequestProxy::AtRequest> atDocument;  // none: straight to the server
  } cases[] = {
      {"a server that answers", std::nullopt},
      {"a server that holds the document", RequestProxy::AtRequest::kStall},
      {"a server that refuses the document", RequestProxy::AtRequest::kRefuse},
  };
  for (const auto& end : cases) {
    SCOPED_TRACE(end.what);
    server_.Reset();
    AddDefault(server_);
    // Lives for one row only, so each proxy is gone before the next row begins.
    std::optional<RequestProxy> proxy;
    if (end.atDocument) {
      // The proxy stands between the library and the real server and acts up at the request that
      // sends the document.
      proxy.emplace(server_.Folder() + "/proxy.sock", server_.SocketPath(), RequestProxy::kSendDocument,
                    *end.atDocument);
      UsePrintServerAt(proxy->SocketPath());
    }
    ASSERT_EQ(platform::OpenPrintJob(), 0);
    std::string sent;
    for (int number = 0; number < 3; ++number) {
      sent += Record(number);
      ASSERT_EQ(platform::SendToPrintJob(Record(number)), 0);
    }
    const auto start = steady_clock::now();
    platform::FinishOrCancelPrintJob();
    // A hang check: the finish's own limit is 50 ms, the cancel's about as much.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_TRUE(server_.WaitUntilIdle("desk", std::chrono::seconds(10))) << server_.PendingJobs();
    // An empty printout alone would not tell a cancelled job from one still waiting in the queue;
    // this does.
    EXPECT_EQ(server_.PendingJobs(), "");
    EXPECT_EQ(server_.Printed("desk"), end.atDocument ? "" : sent);
    EXPECT_EQ(server_.PrintedJobs().size(), end.atDocument ? 0u : 1u);
    EXPECT_EQ(platform::FinishPrintJob(), 0) << "no job is left open";
  }
}

// Ctrl-C between two writes: nothing more is sent, the normal end leaves the job to the break's end,
// and that prints the tests sent before the break. In a child, since a break stays for the process.
TEST_F(PrintServiceTest, CtrlCBetweenWritesLeavesTheTestsSentToPrint) {
  // The queue is set up before the fork, so the parent can look at the same server once the child
  // has ended.
  AddDefault(server_);
  const pid_t pid = fork();
  if (pid == 0) {
    bool asExpected = platform::InstallTerminalSignals() == 0 && platform::OpenPrintJob() == 0 &&
                      platform::SendToPrintJob(Record(0)) == 0 && platform::SendToPrintJob(Record(1)) == 0;
    // raise returns only after the handler has run, so the break is already pending on the next
    // line.
    raise(SIGINT);
    // After the break, sending and finishing both report success though they do nothing: Record(2)
    // is dropped and the job stays open until FinishOrCancelPrintJob ends it.
    asExpected = asExpected && platform::BreakPending() && platform::SendToPrintJob(Record(2)) == 0 &&
                 platform::FinishPrintJob() == 0;
    platform::FinishOrCancelPrintJob();
    // A failed EXPECT in the child would not reach the parent's results, so the checks are
    // gathered into the exit code.
    _exit(asExpected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ASSERT_TRUE(server_.WaitUntilIdle("desk", std::chrono::seconds(10))) << server_.PendingJobs();
  EXPECT_EQ(server_.Printed("desk"), Record(0) + Record(1));
  EXPECT_EQ(server_.PrintedJobs().size(), 1u);
}

TEST(PrinterStatusForTest, FirstMatchingRuleGivesTheByte) {
  const DestinationView answered{Server::kAnswered, true, true, 3, "none"};
  // Starts from a ready printer and changes only these three fields; the server has answered and
  // the destination is found in each such view.
  const auto with = [&](bool accepting, int state, const char* reasons) {
    DestinationView view = answered;
    view.accepting = accepting;
    view.state = state;
    view.reasons = reasons;
    return view;
  };
  // Rows that match several rules fix their order. A server too slow gives 0x01 even with a ready
  // view; rejecting jobs (0x88) comes before stopped (0x80), and stopped before lack of paper
  // (0xA8). In a list, one reason that counts is enough: "media-empty-warning,media-jam" gives
  // 0xA8 for its second entry. "none" clears nothing beside another reason, and state 0 is not
  // ready even without reasons.
  const struct {
    DestinationView view;
    std::uint8_t status;
  } cases[] = {
      {{Server::kNoAnswer, false, false, 0, ""}, 0x09},
      {{Server::kTooSlow, false, false, 0, ""}, 0x01},
      {{Server::kTooSlow, true, true, 3, "none"}, 0x01},
      {{Server::kAnswered, false, false, 0, ""}, 0x08},
      {with(false, 3, "none"), 0x88},
      {with(false, 5, "paused"), 0x88},
      {with(true, 5, "paused"), 0x80},
      {with(true, 5, "media-empty-error"), 0x80},
      {with(true, 3, "media-empty-error"), 0xA8},
      {with(true, 4, "media-needed"), 0xA8},
      {with(true, 3, "media-jam-error,toner-low-warning"), 0xA8},
      {with(true, 3, "media-empty-warning,media-jam"), 0xA8},
      // Warnings and reports stop no job, idle or not: an idle queue keeps them from an earlier job.
      {with(true, 3, "media-empty-warning"), 0x90},
      {with(true, 4, "media-needed-report"), 0x90},
      {with(true, 3, "media-jam-warning,media-empty-report,toner-low-warning"), 0x90},
      {with(true, 3, "offline-report,media-empty-report"), 0x88},
      {with(true, 3, "offline-report"), 0x88},
      {with(true, 3, "shutdown-warning"), 0x88},
      {with(true, 3, "toner-low-warning,cover-open-error"), 0x88},
      {with(true, 3, "none"), 0x90},
      {with(true, 4, "none"), 0x90},
      {with(true, 3, "toner-low-warning"), 0x90},
      {with(true, 4, "toner-low-warning,marker-supply-low-report"), 0x90},
      {with(true, 3, "cups-waiting-for-job-completed"), 0x90},
      {with(true, 4, "connecting-to-device,toner-low-warning"), 0x90},
      {with(true, 3, "none,other"), 0x88},
      {with(true, 0, "none"), 0x88},
  };
  for (const auto& [view, status] : cases) {
    EXPECT_EQ(int{util::PrinterStatusFor(view)}, int{status}) << Describe(view);
  }
}

}  // namespace
