// Printing as users and administrators set their print service up: a server whose spool is full,
// a queue that asks for a login, a server by a name that the name server does not answer for. Each
// test has mounts of its own (a small spool, its own resolv.conf), which its print server and the
// program see.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/print_server.h"
#include "support/private_namespaces.h"
#include "support/silent_name_server.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using std::chrono::steady_clock;
using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;
using test_support::VtermScreen;

constexpr const char* kQueue = "numbers";

class PrinterSetUpsEndToEnd : public testing::Test {
 protected:
  // The mounts come before the print server starts, so that it sees them.
  void SetUp() override {
    if (const auto refused = test_support::EnterPrivateMounts()) {
      GTEST_SKIP() << "this system allows no mounts of a test's own, which these tests make: " << *refused;
    }
    server_ = &PrintServer::Shared();
    server_->Reset();
    server_->AddQueue(kQueue);
    server_->MakeDefault(kQueue);
  }

  test_support::PtyOptions Options(const std::string& server) {
    test_support::PtyOptions options = ProgramOptions(server_->ClientOf(server));
    options.workingDirectory = work_.Path().string();
    return options;
  }

  PrintServer* server_ = nullptr;
  test_support::TempFolder work_;
};

bool ReportsOnProgressRow(const VtermScreen& screen, int code) {
  return std::regex_match(
      screen.Row(kProgressRow),
      std::regex("Printing test [0-9]+ Runtime error " + std::to_string(code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\."));
}

TEST_F(PrinterSetUpsEndToEnd, AFullSpoolIsTheReportOfAFullDisk) {
  server_->SpoolOnSmallFileSystem(std::size_t{8} * 1024);  // half the 16,320 bytes of 255 tests
  PtySession session(Options(server_->SocketPath()));
  ASSERT_TRUE(StartAtMenu(session, 255));
  session.Type("p");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  EXPECT_TRUE(ReportsOnProgressRow(session.Screen(), 101)) << session.Screen().Dump();
}

TEST_F(PrinterSetUpsEndToEnd, AServerWhoseNameIsNotAnsweredForIsNotReadySoonAndCtrlCEndsTheWait) {
  if (const auto refused = test_support::EnterPrivateNetwork()) {
    GTEST_SKIP() << "this system allows no network of a test's own, where its name server takes port 53: " << *refused;
  }
  const test_support::SilentNameServer nameServer(work_.Path().string());
  for (const bool breakIn : {false, true}) {
    SCOPED_TRACE(breakIn ? "Ctrl-C during the wait" : "left to wait");
    PtySession session(Options("printserver.example.com:631"));
    ASSERT_TRUE(StartAtMenu(session, 3));
    const auto chosen = steady_clock::now();
    session.Type("p");
    if (breakIn) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const auto breakAt = steady_clock::now();
      session.Type(test_support::keys::Ctrl('c'));
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
      // Within 100 ms; the bound leaves room for a loaded machine and fails the name server's seconds.
      EXPECT_LT(steady_clock::now() - breakAt, std::chrono::milliseconds(900));
      continue;
    }
    ASSERT_TRUE(session.WaitUntil(
        "the warning", [](const VtermScreen& s) { return s.Row(6) == kPrinterNotReady && MenuWaitsOn(8)(s); },
        std::chrono::seconds(8)));
    // A hang check: the probe's own bound is about 2 s, the name server's patience 10 s.
    EXPECT_LT(steady_clock::now() - chosen, std::chrono::seconds(6));
    session.Type("f");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
}

// A queue that asks for a login: the server takes "secret" and refuses anything else after 2.5 s, longer
// than the 2 s that the program waits for any other answer. The printing library sends each refused
// password twice before the question comes again: each wrong answer costs 5 s.
constexpr const char* kPassword = "secret";
constexpr auto kRefusalDelay = std::chrono::milliseconds(2500);
// A hang check for a run that logs in: the program waits up to twelve seconds on each exchange that
// carries a login (two checks of six), and a server in a fresh minimal root was seen to take five
// seconds after some checks of a right password.
constexpr auto kLoggedInRunBound = std::chrono::seconds(40);

class PrinterLoginEndToEnd : public PrinterSetUpsEndToEnd {
 protected:
  void SetUp() override {
    PrinterSetUpsEndToEnd::SetUp();
    if (IsSkipped()) return;
    server_->Reset();
    server_->AddQueue(PrintServer::kLockedQueue);
    server_->MakeDefault(PrintServer::kLockedQueue);
    server_->AcceptLogin(kPassword, kRefusalDelay);
    if (!server_->AsksLoginsOnItsSocket()) {
      GTEST_SKIP() << "this release's print server takes its local socket's credentials for the login and "
                      "has no setting that turns that off: no login is ever asked there";
    }
  }

  // The program at the question, its standard output in a file of the test's.
  void StartAtTheQuestion(std::optional<PtySession>& session) {
    output_ = open((work_.Path() / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    test_support::PtyOptions options = Options(server_->SocketPath());
    options.standardOutput = output_;
    session.emplace(options);
    ASSERT_TRUE(StartAtMenu(*session, kTests));
    session->Type("p");
    ASSERT_TRUE(WaitForQuestion(*session));
  }
  static testing::AssertionResult WaitForQuestion(PtySession& session) {
    if (session.WaitUntil(
            "the question", [](const VtermScreen& s) { return s.Row(kProgressRow) == kQuestion; },
            std::chrono::seconds(15))) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << session.Screen().Dump();
  }
  // The question's row cleared: the answer has gone to the server.
  static testing::AssertionResult WaitForAnswerTaken(PtySession& session) {
    if (session.WaitUntil(
            "the answer taken", [](const VtermScreen& s) { return s.Row(kProgressRow) != kQuestion; },
            std::chrono::seconds(5))) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << session.Screen().Dump();
  }
  std::string StandardOutput() const {
    std::ifstream in(work_.Path() / "stdout");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  ~PrinterLoginEndToEnd() override {
    if (output_ >= 0) close(output_);
  }

  static constexpr int kTests = 3;
  // The library asks for the login of the user the tests run as.
  static inline const std::string kQuestion =
      std::string("Password for ") + ::getpwuid(::geteuid())->pw_name + " on localhost?";
  int output_ = -1;
};

TEST_F(PrinterLoginEndToEnd, TheQuestionStandsOnItsOwnRowAndTheRightPasswordPrints) {
  const struct {
    const char* what;
    std::vector<std::string> answers;  // typed at each question
  } cases[] = {
      {"typed straight", {"secret\r"}},
      {"edited with Backspace and Esc", {"sx\b", "\x1b", "secrex\bt\r"}},
  };
  for (const auto& login : cases) {
    SCOPED_TRACE(login.what);
    server_->Reset();
    server_->AddQueue(PrintServer::kLockedQueue);
    server_->MakeDefault(PrintServer::kLockedQueue);
    std::optional<PtySession> session;
    ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
    const VtermScreen& screen = session->Screen();
    EXPECT_TRUE(CellsLook(screen, 1, kProgressRow, static_cast<int>(kQuestion.size()), kNormalLook));
    EXPECT_EQ(screen.CursorColumn(), static_cast<int>(kQuestion.size()) + 2);
    for (const std::string& keys : login.answers) {
      session->Type(keys);
      // The decoder takes a lone Esc as the key once no sequence follows it.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_EQ(session->WaitForExit(kLoggedInRunBound), ExitStatus::Code(0)) << screen.Dump();
    EXPECT_EQ(screen.Row(kProgressRow), "Printing test " + std::to_string(kTests));
    EXPECT_EQ(screen.Row(kProgressRow + 1), "");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row).find("secret"), std::string::npos) << row;
    EXPECT_EQ(StandardOutput(), "") << "the question is the screen's, not standard output's";
    ASSERT_TRUE(server_->WaitUntilIdle(PrintServer::kLockedQueue));
    EXPECT_EQ(server_->Printed(PrintServer::kLockedQueue).size(), 64u * kTests);
  }
}

TEST_F(PrinterLoginEndToEnd, AWrongPasswordIsAskedAgainAndNeverTakenForASilentServer) {
  std::optional<PtySession> session;
  ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
  session->Type("wrong\r");
  ASSERT_TRUE(WaitForAnswerTaken(*session));
  ASSERT_TRUE(WaitForQuestion(*session)) << "asked again once the server refused";
  session->Type("secret\r");
  ASSERT_EQ(session->WaitForExit(kLoggedInRunBound), ExitStatus::Code(0)) << session->Screen().Dump();
  ASSERT_TRUE(server_->WaitUntilIdle(PrintServer::kLockedQueue));
  EXPECT_EQ(server_->Printed(PrintServer::kLockedQueue).size(), 64u * kTests);
}

// The answer goes as typed, in the terminal's character set (UTF-8 here), also where code page 437
// lacks its characters, and the server checks every request of the job with it.
TEST_F(PrinterLoginEndToEnd, APasswordBeyondAsciiGoesToTheServerAsTyped) {
  const struct {
    const char* what;
    std::string password;
  } cases[] = {
      {"pässwörd", "p\xc3\xa4ssw\xc3\xb6rd"},
      {"пароль", "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c"},
  };
  for (const auto& login : cases) {
    SCOPED_TRACE(login.what);
    server_->Reset();
    server_->AddQueue(PrintServer::kLockedQueue);
    server_->MakeDefault(PrintServer::kLockedQueue);
    server_->AcceptLogin(login.password, kRefusalDelay);
    std::optional<PtySession> session;
    ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
    session->Type(login.password + "\r");
    ASSERT_EQ(session->WaitForExit(kLoggedInRunBound), ExitStatus::Code(0)) << session->Screen().Dump();
    ASSERT_TRUE(server_->WaitUntilIdle(PrintServer::kLockedQueue));
    EXPECT_EQ(server_->Printed(PrintServer::kLockedQueue).size(), 64u * kTests);
    const std::vector<std::string> checked = server_->PasswordsChecked();
    EXPECT_FALSE(checked.empty());
    for (const std::string& given : checked) EXPECT_EQ(given, login.password);
  }
}

// Servers take seconds to check a login (a PAM module's delay): one that takes five for each request
// of the job is waited for, and the job prints.
TEST_F(PrinterLoginEndToEnd, ALoginTheServerTakesFiveSecondsToCheckPrints) {
  server_->AcceptLogin(kPassword, kRefusalDelay, std::chrono::seconds(5));
  std::optional<PtySession> session;
  ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
  session->Type(std::string(kPassword) + "\r");
  // A hang check: each of the job's requests takes the server five seconds.
  ASSERT_EQ(session->WaitForExit(std::chrono::seconds(50)), ExitStatus::Code(0)) << session->Screen().Dump();
  EXPECT_EQ(StandardOutput(), "") << "no run-time error";
  ASSERT_TRUE(server_->WaitUntilIdle(PrintServer::kLockedQueue));
  EXPECT_EQ(server_->Printed(PrintServer::kLockedQueue).size(), 64u * kTests);
  EXPECT_EQ(server_->PendingJobs(), "");
}

// The printing library sends at most 191 bytes of "user:password": a longer answer is never cut, it is
// said to be too long and asked again.
TEST_F(PrinterLoginEndToEnd, AnAnswerTooLongToSendIsSaidSoAndAskedAgain) {
  std::optional<PtySession> session;
  ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
  session->Type(std::string(200, 'x') + "\r");
  ASSERT_TRUE(session->WaitUntil("the word and the question again", [](const VtermScreen& s) {
    return s.Row(kProgressRow) == "Too long! " + kQuestion;
  })) << session->Screen().Dump();
  EXPECT_TRUE(server_->PasswordsChecked().empty()) << "nothing sent";
  session->Type(std::string(kPassword) + "\r");
  ASSERT_EQ(session->WaitForExit(kLoggedInRunBound), ExitStatus::Code(0)) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().Row(kProgressRow), "Printing test " + std::to_string(kTests));
  ASSERT_TRUE(server_->WaitUntilIdle(PrintServer::kLockedQueue));
  EXPECT_EQ(server_->Printed(PrintServer::kLockedQueue).size(), 64u * kTests);
}

TEST_F(PrinterLoginEndToEnd, AnEmptyAnswerIsNotAllowedAndCtrlCEndsTheQuestion) {
  const struct {
    const char* what;
    std::vector<std::string> answers;
    int code;
  } cases[] = {
      {"Ctrl-C", {"\x03"}, 255},
      {"an empty answer", {"\r"}, 13},
      {"three wrong passwords", {"wrong\r", "worse\r", "worst\r"}, 13},
  };
  for (const auto& login : cases) {
    SCOPED_TRACE(login.what);
    std::optional<PtySession> session;
    ASSERT_NO_FATAL_FAILURE(StartAtTheQuestion(session));
    auto answered = steady_clock::now();
    for (std::size_t i = 0; i < login.answers.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(WaitForQuestion(*session)) << "asked again once the server refused";
      }
      answered = steady_clock::now();
      session->Type(login.answers[i]);
      if (i + 1 < login.answers.size()) {
        ASSERT_TRUE(WaitForAnswerTaken(*session));
      }
    }
    ASSERT_EQ(session->WaitForExit(kLoggedInRunBound), ExitStatus::Code(login.code)) << session->Screen().Dump();
    if (login.code == 255) {
      // Within 100 ms; the bound leaves room for a loaded machine.
      EXPECT_LT(steady_clock::now() - answered, std::chrono::milliseconds(900));
      // The question's row cleared, and the break's end once the printing library has returned from it.
      EXPECT_EQ(session->Screen().Row(kProgressRow), "^C") << session->Screen().Dump();
    } else {
      EXPECT_TRUE(
          std::regex_match(StandardOutput(), std::regex("Runtime error 013 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r?\n")))
          << StandardOutput();
    }
    EXPECT_TRUE(server_->PrintedJobs().empty());
    EXPECT_EQ(server_->PendingJobs(), "") << "nothing half-made left queued";
  }
}

}  // namespace
}  // namespace e2e
