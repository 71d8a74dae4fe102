// Printing as users and administrators set their print service up: a server whose spool is full,
// a queue that asks for a login, a server by a name that the name server does not answer for. Each
// test has mounts of its own (a small spool, its own resolv.conf), which its print server and the
// program see.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/print_server.h"
#include "support/private_mounts.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using std::chrono::steady_clock;
using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;
using test_support::VtermScreen;

constexpr const char* kQueue = "numbers";
constexpr int kProgressRow = 9;

PrintServer& ServerWithPrivateMounts() {
  test_support::EnterPrivateMounts();
  return PrintServer::Shared();
}

class PrinterSetUpsEndToEnd : public testing::Test {
 protected:
  PrinterSetUpsEndToEnd() : server_(ServerWithPrivateMounts()) {
    server_.Reset();
    server_.AddQueue(kQueue);
    server_.MakeDefault(kQueue);
  }

  test_support::PtyOptions Options(const std::string& server) {
    test_support::PtyOptions options = ProgramOptions(
        {{"CUPS_SERVER", server}, {"CUPS_SERVERROOT", server_.Folder()}, {"LPDEST", std::nullopt},
         {"PRINTER", std::nullopt}});
    options.workingDirectory = work_.Path().string();
    return options;
  }

  PrintServer& server_;
  test_support::TempFolder work_;
};

bool ReportsOnProgressRow(const VtermScreen& screen, int code) {
  return std::regex_match(screen.Row(kProgressRow),
                          std::regex("Printing test [0-9]+ Runtime error " + std::to_string(code) +
                                     " at [0-9A-F]{4}:[0-9A-F]{4}\\."));
}

TEST_F(PrinterSetUpsEndToEnd, AFullSpoolIsTheReportOfAFullDisk) {
  server_.SpoolOnSmallFileSystem(8 * 1024);  // half the 16,320 bytes of 255 tests
  PtySession session(Options(server_.SocketPath()));
  ASSERT_TRUE(StartAtMenu(session, 255));
  session.Type("p");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  EXPECT_TRUE(ReportsOnProgressRow(session.Screen(), 101)) << session.Screen().Dump();
}

}  // namespace
}  // namespace e2e
