#pragma once

// The real disk images of tests/fixtures as loaded documents.

#include <stdexcept>
#include <string>
#include <vector>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/document.h"
#include "support/fixtures.h"

namespace pk::test {

// Loads the fixture (by its name without ".gz", e.g. "screens.mgt") into the document as a file of
// that name loads, and scans its directory. Throws when the image is not accepted.
inline std::vector<ListingRow> LoadFixtureImage(Document& doc, const std::string& name) {
  const std::vector<std::uint8_t> bytes = FixtureBytes(name);
  const LoadOutcome outcome = DecodeImageFile(name, bytes, doc.DiskImage);
  if (!outcome) throw std::runtime_error("fixture " + name + " was not accepted: " + outcome.Message());
  doc.ImageLoaded = true;
  doc.ImageModified = false;
  doc.ImageUntitled = false;
  doc.ImageFileName = name;
  doc.OpenFileName = name;
  return ScanDirectory(doc);
}

}  // namespace pk::test
