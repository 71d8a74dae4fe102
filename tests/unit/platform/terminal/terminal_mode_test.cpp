// The program's mode on a real pseudo-terminal, and a mode change that the terminal refuses.

#include "platform/terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "support/injected_calls.h"

namespace {

using test_support::Call;
using test_support::InjectedCalls;

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

TEST(TerminalMode, ARefusedChangeLeavesTheTerminalAsFoundAndSaysWhy) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios found{};
  ASSERT_EQ(tcgetattr(slave, &found), 0);
  ASSERT_EQ(platform::SaveTerminalMode(slave), 0);
  {
    InjectedCalls calls(slave);
    calls.Fail(Call::kTcsetattr, EIO);
    EXPECT_EQ(platform::EnterRawMode(), EIO);
  }
  termios now{};
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_TRUE(SameMode(now, found));

  // Taken again, as after a stop: raw, then back as found.
  ASSERT_EQ(platform::EnterRawMode(), 0);
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(now.c_lflag & ISIG, 0u) << "Ctrl-C and Ctrl-Z stay signals";
  platform::RestoreTerminalMode();
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_TRUE(SameMode(now, found));
  close(master);
  close(slave);
}

}  // namespace
