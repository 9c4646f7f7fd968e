#pragma once

#include <array>
#include <memory>
#include <string>

#include "desktop/filesandfolders.h"
#include "desktop/linkwriter.h"
#include "desktop/registry.h"

namespace pk {

// The program's three icons in index order (the program icon, the document page, the plain
// floppy disk), as SVG files. The front end has them among its resources; a provision that must
// install an icon takes it from here.
using ProgramIcons = std::array<std::string, 3>;

// What the options run on: the three services and the running program's file.
class DesktopSystem {
 public:
  virtual ~DesktopSystem() = default;
  virtual Registry& registry() = 0;
  virtual FilesAndFolders& files() = 0;
  virtual LinkWriter& links() = 0;
  // The full path of the program file that the associations and shortcuts start.
  virtual std::string ProgramFilePath() = 0;
  // Called once after the options were applied (also when applying stopped early), so that the
  // desktop picks up what changed.
  virtual void Settle() {}
};

// The services of the system the program runs on: the registry and the shell on Windows, the
// freedesktop.org files (shared MIME info, desktop entries, mimeapps.list, the hicolor icon
// theme) elsewhere.
std::unique_ptr<DesktopSystem> MakeSystemDesktop(const ProgramIcons& icons);

}  // namespace pk
