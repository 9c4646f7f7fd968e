/*
 * Builds small damaged disks in memory and compares the full list of problems that CheckDisk
 * reports for them. A table row pokes entries, sector chains, links and maps into a zeroed image;
 * Problems then scans the directory and turns the findings into text. Because whole lists are
 * compared, a missing, extra or reordered finding fails the row.
 */
#include "samfs/check.h"

#include <gtest/gtest.h>

#include <functional>

#include "samfs/directory.h"
#include "support/imagebuilder.h"

namespace pk {
namespace {

using namespace pk::test;

// The scan has to come after the pokes, so that the document's file list matches the image. The
// number in front of the text is the slot, counted from 0.
std::vector<std::string> Problems(Document& doc) {
  ScanDirectory(doc);
  std::vector<std::string> out;
  for (const Damage& d : CheckDisk(doc)) out.push_back(std::to_string(d.slot) + ": " + d.problem);
  return out;
}

struct CheckCase {
  const char* what;
  std::function<void(Document&)> build;
  std::vector<std::string> problems;
};

TEST(CheckDisk, FindsEachKindOfDamage) {
  // Track 4 sectors 1 to 3, map bits 0 to 2. The builders capture this by reference, so it has to
  // outlive the loop below.
  const std::vector<SectorAddress> three = DataSectors(0, 3);
  const CheckCase cases[] = {
      {"a good file is sound",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "GOOD");
         PokeChain(doc, 0, three);
       },
       {}},
      // A loop repeats sectors: the listing, extraction and check all count it as damage.
      {"a loop claiming more sectors than a disk holds",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "LOOP");
         PokeChain(doc, 0, DataSectors(10, 2));
         PokeLink(doc, DataSectors(11, 1)[0], DataSectors(10, 1)[0]);
         WriteBE16(EntryAt(doc, 0) + entry::kSectorCount, 65'535);
       },
       {"0: claims 65535 sectors, more than the 1560 a disk holds",
        "0: chain loops back to track 5 sector 1 after 2 of 65535 sectors"}},
      {"a one-sector loop within the count",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "SELF");
         PokeChain(doc, 0, DataSectors(5, 1));
         PokeLink(doc, DataSectors(5, 1)[0], DataSectors(5, 1)[0]);
         // A count of 3 makes the walk go on past the single sector and follow its link to itself.
         WriteBE16(EntryAt(doc, 0) + entry::kSectorCount, 3);
       },
       {"0: chain loops back to track 4 sector 6 after 1 of 3 sectors"}},
      {"a loop the count never reaches is sound",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "SHORTLOOP");
         PokeChain(doc, 0, three);
         // The third sector is the last one the count asks for, so its link back is not followed.
         PokeLink(doc, three[2], three[0]);
       },
       {}},
      {"a chain that ends early",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "SHORT");
         PokeChain(doc, 0, three);
         PokeLink(doc, three[1], {0, 0});
         WriteLE16(EntryAt(doc, 0) + entry::kLengthInPage, 1500);  // two sectors hold 1,011 bytes of it
       },
       {"0: chain ends after 1011 of 1500 bytes"}},
      {"a chain that leaves the image",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "OUT");
         PokeChain(doc, 0, three);
         // Track 0xD0 is one past 0xCF, the last track of the second side.
         PokeLink(doc, three[0], {0xD0, 1});
       },
       {"0: chain leaves the disk at track 208 sector 1 after 1 of 3 sectors"}},
      {"a map that misses a chain sector and marks another",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "MAP");
         PokeChain(doc, 0, three);
         EntryAt(doc, 0)[entry::kSectorMap] = 0b1011;  // bit 2 cleared, bit 3 set
       },
       {"0: sector map lacks 1 sector of the chain", "0: sector map marks 1 sector off the chain"}},
      {"two maps that claim the same sector",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "ONE");
         PokeChain(doc, 0, three);
         PokeEntry(doc, 1, 19, "TWO");
         // Map bits 2 and 3, of which bit 2 is also in ONE's map. The overlap is reported once, on
         // the later slot, and names the earlier one by its number counted from 1.
         PokeChain(doc, 1, DataSectors(2, 2));
       },
       {"1: sector map overlaps file 1"}},
      {"a chain through the directory tracks",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "DIR");
         // Track 1 has no bit in a sector map, so the chain is reported but the map is not.
         PokeChain(doc, 0, std::vector<SectorAddress>{{1, 5}, three[0]});
       },
       {"0: chain runs through 1 sector of the directory"}},
      {"a MasterDOS map that claims an extra directory track",
       [&](Document& doc) {
         EntryAt(doc, 0)[entry::kDiskNameHead] = '*';
         EntryAt(doc, 0)[entry::kExtraDirTracks] = 1;  // slots 80..99 fill track 4
         PokeEntry(doc, 0, 19, "OVER");
         // Map bits 9 and 10 are track 4 sector 10, the end of the directory, and track 5 sector
         // 1, which is free for data. Hence one sector in each message.
         PokeChain(doc, 0, DataSectors(9, 2));
       },
       {"0: chain runs through 1 sector of the directory", "0: sector map claims 1 sector of the directory"}},
      {"a MasterDOS boot file in track 4 sector 1 beside an extra directory track",
       [&](Document& doc) {
         EntryAt(doc, 0)[entry::kDiskNameHead] = '*';
         EntryAt(doc, 0)[entry::kExtraDirTracks] = 1;  // slots 80..97 in track 4 sectors 2-10
         PokeEntry(doc, 0, 19, "BOOT");
         PokeChain(doc, 0, std::vector<SectorAddress>{{4, 1}, {5, 1}});
       },
       {}},
      {"a MasterDOS chain from the boot sector into the directory",
       [&](Document& doc) {
         EntryAt(doc, 0)[entry::kDiskNameHead] = '*';
         EntryAt(doc, 0)[entry::kExtraDirTracks] = 1;
         PokeEntry(doc, 0, 19, "BOOT");
         // Track 4 sectors 1 and 2: the boot sector may belong to a file, the next one holds slots
         // 80 and 81.
         PokeChain(doc, 0, DataSectors(0, 2));
       },
       {"0: chain runs through 1 sector of the directory", "0: sector map claims 1 sector of the directory"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    ZeroImage(doc);
    c.build(doc);
    EXPECT_EQ(Problems(doc), c.problems);
  }
}

}  // namespace
}  // namespace pk
