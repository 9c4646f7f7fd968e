/*
 * Checks how directory entries turn into listing rows and how sector chains are judged sound or
 * broken, by writing bytes straight into an in-memory disk image. The table tests give each case a
 * cleared Document, let a callback poke the entry, and compare the result with literal
 * expectations. The chain tests hold TestFile against ReferenceTestFile, a deliberately plain
 * walk, and against the FileBroken flags and totals that ScanDirectory leaves in the Document.
 * Poking does not refresh those scan results, so each test calls ScanDirectory after its last
 * change to the image and before it reads them.
 */
#include "samfs/listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "samfs/chain.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "support/imagebuilder.h"

namespace pk {
namespace {

using test::EntryAt;
using test::PokeEntry;

// All sixteen bytes count: the "signature one byte off" row flips one bit of the last one and
// expects the plain CODE icon again.
constexpr std::uint8_t kSignature[16] = {0xED, 0x73, 0x3D, 0x80, 0x31, 0x43, 0x80, 0xDB,
                                         0xFA, 0xF5, 0xF3, 0xDB, 0xFC, 0xE6, 0x1F, 0xF6};

// A SAM file as this program adds it: page 1, offset 0x8000, no exec.
void PokeSamHeader(Document& d, int slot, unsigned length) {
  // The type byte, sector count and first sector are left alone, so a case sets those itself,
  // before or after this call.
  std::uint8_t* e = EntryAt(d, slot);
  e[entry::kStartPage] = 1;
  // Only the low 14 bits of the offset reach the shown address, and here they are zero. With page
  // 1 the start becomes (1 + 1) x 16384 = 32768.
  WriteLE16(e + entry::kStartOffset, 0x8000);
  // The page count keeps its whole byte. A length of 600000 gives 36 pages and 10176 bytes over,
  // and 36 no longer fits in five bits, which the two page byte rows depend on.
  e[entry::kLengthPages] = static_cast<std::uint8_t>(length / 16384);
  WriteLE16(e + entry::kLengthInPage, length % 16384);
  // 0xFF marks a file without an exec address, so the details end after the length. A case that
  // wants one overwrites this byte after the call.
  e[entry::kExecPage] = 0xFF;
}

// Writes the signature behind the nine header bytes of the file's first sector, so it fills bytes
// 9 to 24. The entry must name the same sector in bytes 13 and 14 for the row to find it.
void PokeSignature(Document& d, SectorAddress first) {
  std::copy(std::begin(kSignature), std::end(kSignature), test::SectorAt(d, first) + entry::kFileHeaderSize);
}

struct RowCase {
  const char* what;
  std::function<void(Document&, std::uint8_t*)> build;  // the entry of slot 5, zeroed, count 0
  // The expected icon also decides the expected broken flag: the loop demands broken exactly when
  // this is kIconBroken.
  int rowIcon;
  const char* name;
  // In these rows the icon is the type number plus 4, with type 25 held at 26. Three special icons
  // replace it: 27 for SAM BASIC with autostart, 28 for CODE with an exec address and 29 for CODE
  // with the signature.
  int typeIcon;
  const char* size;
  const char* type;
  const char* details;
};

TEST(MakeListingRow, TableOfRows) {
  const RowCase cases[] = {
      {"protected SAM CODE",
       [](Document& d, std::uint8_t* e) {
         // 0x53 is the protect flag 0x40 plus type 0x13 (19), so the flag must be stripped before
         // the type is looked up.
         e[0] = 0x53;
         PokeSamHeader(d, 5, 1000);
       },
       kIconProtected, "NAME      ", 23, "0.0K", "Code", "32768,1000"},
      {"flag-only hidden", [](Document&, std::uint8_t* e) { e[0] = 0x80; }, kIconHidden, "NAME      ", 4, "0.0K",
       "Erased", ""},
      {"both flags", [](Document&, std::uint8_t* e) { e[0] = 0xC0; }, kIconHiddenProtected, "NAME      ", 4, "0.0K",
       "Erased", ""},
      {"protected erased", [](Document&, std::uint8_t* e) { e[0] = 0x40; }, kIconProtected, "NAME      ", 4, "0.0K",
       "Erased", ""},
      {"type 25 clamps", [](Document&, std::uint8_t* e) { e[0] = 25; }, kNoIcon, "NAME      ", 26, "0.0K", "Unknown",
       ""},
      {"type 12", [](Document&, std::uint8_t* e) { e[0] = 12; }, kNoIcon, "NAME      ", 16, "0.0K", "Unknown", ""},
      {"type 21", [](Document&, std::uint8_t* e) { e[0] = 21; }, kNoIcon, "NAME      ", 25, "0.0K", "Directory", ""},
      {"ZX BASIC autostart",
       [](Document&, std::uint8_t* e) {
         e[0] = 1;
         // Bytes 218 and 219 hold the autostart line, low byte first. The next two cases pin the
         // limit: a high byte of 0xFC still counts as a line (0xFC00 = 64512), while 0xFD means no
         // autostart.
         WriteLE16(e + 218, 10);
       },
       kNoIcon, "NAME      ", 5, "0.0K", "ZX Basic", "Autostart at line 10"},
      {"ZX BASIC high byte 252 still autostarts",
       [](Document&, std::uint8_t* e) {
         e[0] = 1;
         e[218] = 0x00;
         e[219] = 0xFC;
       },
       kNoIcon, "NAME      ", 5, "0.0K", "ZX Basic", "Autostart at line 64512"},
      {"ZX BASIC without autostart",
       [](Document&, std::uint8_t* e) {
         e[0] = 1;
         e[218] = 0x00;
         e[219] = 0xFD;
       },
       kNoIcon, "NAME      ", 5, "0.0K", "ZX Basic", ""},
      {"ZX CODE",
       [](Document&, std::uint8_t* e) {
         e[0] = 4;
         WriteLE16(e + 214, 32768);
         WriteLE16(e + 212, 6912);
       },
       kNoIcon, "NAME      ", 8, "0.0K", "ZX Code", "32768,6912"},
      {"SAM BASIC autostart",
       [](Document&, std::uint8_t* e) {
         e[0] = 16;
         // 0x3F still autostarts while 0x40 in the next case does not, so a set bit 6 is enough to
         // switch the autostart off.
         e[242] = 0x3F;
         WriteLE16(e + 243, 10);
       },
       kNoIcon, "NAME      ", 27, "0.0K", "Basic", "Autostart at line 10"},
      {"SAM BASIC bit 6",
       [](Document&, std::uint8_t* e) {
         e[0] = 16;
         e[242] = 0x40;
       },
       kNoIcon, "NAME      ", 20, "0.0K", "Basic", ""},
      {"SAM BASIC no autostart",
       [](Document&, std::uint8_t* e) {
         e[0] = 16;
         e[242] = 0xFF;
       },
       kNoIcon, "NAME      ", 20, "0.0K", "Basic", ""},
      {"SAM CODE with exec",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 6912);
         // Unlike the start address, the exec address adds no page: 2 x 16384 plus the low 14 bits
         // of 0x8010, which are 16, gives 32784.
         e[242] = 0x22;  // page 2 (bits 0-4), stray bit 5
         WriteLE16(e + 243, 0x8010);
       },
       kNoIcon, "NAME      ", 28, "0.0K", "Code", "32768,6912,32784"},
      {"SAM CODE start page and offset masked",
       [](Document&, std::uint8_t* e) {
         e[0] = 19;
         e[236] = 0x3F;  // page 31 (bits 5-7 ignored): (31 + 1) x 16384
         // The top two bits are dropped from 0xC123, which leaves 0x0123 = 291, and 524288 + 291 =
         // 524579.
         WriteLE16(e + 237, 0xC123);
         // With a sector count of 0 the page byte is cut to five bits, so 0xE1 counts as one page
         // and the length is 16384 + 5 = 16389.
         e[239] = 0xE1;  // bits 5-7 ignored, no sectors to hold the whole byte
         e[240] = 0x05;
         e[241] = 0x80;  // bit 7 ignored
         e[242] = 0xFF;
       },
       // RAM page 31 starts at 524288; the offset's place in section C is 0x0123.
       kNoIcon, "NAME      ", 23, "0.0K", "Code", "524579,16389"},
      {"SAM CODE signature without exec",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 100);
         // The sector count stays 0, so the chain is sound without reading anything, yet the
         // signature is still looked up through the first sector address.
         e[13] = 4, e[14] = 1;
         PokeSignature(d, {4, 1});
       },
       kNoIcon, "NAME      ", 29, "0.0K", "Code", "32768,100"},
      {"SAM CODE signature beats exec",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 100);
         // The signature decides the icon only. The exec address stays in the details as 1 x 16384
         // = 16384, since its offset bytes are zero.
         e[242] = 1;
         e[13] = 0x80, e[14] = 3;
         PokeSignature(d, {0x80, 3});
       },
       kNoIcon, "NAME      ", 29, "0.0K", "Code", "32768,100,16384"},
      {"signature one byte off",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 100);
         e[13] = 4, e[14] = 1;
         PokeSignature(d, {4, 1});
         // Sector byte 24 is the last one of the signature: nine header bytes, then index 15.
         test::SectorAt(d, {4, 1})[9 + 15] ^= 1;
       },
       kNoIcon, "NAME      ", 23, "0.0K", "Code", "32768,100"},
      {"whole page byte when the sectors hold it",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 600000);
         // 1,177 sectors carry 1177 x 510 - 9 = 600261 content bytes, enough for 600000, so all 36
         // pages count. The one-sector loop breaks the chain but does not change the length, which
         // rests on the claimed count.
         WriteBE16(e + 11, 1177);  // (600000 + 518) div 510
         e[13] = 4, e[14] = 1;
         test::PokeLink(d, {4, 1}, {4, 1});
       },
       kIconBroken, "NAME      ", 23, "588.5K", "Code", "32768,600000"},
      {"masked page byte when they cannot",
       [](Document& d, std::uint8_t* e) {
         e[0] = 19;
         PokeSamHeader(d, 5, 600000);
         // One sector fewer carries 599751 bytes, too few for 600000. The page byte is then cut to
         // five bits, 36 becomes 4, and the length is 4 x 16384 + 10176 = 75712.
         WriteBE16(e + 11, 1176);
         e[13] = 4, e[14] = 1;
         test::PokeLink(d, {4, 1}, {4, 1});
       },
       kIconBroken, "NAME      ", 23, "588.0K", "Code", "32768,75712"},
      {"SCREEN$",
       [](Document&, std::uint8_t* e) {
         e[0] = 20;
         e[221] = 3;
       },
       kNoIcon, "NAME      ", 24, "0.0K", "SCREEN$", "Mode 4 screen"},
      {"SCREEN$ mode byte 255",
       [](Document&, std::uint8_t* e) {
         e[0] = 20;
         // The stored mode counts from zero. Adding one to 255 must give 256 and not wrap round to
         // 0 in a byte.
         e[221] = 255;
       },
       kNoIcon, "NAME      ", 24, "0.0K", "SCREEN$", "Mode 256 screen"},
      {"zero byte in third place",
       [](Document&, std::uint8_t* e) {
         e[0] = 19;
         // Byte 3 is the third character of the name, which starts at byte 1. The name stops
         // before the zero and is not padded back to ten characters.
         e[3] = 0;
         e[242] = 0xFF;
       },
       kNoIcon, "NA", 23, "0.0K", "Code", "16384,0"},
      {"one sector",
       [](Document& d, std::uint8_t* e) {
         e[0] = 17;
         WriteBE16(e + 11, 1);
         e[13] = 4, e[14] = 1;
         (void)d;
       },
       kNoIcon, "NAME      ", 21, "0.5K", "Data array", ""},
      {"broken chain marks the row whatever the flags",
       [](Document&, std::uint8_t* e) {
         // 0xC7 is both flags plus type 7. The broken icon wins over the one for hidden and
         // protected.
         e[0] = 0xC7;
         WriteBE16(e + 11, 1);
       },
       kIconBroken, "NAME      ", 11, "0.5K", "ZX Screen", ""},
      {"1,560 sectors",
       [](Document& d, std::uint8_t* e) {
         e[0] = 18;
         WriteBE16(e + 11, 1560);
         e[13] = 4, e[14] = 1;
         test::PokeLink(d, {4, 1}, {4, 1});  // a loop gives one sector, not 1,560
       },
       kIconBroken, "NAME      ", 22, "780.0K", "String array", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::ZeroImage(doc);
    // The common entry has to be written before the case's callback runs, because the callback
    // changes single bytes of it.
    PokeEntry(doc, 5, 0, "NAME", 0);
    c.build(doc, EntryAt(doc, 5));
    const ListingRow row = MakeListingRow(doc, 5);
    EXPECT_EQ(row.slot, 5);
    EXPECT_EQ(row.number, "6");
    EXPECT_EQ(row.rowIcon, c.rowIcon);
    EXPECT_EQ(row.broken, c.rowIcon == kIconBroken);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.typeIcon, c.typeIcon);
    EXPECT_EQ(row.size, c.size);
    EXPECT_EQ(row.type, c.type);
    EXPECT_EQ(row.details, c.details);
  }
}

TEST(MakeListingRow, NumberIsSlotPlusOneAndSizeIsHalfKilobytes) {
  Document doc;
  test::ZeroImage(doc);
  // The size comes from the claimed count, not from what the chain yields: 65535 halves make
  // 32767.5K although the loop holds a single sector.
  PokeEntry(doc, 0, 0x13, "A", 65535, {4, 1});
  test::PokeLink(doc, {4, 1}, {4, 1});
  PokeEntry(doc, entry::kMaxSlots - 1, 0x13, "Z", 3, {4, 1});
  EXPECT_EQ(MakeListingRow(doc, 0).number, "1");
  EXPECT_EQ(MakeListingRow(doc, 0).size, "32767.5K");
  EXPECT_EQ(MakeListingRow(doc, entry::kMaxSlots - 1).number, "778");
  EXPECT_EQ(MakeListingRow(doc, entry::kMaxSlots - 1).size, "1.5K");
}

// Years below 80 fall in the 2000s and the others count from 1900, so 79 is 2079, 80 is 1980 and
// 124 is 2024; 255 gives an empty text. A month byte with bit 7 set selects the packed form: 0xB8
// holds month 7 in bits 3 to 6, 0x4B holds hour 9 in its top five bits, and the low five bits of
// 0x2A hold 10, shown doubled as 20 seconds. Plain months must be 1 to 12, but packed months 0 and
// 15 are shown as they are, and 31 February passes.
TEST(DateText, PlainAndPackedEncodings) {
  struct Case {
    std::uint8_t d, m, y, h, n;
    const char* text;
  };
  const Case cases[] = {
      {5, 7, 99, 9, 3, "05-07-1999 09:03"},
      {5, 0xB8, 99, 0x4B, 0x2A, "05-07-1999 09:11:20"},
      {31, 12, 80, 23, 59, "31-12-1980 23:59"},
      {31, 2, 124, 0, 0, "31-02-2024 00:00"},
      {1, 1, 200, 100, 255, "01-01-2100 100:255"},
      {1, 0x80, 100, 0, 0, "01-00-2000 00:00:00"},
      {9, 0xFF, 254, 0xFF, 0xFF, "09-15-2154 31:63:62"},
      {0, 7, 99, 9, 3, ""},
      {32, 7, 99, 9, 3, ""},
      {5, 7, 79, 9, 3, "05-07-2079 09:03"},
      {31, 10, 25, 16, 10, "31-10-2025 16:10"},
      {1, 1, 0, 0, 0, "01-01-2000 00:00"},
      {1, 0x88, 5, 0, 0, "01-01-2005 00:00:00"},
      {5, 7, 255, 9, 3, ""},
      {5, 0, 99, 9, 3, ""},
      {5, 13, 99, 9, 3, ""},
      {5, 127, 99, 9, 3, ""},
  };
  for (const auto& c : cases) {
    // The stamp's order is day, month, year, hour, minute.
    const std::uint8_t stamp[5] = {c.d, c.m, c.y, c.h, c.n};
    EXPECT_EQ(DateText(stamp), c.text) << int(c.d) << "/" << int(c.m) << "/" << int(c.y);
  }
}

TEST(MakeListingRow, DateColumnComesFromTheStamp) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x13, "A");
  test::PokeDate(doc, 0, 5, 3, 124, 14, 7);
  EXPECT_EQ(MakeListingRow(doc, 0).date, "05-03-2024 14:07");
}

// --- Chains -----------------------------------------------------------------------------------

// The walk step by step up to SectorCount: a file is sound when it reads that many sectors, none
// twice (a chain that comes back to a sector it has read is damaged).
bool ReferenceTestFile(const Document& doc, int slot) {
  // Keeps a set of sectors read, so it costs memory and time per sector but stays simple enough to
  // serve as the yardstick.
  const std::uint8_t* e = entry::At(doc, slot);
  unsigned n = entry::SectorCount(e);
  SectorAddress link = entry::FirstSector(e);
  std::set<long> read;
  // The count is tested first, so an entry of no sectors is sound whatever its first address says,
  // and the link of the last counted sector is not followed.
  while (n != 0 && link.track != 0 && link.sector != 0) {
    if (!IsInsideImage(link)) break;
    // Sectors are compared by their offset in the image, so two different links to the same place
    // count as a repeat.
    if (!read.insert(SectorOffset(link)).second) break;
    const std::uint8_t* s = doc.DiskImage.data() + SectorOffset(link);
    // The last two bytes of a sector hold the track and sector of the next one.
    link = {s[510], s[511]};
    --n;
  }
  return n == 0;
}

struct ChainCase {
  const char* what;
  std::function<void(Document&)> build;  // builds slot 0
  // Checked against ReferenceTestFile as well as TestFile, so a wrong expectation in the table
  // shows up too.
  bool good;
};

TEST(TestFile, TableOfChains) {
  const ChainCase cases[] = {
      {"no sectors, nothing read",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 0, {0xFF, 0xFF});
       },
       true},
      {"zero link before the count",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 3, {4, 1});
         test::PokeLink(d, {4, 1}, {4, 2});
       },
       false},
      {"exact count, last link not examined",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 2, {4, 1});
         test::PokeLink(d, {4, 1}, {4, 2});
         test::PokeLink(d, {4, 2}, {0xFF, 0xFF});
       },
       true},
      {"link out of the image",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 2, {4, 1});
         test::PokeLink(d, {4, 1}, {0xD0, 1});
       },
       false},
      {"sector 11 of the last track is outside",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 2, {4, 1});
         test::PokeLink(d, {4, 1}, {0xCF, 11});
       },
       false},
      {"track byte 0x50 lands on side 1",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 2, {4, 1});
         // The zeroed image makes the second sector's own link zero, which does no harm because
         // the count of 2 is already met there.
         test::PokeLink(d, {4, 1}, {0x50, 1});
       },
       true},
      {"zero track byte first",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 1, {0, 5});
       },
       false},
      {"zero sector first",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 1, {4, 0});
       },
       false},
      {"two-sector loop with a larger count",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 5, {4, 1});
         test::PokeLink(d, {4, 1}, {4, 2});
         test::PokeLink(d, {4, 2}, {4, 1});
       },
       false},
      {"two-sector loop with exactly its count",
       [](Document& d) {
         // Both sectors are read once and the count reaches zero before the link back is followed.
         // With a count of 3 the same loop would be damaged.
         PokeEntry(d, 0, 0x13, "A", 2, {4, 1});
         test::PokeLink(d, {4, 1}, {4, 2});
         test::PokeLink(d, {4, 2}, {4, 1});
       },
       true},
      {"loop entered after a tail",
       [](Document& d) {
         // Sectors 1, 2 and 3 are distinct, then the link returns to 2. Three readable sectors
         // cannot meet a count of 4, even though the loop never touches the first sector again.
         PokeEntry(d, 0, 0x13, "A", 4, {4, 1});
         test::PokeLink(d, {4, 1}, {4, 2});
         test::PokeLink(d, {4, 2}, {4, 3});
         test::PokeLink(d, {4, 3}, {4, 2});
       },
       false},
      {"one-sector loop claiming 65,535",
       [](Document& d) {
         PokeEntry(d, 0, 0x13, "A", 65535, {0x80, 1});
         test::PokeLink(d, {0x80, 1}, {0x80, 1});
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    test::ZeroImage(doc);
    c.build(doc);
    EXPECT_EQ(ReferenceTestFile(doc, 0), c.good);
    EXPECT_EQ(TestFile(doc, 0), c.good);
    ScanDirectory(doc);
    // The entry's type is not zero, so the scan lists it even when its chain is broken; only the
    // flag and the corrupted count change.
    ASSERT_EQ(doc.FileBroken.size(), 1u);
    EXPECT_EQ(doc.FileBroken[0], !c.good);
    EXPECT_EQ(doc.CorruptedCount, c.good ? 0 : 1);
  }
}

// Every sector position that a link can name (track byte 0 always ends a chain, so the ten
// sectors of side 0 track 0 are out of reach), in one long chain.
std::vector<SectorAddress> EveryReachableSector() {
  std::vector<SectorAddress> out;
  // Side 0 starts at track 1 and side 1 at track 0, whose track byte is 0x80 and so not zero. That
  // makes 790 + 800 = 1,590 sectors.
  for (int side = 0; side < 2; ++side)
    for (int track = side == 0 ? 1 : 0; track < 80; ++track)
      for (int sector = 1; sector <= 10; ++sector)
        out.push_back({static_cast<std::uint8_t>(side * 0x80 + track), static_cast<std::uint8_t>(sector)});
  return out;
}

TEST(TestFile, LongestChainWithoutALoopIsCountedExactly) {
  const auto sectors = EveryReachableSector();
  const auto n = static_cast<unsigned>(sectors.size());  // 1,590
  Document doc;
  test::ZeroImage(doc);
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    test::PokeLink(doc, sectors[i], i + 1 < sectors.size() ? sectors[i + 1] : SectorAddress{0, 0});
  }
  // The directory's own sectors are part of the chain, so the entries sit in the link-free bytes.
  for (unsigned count : {n - 1, n, n + 1, 65535u}) {
    SCOPED_TRACE(count);
    WriteBE16(EntryAt(doc, 0) + entry::kSectorCount, count);
    EntryAt(doc, 0)[entry::kTypeByte] = 0x13;
    EntryAt(doc, 0)[entry::kFirstSector] = sectors[0].track;
    EntryAt(doc, 0)[entry::kFirstSector + 1] = sectors[0].sector;
    // A chain may be longer than the count: n - 1 is sound, while n + 1 asks for one sector more
    // than exists.
    const bool expected = count <= n;
    EXPECT_EQ(ReferenceTestFile(doc, 0), expected);
    EXPECT_EQ(TestFile(doc, 0), expected);
    chain::ChainLengths lengths(doc.DiskImage);
    EXPECT_EQ(lengths.From(sectors[0]), n);
    EXPECT_EQ(lengths.Yields(sectors[0], count), expected);
  }
  // Closing the chain into a loop gives no sector more: counts above the loop's length are damaged.
  test::PokeLink(doc, sectors.back(), sectors[0]);
  WriteBE16(EntryAt(doc, 0) + entry::kSectorCount, 65535);
  EXPECT_FALSE(TestFile(doc, 0));
  WriteBE16(EntryAt(doc, 0) + entry::kSectorCount, n);
  EXPECT_TRUE(TestFile(doc, 0));
  chain::ChainLengths lengths(doc.DiskImage);
  // From any sector of the closed loop, all n sectors are met before one repeats, so starting at
  // the sixth gives the same length as starting at the first.
  EXPECT_EQ(lengths.From(sectors[5]), n);
}

// Random links into a small set of sectors make ends, exits and loops common; every entry's
// verdict must equal the plain walk's, alone and in the scan.
TEST(TestFile, BoundedAndSharedWalksAgreeWithThePlainWalk) {
  std::mt19937 rng(20240305);
  const std::uint8_t tracks[] = {0, 4, 5, 0x4F, 0x50, 0x7F, 0x80, 0xCF, 0xD0, 0xFF};
  for (int round = 0; round < 40; ++round) {
    Document doc;
    test::ZeroImage(doc);
    auto randomLink = [&]() -> SectorAddress {
      // Sector numbers run from 0 to 12: 0 ends a chain, 11 and 12 lie past the ten sectors of a
      // track.
      return {tracks[rng() % std::size(tracks)], static_cast<std::uint8_t>(rng() % 13)};
    };
    for (int s = 0; s < 80; ++s) {
      // About a quarter of the entries claim 65,535 sectors, which no chain here can give; the
      // rest claim 0 to 39, where the verdict depends on the links.
      PokeEntry(doc, s, 0x13, "F", rng() % 4 == 0 ? 65535 : rng() % 40, randomLink());
    }
    // Links go only into sectors from byte 20,480 on. The 80 entries of 256 bytes fill the space
    // before that, and a link written there would overwrite entry bytes.
    for (auto t : tracks)
      for (int s = 1; s <= 12; ++s)
        if (IsInsideImage(t, static_cast<std::uint8_t>(s)) && SectorOffset(t, static_cast<std::uint8_t>(s)) >= 20'480) {
          test::PokeLink(doc, {t, static_cast<std::uint8_t>(s)}, randomLink());
        }
    ScanDirectory(doc);
    // With all 80 entries listed, the slot number is also the index into FileBroken, which the
    // loop below relies on.
    ASSERT_EQ(doc.FileSlots.size(), 80u);
    for (int s = 0; s < 80; ++s) {
      const bool expected = ReferenceTestFile(doc, s);
      ASSERT_EQ(TestFile(doc, s * 256), expected) << "round " << round << " slot " << s;
      ASSERT_EQ(doc.FileBroken[static_cast<std::size_t>(s)], !expected) << "round " << round << " slot " << s;
    }
  }
}

TEST(ScanDirectory, FullDirectoryOfEndlessLoopsAndOfLongChainsIsBroken) {
  constexpr int kSlots = entry::kMaxSlots;
  Document doc;
  test::FullMasterDosDirectory(doc, 65535, /*loop=*/true);
  ScanDirectory(doc);
  EXPECT_EQ(doc.FileSlots.size(), static_cast<std::size_t>(kSlots));
  EXPECT_EQ(doc.CorruptedCount, kSlots);
  // The total adds up the claimed counts without a cap at the disk's size: 778 x 65535 =
  // 50,986,230.
  EXPECT_EQ(doc.UsedSectors, kSlots * 65535);
  for (int slot : {0, 1, 79, 80, kSlots - 1}) EXPECT_FALSE(ReferenceTestFile(doc, slot)) << slot;

  test::FullMasterDosDirectory(doc, 65535, /*loop=*/false);
  ScanDirectory(doc);
  EXPECT_EQ(doc.CorruptedCount, kSlots);
  for (int slot : {0, 80, kSlots - 1}) EXPECT_FALSE(ReferenceTestFile(doc, slot)) << slot;

  // Slot k starts at data sector k and yields 1,560 - k sectors.
  for (int slot = 0; slot < kSlots; ++slot) {
    // Even slots claim exactly what their chain yields and odd slots one sector more. Slot 2
    // claims 1,558 and gets them; slot 3 also claims 1,558 but yields 1,557, so every second slot
    // is broken.
    WriteBE16(EntryAt(doc, slot) + entry::kSectorCount, static_cast<unsigned>(1560 - slot + slot % 2));
  }
  ScanDirectory(doc);
  EXPECT_EQ(doc.CorruptedCount, kSlots / 2);
  for (int slot = 0; slot < kSlots; ++slot) ASSERT_EQ(doc.FileBroken[static_cast<std::size_t>(slot)], slot % 2 == 1);
}

TEST(HasCodeSignature, NeedsTheBytesRightAfterTheHeader) {
  Document doc;
  test::ZeroImage(doc);
  PokeEntry(doc, 0, 0x13, "A", 1, {0xD0, 1});
  EXPECT_FALSE(HasCodeSignature(doc, 0));  // first sector outside the image
  // Sector 10 of track byte 0xCF is the last one in the image, so the lookup must accept an
  // address right at the edge.
  PokeEntry(doc, 0, 0x13, "A", 1, {0xCF, 10});
  EXPECT_FALSE(HasCodeSignature(doc, 0));
  PokeSignature(doc, {0xCF, 10});
  EXPECT_TRUE(HasCodeSignature(doc, 0));
  // Byte 9 is the first signature byte, directly after the header.
  test::SectorAt(doc, {0xCF, 10})[9] = 0;
  EXPECT_FALSE(HasCodeSignature(doc, 0));
}

}  // namespace
}  // namespace pk
