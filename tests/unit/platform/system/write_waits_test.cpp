// How long a write may wait. WriteOnce never waits and never tries again: the signal handlers' bytes
// (a wake-up, the colour reset) are what the descriptor takes at once. WriteAll with room first waits
// before each write, the signals acted on meanwhile, so that a descriptor that blocks (standard output,
// a full pipe nobody reads) is never written while it has no room.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/io_calls.h"
#include "support/injected_calls.h"

namespace {

using test_support::Call;
using test_support::InjectedCalls;

struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  std::string Read() const {
    char bytes[64];
    const ssize_t count = read(ends[0], bytes, sizeof bytes);
    return count > 0 ? std::string(bytes, static_cast<std::size_t>(count)) : std::string();
  }
  int ends[2] = {-1, -1};
};

TEST(WriteOnce, MakesOneWriteAndWaitsForNothing) {
  struct Case {
    const char* what;
    void (*inject)(InjectedCalls&);
    const char* arrives;
  };
  const Case cases[] = {
      {"room for every byte", [](InjectedCalls&) {}, "\x1b[0m"},
      {"room for two", [](InjectedCalls& calls) { calls.Shorten(2); }, "\x1b["},
      {"no room", [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EAGAIN); }, ""},
      {"a signal", [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EINTR); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pipe pipe;
    InjectedCalls calls(pipe.ends[1]);
    c.inject(calls);
    platform::WriteOnce(pipe.ends[1], "\x1b[0m");
    EXPECT_EQ(calls.Calls(Call::kWrite), 1);
    EXPECT_EQ(calls.Calls(Call::kPoll), 0);
    EXPECT_EQ(pipe.Read(), c.arrives);
  }
}

int signalsActedOn = 0;
void ActOnSignals() { ++signalsActedOn; }

// A wait for room that a signal wakes (a byte in the wake pipe) or cuts short (EINTR) acts on the signal
// and waits again: the write comes only once there is room.
TEST(WriteAllWithRoomFirst, WritesOnlyOnceThereIsRoomAndActsOnEachSignalMeanwhile) {
  const Pipe out;
  const Pipe wake;
  ASSERT_EQ(write(wake.ends[1], "", 1), 1);
  signalsActedOn = 0;
  {
    InjectedCalls calls(out.ends[1]);
    calls.Fail(Call::kPoll, EINTR);
    EXPECT_EQ(platform::WriteAll(out.ends[1], "Runtime error", {ActOnSignals, wake.ends[0], true}), 0);
    EXPECT_EQ(calls.Calls(Call::kPoll), 2) << "the wait cut short, then the one that found room";
    EXPECT_EQ(calls.Calls(Call::kWrite), 1);
  }
  EXPECT_EQ(signalsActedOn, 2) << "the signal that cut the wait short, then the one in the wake pipe";
  EXPECT_EQ(out.Read(), "Runtime error");
}

TEST(WriteAllWithRoomFirst, AWaitThatFailsIsItsErrnoAndWritesNothing) {
  const Pipe out;
  InjectedCalls calls(out.ends[1]);
  calls.Fail(Call::kPoll, ENOMEM);
  EXPECT_EQ(platform::WriteAll(out.ends[1], "lost", {nullptr, -1, true}), ENOMEM);
  EXPECT_EQ(calls.Calls(Call::kWrite), 0);
}

}  // namespace
