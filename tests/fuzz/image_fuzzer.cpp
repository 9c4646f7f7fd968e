// libFuzzer target: any bytes become an image, which is scanned, listed row by row, summed up,
// extracted and viewed file by file, and given a small new file. Bytes that begin like gzip data
// or a CPC DSK file are read as a ".dsk" file of that content; any other bytes, or bytes refused
// so, are the image itself (shorter inputs padded with zeros). The viewer's readers also take the
// input itself as a file's content. Bad images must never read or write outside the image,
// crash, hang or break the invariants.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/cpcdsk.h"
#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "samfs/hexview.h"
#include "samfs/listing.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "samfs/view.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool SameRow(const pk::ListingRow& a, const pk::ListingRow& b) {
  return a.slot == b.slot && a.number == b.number && a.rowIcon == b.rowIcon && a.name == b.name &&
         a.typeIcon == b.typeIcon && a.size == b.size && a.type == b.type && a.details == b.details &&
         a.date == b.date && a.broken == b.broken;
}

void CheckState(const pk::Document& doc) {
  Require(pk::DirectoryStateMismatch(doc, false).empty(), "the directory state equals a fresh scan");
  Require(doc.FileSlots.size() == doc.FileBroken.size(), "FileBroken runs beside FileSlots");
  Require(std::adjacent_find(doc.FileSlots.begin(), doc.FileSlots.end(), std::greater_equal<>()) == doc.FileSlots.end(),
          "FileSlots ascending");
  Require(doc.CorruptedCount == std::count(doc.FileBroken.begin(), doc.FileBroken.end(), true),
          "CorruptedCount counts the broken rows");
}

void CheckScreen(const pk::ScreenResult& screen) {
  if (screen.Valid()) {
    Require(screen.picture.height == 192 && (screen.picture.width == 256 || screen.picture.width == 512),
            "a screen is 256 or 512 x 192");
    Require(screen.picture.rgb.size() == std::size_t(screen.picture.width) * 192 * 3, "3 bytes a pixel");
  } else {
    Require(screen.picture.rgb.empty(), "no picture for a bad screen");
  }
}

void CheckListing(const pk::BasicListing& listing) {
  for (const std::string& line : listing.lines) Require(line.size() >= 6 && line[5] == ' ', "numbered lines");
}

void CheckView(const pk::FileView& view, const std::vector<std::uint8_t>& content) {
  Require(view.content == content, "a view shows the extracted bytes");
  if (view.kind == pk::ViewKind::Picture) CheckScreen(view.screen);
  if (view.kind == pk::ViewKind::Listing) CheckListing(view.listing);
  // The hex view's bounds show on a short piece as well as on the whole; long files would only
  // slow the run.
  const auto piece = std::span(content).first(std::min<std::size_t>(content.size(), 4099));
  Require(pk::HexView(piece).size() == (piece.size() + 15) / 16, "16 bytes a hex line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pk::Document& doc = *new pk::Document;  // one image buffer for the whole run
  const std::size_t n = std::min<std::size_t>(size, pk::kImageSize);
  const std::span<const std::uint8_t> input(data, size);
  const bool packed = (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) || pk::cpcdsk::HasSignature(input);
  if (!packed || !pk::DecodeImageFile("fuzz.dsk", input, doc.DiskImage)) {
    std::copy_n(data, n, doc.DiskImage.data());
    std::fill(doc.DiskImage.data() + n, doc.DiskImage.data() + pk::kImageSize, 0);
  }
  doc.ImageLoaded = true;
  doc.ImageModified = false;

  const std::vector<pk::ListingRow> rows = pk::ScanDirectory(doc);
  pk::UpdateStatusBar(doc);
  CheckState(doc);
  Require(rows.size() == doc.FileSlots.size(), "one row per listed slot");
  Require(doc.FileSlots.empty() || doc.FileSlots.back() < std::min(doc.DirEntryCount, 3200), "scan bound");

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int slot = doc.FileSlots[i];
    // The scan's shared chain walks must agree with the walk of a single row.
    Require(SameRow(rows[i], pk::MakeListingRow(doc, slot)), "scan row equals the row alone");
    Require(rows[i].broken == doc.FileBroken[i], "broken flag");
    const std::vector<std::uint8_t> content = pk::ExtractSamFile(doc, slot);
    Require(content.size() == pk::ContentLength(doc, slot), "extraction length");
    CheckView(pk::ViewSamFile(doc, slot), content);
    const std::string safe = pk::SafePcFileName(rows[i].name);
    Require(safe.find('/') == std::string::npos && safe != "." && safe != ".." && !safe.empty(), "safe name");
    pk::CurrentFileName(doc, static_cast<int>(i));
  }
  Require(!doc.ImageModified, "reading changes nothing");

  // The input as a file's content, in every screen form and as a program, packed or not.
  const std::span<const std::uint8_t> raw(data, size);
  const auto packing = static_cast<pk::Compression>((size / 4) % 4);
  CheckScreen(pk::RenderScreen(raw, {pk::kTypeScreen, static_cast<int>(size % 4), packing}));
  CheckScreen(pk::RenderScreen(raw, {pk::kTypeZxScreen, 0, pk::Compression::None}));
  CheckListing(pk::ListBasic(raw, packing));

  std::vector<std::uint8_t> small(n % 1'500);
  for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<std::uint8_t>(i * 31 + n);
  const pk::AddResult added = pk::AddSamFile(doc, small, "FUZZ", pk::LocalTime{1, 2, 2003, 4, 5});
  CheckState(doc);
  if (added.outcome == pk::AddOutcome::Added) {
    Require(doc.ImageModified, "adding marks the image");
    Require(doc.FileSlots[static_cast<std::size_t>(added.row)] == added.listing.slot, "row at its slot's place");
    Require(!added.listing.broken, "a new chain holds together");
    Require(pk::ExtractSamFile(doc, added.listing.slot) == small, "the new file extracts to its bytes");
    pk::RenameSamFile(doc, added.row, "  RENAMED  ");
    pk::DeleteSamFile(doc, added.row);
    CheckState(doc);
  } else {
    Require(!doc.ImageModified, "a refused add changes nothing");
  }
  if (!doc.FileSlots.empty()) {
    pk::DeleteSamFile(doc, 0);
    CheckState(doc);
  }
  return 0;
}
