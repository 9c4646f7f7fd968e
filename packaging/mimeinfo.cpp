// Prints the shared-mime-info package that the installed program brings for every user.
#include <cstdio>
#include <string>

#include "desktop/mimepackage.h"
#include "desktop/xdgdesktop.h"

int main() {
  const std::string text = pk::MimePackageText(pk::kMimeType, pk::InstalledMimePackage(), pk::kInstalledPackageNote);
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
