#pragma once

#include <string>
#include <vector>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/document.h"
#include "support/fixtures.h"
#include "support/tempdir.h"

namespace pk::test {

// Loads a raw fixture image (".mgt": the same layout as a .dsk file) into the document through a
// temporary .dsk copy, as a user's load would, and scans its directory.
inline std::vector<ListingRow> LoadFixtureImage(Document& doc, const std::string& name) {
  TempDir dir;
  const std::string path = dir.file("fixture.dsk");
  WriteFile(path, FixtureBytes(name));
  doc.OpenFileName = path;
  if (!LoadDiskImage(doc)) throw std::runtime_error("fixture " + name + " was not accepted");
  return ScanDirectory(doc);
}

}  // namespace pk::test
