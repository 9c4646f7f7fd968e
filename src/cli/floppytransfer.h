#pragma once

#include <string>

#include "cli/cli.h"
#include "floppy/wholedisk.h"

namespace pk::cli {

// The floppy device of fdread and fdwrite: --device, else $PLATTERKIN_FLOPPY, else the system's
// own drive (kDefaultFloppyDevice).
std::string FloppyDeviceFor(const Args& args);

// Shows a floppy transfer's progress on standard error while that is a terminal: a bar and the
// cylinder, redrawn in place, and ended with a line break. Silent otherwise.
class TransferMeter {
 public:
  explicit TransferMeter(const char* action);
  ~TransferMeter();
  TransferMeter(const TransferMeter&) = delete;
  TransferMeter& operator=(const TransferMeter&) = delete;

  void Show(int cylindersDone);
  // Ends the bar's line, so that a message can follow.
  void Finish();

 private:
  const char* m_action;
  bool m_shown;
  bool m_open = false;
};

// "Disk Loading Error at cylinder 40 head 1: No medium found" and the like: a refused transfer,
// where it stopped and the system's reason when it gave one.
std::string TransferError(const char* what, const TransferPlace& place, const Outcome<>& refused);

}  // namespace pk::cli
