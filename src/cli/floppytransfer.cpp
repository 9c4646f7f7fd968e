/*
 * Draws a one-line progress bar on standard error, redrawn over itself, and words the message for
 * a refused transfer. The constructor draws the empty bar, Show redraws it and Finish ends its
 * line, so a message has to wait for Finish or it lands on the bar.
 */
#include "cli/floppytransfer.h"

#include <unistd.h>

#include <cstdio>

#include "cli/cli.h"
#include "floppy/floppydrive.h"

namespace pk::cli {

namespace {
constexpr int kBarWidth = 40;
}

std::string FloppyDeviceFor(const Args& args) {
  const auto it = args.options.find("--device");
  return FloppyDevicePath(it == args.options.end() ? std::string() : it->second);
}

TransferMeter::TransferMeter(const char* action) : m_action(action), m_shown(::isatty(STDERR_FILENO) == 1) {
  Show(0);
}

TransferMeter::~TransferMeter() {
  Finish();
}

void TransferMeter::Show(int cylindersDone) {
  if (!m_shown) return;
  // Multiplying first keeps the whole-number division from giving 0: were kTracksPerSide 80, 20
  // cylinders would fill 20 * 40 / 80 = 10 places.
  const int filled = cylindersDone * kBarWidth / kTracksPerSide;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r%s [%s] cylinder %2d/%d", m_action, bar.c_str(), cylindersDone, kTracksPerSide);
  std::fflush(stderr);
  m_open = true;
}

void TransferMeter::Finish() {
  // Does nothing on a second call, so the destructor adds no extra line break after an explicit
  // Finish.
  if (!m_open) return;
  std::fputc('\n', stderr);
  m_open = false;
}

std::string TransferError(const char* what, const TransferPlace& place, const Outcome<>& refused) {
  std::string text = std::string(what) + " " + FailurePlace(place);
  if (!refused.Message().empty()) text += ": " + refused.Message();
  return text;
}

}  // namespace pk::cli
