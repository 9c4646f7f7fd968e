// libFuzzer target over the SAM file system and the text and name routines around it.
//
// The input is not an image but a short description of one, so that every byte the fuzzer
// changes is a byte the code reads: which of a set of base images to start from (images made in
// code and the real disks of tests/fixtures), then pokes into directory entries, sector links,
// sector maps and file contents, then up to six operations: add, delete, rename, change the disk
// name, extract, check, pick PC names and write the JSON listing as the command-line tool does,
// view a file (picture, listing, hex) and the viewer's readers on raw bytes, read the rest of the
// input as an image file (gzip, CPC DSK, the raw layouts) and go on with the disk it holds, and
// the 8-bit and UTF-8 text conversions.
//
// After every operation the hand-kept directory state must equal a fresh scan, and `check` must
// find no sector-map overlap that the operation created. Bad images must never read or write
// outside the image, crash or hang.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "fuzz_bases.h"
#include "host/pcnames.h"
#include "image/imagefile.h"
#include "samfs/chain.h"
#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/document.h"
#include "samfs/files.h"
#include "samfs/listing.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "support/outcomes.h"
#include "view/hexview.h"
#include "view/view.h"

namespace {

using pk::Document;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Reads the input from the front; an input that has run out reads as zeros.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  unsigned u16() { return byte() | (static_cast<unsigned>(byte()) << 8); }
  // What is left of the input, all of it.
  std::span<const std::uint8_t> rest() {
    const std::span<const std::uint8_t> left(m_data + m_at, m_size - m_at);
    m_at = m_size;
    return left;
  }
  std::string bytes(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(byte());
    return out;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// --- Pokes: the image before the first scan -------------------------------------------------

// Entry fields the code reads: (offset, length).
constexpr std::pair<int, int> kFields[] = {
    {pk::entry::kTypeByte, 1},        {pk::entry::kFileName, 10},    {pk::entry::kSectorCount, 2},
    {pk::entry::kFirstSector, 2},     {pk::entry::kZxLength, 2},     {pk::entry::kZxStart, 2},
    {pk::entry::kZxAutostartLine, 2}, {pk::entry::kScreenMode, 1},   {pk::entry::kStartPage, 1},
    {pk::entry::kStartOffset, 2},     {pk::entry::kLengthPages, 1},  {pk::entry::kLengthInPage, 2},
    {pk::entry::kExecPage, 3},        {pk::entry::kDateStamp, 5},    {pk::entry::kDiskNameHead, 10},
    {pk::entry::kBdosSignature, 4},   {pk::entry::kDiskNameTail, 6}, {pk::entry::kExtraDirTracks, 1},
};

// A slot: mostly the standard 80, sometimes anywhere in the image.
int Slot(Reader& r) {
  const std::uint8_t b = r.byte();
  return b < 240 ? b % pk::entry::kStandardSlots : static_cast<int>(r.u16() % pk::entry::kMaxSlots);
}

void Poke(std::uint8_t command, Reader& r, Document& doc) {
  std::uint8_t* image = doc.DiskImage.data();
  switch (command % 8) {
    case 0: {  // one field of one entry
      const int slot = Slot(r);
      const auto [offset, length] = kFields[r.byte() % std::size(kFields)];
      for (int i = 0; i < length; ++i) pk::entry::At(doc, slot)[offset + i] = r.byte();
      break;
    }
    case 1: {  // a link at the end of a sector
      const unsigned position = r.u16() % pk::kImageSectors;
      image[position * pk::kSectorSize + pk::entry::kLinkTrack] = r.byte();
      image[position * pk::kSectorSize + pk::entry::kLinkSector] = r.byte();
      break;
    }
    case 2: {  // a sound chain of data sectors for a slot, with its map bits
      const int slot = Slot(r);
      const int first = static_cast<int>(r.u16() % pk::entry::kDataSectors);
      const int count = 1 + r.byte() % 24;
      const int stride = 1 + r.byte() % 3;
      std::uint8_t* e = pk::entry::At(doc, slot);
      std::vector<pk::SectorAddress> chain;
      for (int i = 0; i < count; ++i)
        chain.push_back(pk::entry::MapSectorAddress((first + i * stride) % pk::entry::kDataSectors));
      pk::WriteBE16(e + pk::entry::kSectorCount, static_cast<unsigned>(count));
      e[pk::entry::kFirstSector] = chain[0].track;
      e[pk::entry::kFirstSector + 1] = chain[0].sector;
      for (int i = 0; i < count; ++i) {
        std::uint8_t* s = image + pk::SectorOffset(chain[static_cast<std::size_t>(i)]);
        const pk::SectorAddress next = i + 1 < count ? chain[static_cast<std::size_t>(i) + 1] : pk::SectorAddress{0, 0};
        s[pk::entry::kLinkTrack] = next.track;
        s[pk::entry::kLinkSector] = next.sector;
        pk::entry::SetMapBit(e, pk::entry::MapBitOf(chain[static_cast<std::size_t>(i)]));
      }
      break;
    }
    case 3: {  // one byte of a slot's sector map
      const int slot = Slot(r);
      pk::entry::At(doc, slot)[pk::entry::kSectorMap + r.byte() % pk::entry::kSectorMapLength] = r.byte();
      break;
    }
    case 4: {  // the bytes after a file header (the code signature lives there)
      const unsigned position = r.u16() % pk::kImageSectors;
      for (int i = 0; i < 16; ++i) image[position * pk::kSectorSize + pk::entry::kFileHeaderSize + i] = r.byte();
      break;
    }
    case 5: {  // a slot cleared: the end of the directory
      std::fill_n(pk::entry::At(doc, Slot(r)), pk::entry::kSize, 0);
      break;
    }
    case 6: {  // a slot erased with its name kept
      pk::entry::At(doc, Slot(r))[pk::entry::kTypeByte] = 0;
      break;
    }
    default: {  // any byte
      const unsigned at = (r.u16() | (static_cast<unsigned>(r.byte()) << 16)) % pk::kImageSize;
      image[at] = r.byte();
      break;
    }
  }
}

// --- Checks ----------------------------------------------------------------------------------

bool SameRow(const pk::ListingRow& a, const pk::ListingRow& b) {
  return a.slot == b.slot && a.number == b.number && a.rowIcon == b.rowIcon && a.name == b.name &&
         a.typeIcon == b.typeIcon && a.size == b.size && a.type == b.type && a.details == b.details &&
         a.date == b.date && a.broken == b.broken;
}

void CheckState(const Document& doc, const char* after) {
  if (const pk::Outcome<> matches = pk::DirectoryStateMatchesScan(doc, false); !matches) {
    std::fprintf(stderr, "after %s: %s\n", after, matches.Message().c_str());
    Require(false, "the directory state equals a fresh scan");
  }
  Require(doc.FileSlots.size() == doc.FileBroken.size(), "FileBroken runs beside FileSlots");
  Require(std::adjacent_find(doc.FileSlots.begin(), doc.FileSlots.end(), std::greater_equal<>()) == doc.FileSlots.end(),
          "FileSlots ascending");
  Require(doc.CorruptedCount == std::count(doc.FileBroken.begin(), doc.FileBroken.end(), true),
          "CorruptedCount counts the broken rows");
}

// The overlaps `check` reports, as (file number, file number it overlaps).
std::set<std::pair<int, int>> Overlaps(const Document& doc) {
  std::set<std::pair<int, int>> out;
  static const std::string kOverlap = "sector map overlaps file ";
  for (const pk::Damage& d : pk::CheckDisk(doc)) {
    if (d.problem.rfind(kOverlap, 0) == 0) out.insert({d.slot + 1, std::atoi(d.problem.c_str() + kOverlap.size())});
  }
  return out;
}

// True when `check` takes little time on the disk: it walks every file's chain as far as its count,
// and hundreds of files that each claim a long loop would make a single input take a second.
bool CheckIsQuick(const Document& doc) {
  if (doc.FileSlots.size() > 120) return false;
  unsigned steps = 0;
  for (const int slot : doc.FileSlots)
    steps += std::min(pk::entry::SectorCount(pk::entry::At(doc, slot)), static_cast<unsigned>(pk::chain::kPositions));
  return steps <= 8'000;
}

// The overlaps `check` reports, kept from one change to the next; not followed where `check` is
// slow (CheckIsQuick). `check` names for each
// sector only the first file that marks it, so an overlap it newly names may have been there all
// along: the sector maps from before the change tell.
class OverlapWatch {
 public:
  // Before a change that may touch sector maps (an add, a delete); the first one looks.
  void Before(const Document& doc) {
    if (m_known) return;
    m_known = true;
    m_on = CheckIsQuick(doc);
    if (m_on) Note(doc, Overlaps(doc));
  }
  // After such a change: every overlap must have been there before it. An add may bring entries
  // after the end of the directory to light, with overlaps of their own: only the new file's count.
  void Changed(const Document& doc, const char* change, int newFile) {
    if (!m_on) return;
    // A change not followed leaves the overlaps known out of date (an add may have brought entries
    // to light whose overlaps were there all along): the watch stops for this input.
    if (!CheckIsQuick(doc)) {
      m_on = false;
      return;
    }
    auto now = Overlaps(doc);
    for (const auto& overlap : now) {
      if (m_overlaps.count(overlap) || OverlappedBefore(overlap.first, overlap.second)) continue;
      if (newFile >= 0 && overlap.first != newFile && overlap.second != newFile) continue;
      std::fprintf(stderr, "after %s: file %d overlaps file %d\n", change, overlap.first, overlap.second);
      Require(false, "no overlap created by the change");
    }
    Note(doc, std::move(now));
  }

 private:
  using Map = std::array<std::uint8_t, pk::entry::kSectorMapLength>;

  void Note(const Document& doc, std::set<std::pair<int, int>> overlaps) {
    m_overlaps = std::move(overlaps);
    m_maps.clear();
    for (const int slot : doc.FileSlots) {
      Map& map = m_maps[slot + 1];
      std::copy_n(pk::entry::At(doc, slot) + pk::entry::kSectorMap, map.size(), map.begin());
    }
  }
  bool OverlappedBefore(int a, int b) const {
    const auto x = m_maps.find(a), y = m_maps.find(b);
    if (x == m_maps.end() || y == m_maps.end()) return false;
    for (std::size_t i = 0; i < x->second.size(); ++i)
      if (x->second[i] & y->second[i]) return true;
    return false;
  }

  bool m_known = false;
  bool m_on = false;
  std::set<std::pair<int, int>> m_overlaps;
  std::map<int, Map> m_maps;  // by file number
};

void CheckScreen(const pk::ScreenResult& screen) {
  if (screen.Valid()) {
    Require(screen.picture.height == 192 && (screen.picture.width == 256 || screen.picture.width == 512),
            "a screen is 256 or 512 x 192");
    Require(screen.picture.rgb.size() == std::size_t(screen.picture.width) * 192 * 3, "3 bytes a pixel");
  } else {
    Require(screen.picture.rgb.empty(), "no picture for a bad screen");
  }
}

// Each line is its number right-aligned in five columns, then a blank and the text; an empty line
// is the number alone (a blank after it would read back as a line holding one).
void CheckListing(const pk::BasicListing& listing) {
  for (const std::string& line : listing.lines) {
    const std::size_t digits = line.find_first_not_of(' ');
    Require(line.size() >= 5 && digits < 5 && line.find_first_not_of("0123456789", digits) >= 5, "numbered lines");
    Require(line.size() == 5 || line[5] == ' ', "a blank after the number");
  }
}

void CheckView(const pk::FileView& view, const std::vector<std::uint8_t>& content) {
  Require(view.content == content, "a view shows the extracted bytes");
  if (view.kind == pk::ViewKind::Picture) CheckScreen(view.screen);
  if (view.kind == pk::ViewKind::Listing) CheckListing(view.listing);
  // The hex view's bounds show on a short piece as well as on the whole.
  const auto piece = std::span(content).first(std::min<std::size_t>(content.size(), 4099));
  Require(pk::HexView(piece).size() == (piece.size() + 15) / 16, "16 bytes a hex line");
}

bool NoControlCharacters(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // C1 controls are U+0080..U+009F: C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) return false;
  }
  return true;
}

void CheckTexts(const std::string& bytes) {
  const std::string utf8 = pk::Latin1ToUtf8(bytes);
  Require(pk::IsValidUtf8(utf8), "Latin-1 to UTF-8 gives valid UTF-8");
  Require(pk::Utf8ToLatin1(utf8) == bytes, "UTF-8 back to Latin-1 gives the bytes");
  const std::string latin = pk::Utf8ToLatin1(bytes);
  Require(latin.size() <= bytes.size(), "UTF-8 to Latin-1 never grows");
  if (pk::IsValidUtf8(bytes) && latin.find('?') == std::string::npos)
    Require(pk::Latin1ToUtf8(latin) == bytes, "valid UTF-8 within Latin-1 round-trips");
  const std::string shown = pk::PrintableText(bytes);
  Require(pk::IsValidUtf8(shown) && NoControlCharacters(shown), "printable text holds no control character");
  const std::string safe = pk::SafePcFileName(bytes);
  Require(!safe.empty() && safe != "." && safe != ".." && safe.find('/') == std::string::npos &&
              safe.find('\\') == std::string::npos && safe.find('\0') == std::string::npos,
          "a safe PC name stays in its folder");
}

// A small JSON reader that only says whether the text is one JSON value and nothing else.
class JsonSyntax {
 public:
  explicit JsonSyntax(std::string_view text) : m_text(text) {}
  bool Valid() {
    const bool ok = Value(0);
    Space();
    return ok && m_at == m_text.size();
  }

 private:
  void Space() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n')) ++m_at;
  }
  bool Eat(char c) {
    Space();
    if (m_at < m_text.size() && m_text[m_at] == c) return ++m_at, true;
    return false;
  }
  bool String() {
    if (!Eat('"')) return false;
    while (m_at < m_text.size()) {
      const auto c = static_cast<unsigned char>(m_text[m_at++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (m_at >= m_text.size()) return false;
      const char e = m_text[m_at++];
      if (e == 'u') {
        for (int i = 0; i < 4; ++i)
          if (m_at >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[m_at++]))) return false;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool Value(int depth) {
    if (depth > 8) return false;
    Space();
    if (m_at >= m_text.size()) return false;
    const char c = m_text[m_at];
    if (c == '"') return String();
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++m_at;
      if (Eat(close)) return true;
      do {
        if (c == '{' && !(String() && Eat(':'))) return false;
        if (!Value(depth + 1)) return false;
      } while (Eat(','));
      return Eat(close);
    }
    for (std::string_view word : {"true", "false", "null"}) {
      if (m_text.substr(m_at, word.size()) == word) return m_at += word.size(), true;
    }
    const std::size_t start = m_at;
    if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
    while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    return m_at > start && std::isdigit(static_cast<unsigned char>(m_text[m_at - 1]));
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

void CheckJson(const Document& doc, const std::string& path, const std::vector<pk::ListingRow>& rows,
               const pk::StatusTexts& status) {
  std::string line;
  pk::cli::AppendListingJson(line, doc, path, pk::ImageFormat{}, rows, status);
  Require(!line.empty() && line.back() == '\n', "one JSON line");
  line.pop_back();
  Require(pk::IsValidUtf8(line), "the JSON is UTF-8");
  Require(NoControlCharacters(line), "the JSON holds no control character");
  Require(JsonSyntax(line).Valid(), "the JSON is one JSON value");
}

void CheckNames(const std::vector<pk::ListingRow>& rows) {
  std::vector<std::string> sam;
  for (const pk::ListingRow& row : rows) sam.push_back(row.name);
  const std::vector<std::string> names = pk::UniquePcNames(sam);
  Require(names.size() == sam.size(), "one PC name per file");
  Require(std::set<std::string>(names.begin(), names.end()).size() == names.size(), "PC names differ");
  for (const std::string& name : names)
    Require(pk::IsValidUtf8(name) && name.find('/') == std::string::npos && name != "." && name != "..",
            "a PC name is UTF-8 and stays in its folder");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pk::fuzz::BaseImages();  // built once, before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Document& doc = *new Document;  // one image buffer for the whole run
  const auto& bases = pk::fuzz::BaseImages();
  Reader r(data, size);

  const std::vector<std::uint8_t>& base = bases[r.byte() % bases.size()];
  std::copy(base.begin(), base.end(), doc.DiskImage.data());
  doc.ImageLoaded = true;
  doc.ImageModified = false;
  for (int i = 0; i < 64 && r.more(); ++i) {
    const std::uint8_t command = r.byte();
    if (command == 0) break;
    Poke(command - 1, r, doc);
  }

  std::vector<pk::ListingRow> rows = pk::ScanDirectory(doc);
  const pk::StatusTexts status = pk::UpdateStatusBar(doc);
  Require(doc.FileSlots.size() == doc.FileBroken.size() &&
              doc.CorruptedCount == std::count(doc.FileBroken.begin(), doc.FileBroken.end(), true),
          "the scan's state holds together");
  Require(rows.size() == doc.FileSlots.size(), "one row per listed slot");
  Require(doc.FileSlots.empty() || doc.FileSlots.back() < std::min(doc.DirEntryCount, pk::entry::kMaxSlots),
          "the scan stays within the directory");
  for (const std::string& text : status) Require(pk::IsValidUtf8(pk::PrintableText(text)), "status texts print");
  // The scan's rows, built with shared chain walks, against rows built alone: a sample of about
  // four, as a row alone walks its chain up to 1,601 sectors, and on a directory of long loops
  // eight such walks cost more than the rest of the input.
  const std::size_t step = rows.size() <= 4 ? 1 : rows.size() / 4 + r.byte() % 3;
  for (std::size_t i = r.byte() % step; i < rows.size(); i += step) {
    Require(SameRow(rows[i], pk::MakeListingRow(doc, doc.FileSlots[i])), "the scan's row equals the row alone");
    Require(rows[i].broken == doc.FileBroken[i], "broken flag");
  }

  // A rename or a new disk name changes no sector map and which entries the directory holds: the
  // state must equal a fresh scan after it. An add or a delete may change the maps too: `check`
  // must then find no overlap it did not find before.
  OverlapWatch watch;
  auto checked = [&](const char* what, auto&& change) {
    change();
    CheckState(doc, what);
  };
  static std::vector<std::uint8_t>& extracted = *new std::vector<std::uint8_t>;  // one buffer for the run
  for (int i = 0; i < 6 && r.more(); ++i) {
    const std::uint8_t op = r.byte();
    const int row = doc.FileSlots.empty() ? -1 : static_cast<int>(r.u16() % doc.FileSlots.size());
    switch (op % 12) {
      case 0: {  // add a file of up to a whole disk
        static const std::vector<std::uint8_t> content = [] {
          std::vector<std::uint8_t> bytes(pk::kImageSize);
          for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 31 + (k >> 9));
          return bytes;
        }();
        const std::size_t length = std::min<std::size_t>(r.u16() * (1u + r.byte() % 13), content.size());
        const std::string name = r.bytes(r.byte() % 12);
        watch.Before(doc);
        const pk::Outcome<pk::AddResult> added =
            pk::AddSamFile(doc, {content.data(), length}, name, pk::LocalTime{1, 2, 2003, 4, 5});
        CheckState(doc, "an add");
        watch.Changed(doc, "an add", added ? added->listing.slot + 1 : -1);
        if (added) {
          Require(doc.ImageModified, "adding marks the image");
          Require(doc.FileSlots[static_cast<std::size_t>(added->row)] == added->listing.slot,
                  "the row at its slot's place");
          Require(!added->listing.broken, "a new chain holds together");
          pk::ExtractSamFileInto(doc, added->listing.slot, extracted);
          Require(extracted.size() == length && std::equal(extracted.begin(), extracted.end(), content.begin()),
                  "the new file extracts to its bytes");
        }
        break;
      }
      case 1:
        if (row >= 0) {
          watch.Before(doc);
          checked("a delete", [&] { Require(bool(pk::DeleteSamFile(doc, row)), "a listed row deletes"); });
          watch.Changed(doc, "a delete", -1);
        }
        break;
      case 2:
        if (row >= 0) {
          const std::string typed = r.bytes(r.byte() % 14);
          const std::string name = pk::TrimName(pk::TrimName(typed).substr(0, 10));
          // A listed row renames unless no name is left or another file has it.
          const bool fits = bool(pk::CheckNewFileName(doc, name, row));
          checked("a rename",
                  [&] { Require(bool(pk::RenameSamFile(doc, row, typed)) == fits, "a listed row renames"); });
          if (fits) Require(pk::CurrentFileName(doc, row) == name, "the name given");
        }
        break;
      case 3: {
        const std::string typed = r.bytes(r.byte() % 18);
        checked("a disk name", [&] { static_cast<void>(pk::ChangeDiskName(doc, typed)); });
        break;
      }
      case 4:
        if (row >= 0) {
          const int slot = doc.FileSlots[static_cast<std::size_t>(row)];
          pk::ExtractSamFileInto(doc, slot, extracted);
          Require(extracted.size() == pk::ContentLength(doc, slot), "extraction length");
        }
        break;
      case 5:
        if (CheckIsQuick(doc)) {
          for (const pk::Damage& d : pk::CheckDisk(doc))
            Require(std::binary_search(doc.FileSlots.begin(), doc.FileSlots.end(), d.slot), "damage of listed files");
        }
        break;
      case 6: {  // the names get --all picks, and the JSON ls --json prints (up to 16 rows of a long listing)
        rows = pk::ScanDirectory(doc);
        CheckNames(rows);
        const std::string path = r.bytes(r.byte() % 12);
        std::vector<pk::ListingRow> some;
        for (std::size_t k = r.byte() % 8; k < rows.size() && some.size() < 16; k += 1 + rows.size() / 16)
          some.push_back(rows[k]);
        CheckJson(doc, path, some, pk::UpdateStatusBar(doc));
        break;
      }
      case 7:
        CheckTexts(r.bytes(r.byte() % 40));
        break;
      case 8:
        if (row >= 0) {
          const int slot = doc.FileSlots[static_cast<std::size_t>(row)];
          pk::ExtractSamFileInto(doc, slot, extracted);
          CheckView(pk::ViewSamFile(doc, slot), extracted);
        }
        break;
      case 9: {  // the rest of the input as a file's content, in every screen form and as a program
        const std::span<const std::uint8_t> raw = r.rest();
        const auto packing = static_cast<pk::Compression>(op / 12 % 4);
        if (op / 48 % 5 == 4) {
          CheckScreen(pk::RenderScreen(raw, {pk::kTypeZxScreen, 0, pk::Compression::None}));
        } else {
          CheckScreen(pk::RenderScreen(raw, {pk::kTypeScreen, op / 48 % 4, packing}));
        }
        CheckListing(pk::ListBasic(raw, packing));
        break;
      }
      case 10: {  // the rest of the input as an image file under one of the names images have
        static constexpr const char* kNames[] = {"f.dsk", "f.sad", "f.mgt", "f.dsk.gz", "f.sad.gz", "f.mgt.gz"};
        static pk::ImageBuffer& decoded = *new pk::ImageBuffer;
        const std::span<const std::uint8_t> file = r.rest();
        static const std::vector<std::uint8_t> marks(pk::kImageSize, 0xA5);
        std::copy(marks.begin(), marks.end(), decoded.data());
        const pk::LoadOutcome outcome = pk::DecodeImageFile(kNames[op / 12 % std::size(kNames)], file, decoded);
        if (!outcome) {
          Require(std::memcmp(decoded.data(), marks.data(), marks.size()) == 0,
                  "a refused file leaves the image as it was");
          break;
        }
        // Go on with the disk the file held.
        std::copy_n(decoded.data(), pk::kImageSize, doc.DiskImage.data());
        rows = pk::ScanDirectory(doc);
        static_cast<void>(pk::UpdateStatusBar(doc));
        CheckState(doc, "reading an image file");
        watch = OverlapWatch();
        break;
      }
      default:
        if (row >= 0) CheckTexts(pk::CurrentFileName(doc, row));
        CheckTexts(doc.DiskName);
        break;
    }
  }
  return 0;
}
