#pragma once

#include <QStringList>
#include <string>

#include "ui/userdialogs.h"

class TForm1;

// Every window of the program lives in one process: New window, Open in new window, an image
// dropped with Ctrl held and each command-line image after the first get a window here. Each
// closes itself when closed; the program ends with the last one.
class WindowStarter : public InstanceStarter {
 public:
  // `floppyDevice` is the --floppy choice ("" for the platform's drive).
  WindowStarter(UserDialogs& dialogs, std::string floppyDevice)
      : m_dialogs(dialogs), m_floppyDevice(std::move(floppyDevice)) {}

  // A new window, shown; it opens `path` (none: stays empty).
  void startInstance(const QString& path) override;
  // A new window, shown, handling these command-line arguments.
  TForm1* OpenWindow(const QStringList& arguments);

 private:
  UserDialogs& m_dialogs;
  std::string m_floppyDevice;
};
