// The command-line tool's one error boundary: whatever a command throws ends as a message and an
// exit status, never as an abort.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "cli/cli.h"
#include "platform/fileerror.h"

namespace pk::cli {
namespace {

// Feeds RunGuarded bodies that return or throw, and compares the text on standard error and the
// status it gives back. A general exception is reported under the command's name, while file
// errors and refusals speak for themselves; bad usage adds a hint and has status 2.
TEST(RunGuarded, EveryStandardExceptionBecomesAMessageAndAStatus) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int status;
    std::string err;
  };
  // A lambda that only throws would have the return type void, which std::function<int()> does not
  // accept; hence the "-> int".
  const Case cases[] = {
      {"done", [] { return kExitOk; }, 0, ""},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, 1, "platterkin-cli: put: not enough memory\n"},
      {"another exception", []() -> int { throw std::length_error("vector too long"); }, 1,
       "platterkin-cli: put: vector too long\n"},
      {"a file error", []() -> int { throw FileError("open", "/x/a.dsk", std::make_error_code(std::errc::io_error)); },
       1, "platterkin-cli: cannot open /x/a.dsk: Input/output error.\n"},
      {"a refusal", []() -> int { RefuseCommand("a.dsk: no file X"); }, 1, "platterkin-cli: a.dsk: no file X\n"},
      {"bad usage", []() -> int { BadUsage("put needs IMAGE"); }, 2,
       "platterkin-cli: put needs IMAGE\nTry 'platterkin-cli put --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Capturing has to start before the call and be ended in each round, before the next one
    // starts it again.
    testing::internal::CaptureStderr();
    const int status = RunGuarded("put", c.body);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
}  // namespace pk::cli
