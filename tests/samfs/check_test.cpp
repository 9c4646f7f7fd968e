#include "samfs/check.h"

#include <gtest/gtest.h>

#include <functional>

#include "samfs/directory.h"
#include "support/imagebuilder.h"

namespace pk {
namespace {

using namespace pk::test;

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
  const std::vector<SectorAddress> three = DataSectors(0, 3);
  const CheckCase cases[] = {
      {"a good file and a good loop are sound",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "GOOD");
         PokeChain(doc, 0, three);
         PokeEntry(doc, 1, 19, "LOOP");
         PokeChain(doc, 1, DataSectors(10, 2));
         PokeLink(doc, DataSectors(11, 1)[0], DataSectors(10, 1)[0]);
         WriteBE16(EntryAt(doc, 1) + entry::kSectorCount, 65'535);
       },
       {}},
      {"a chain that ends early",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "SHORT");
         PokeChain(doc, 0, three);
         PokeLink(doc, three[1], {0, 0});
       },
       {"0: broken chain: 2 of 3 sectors"}},
      {"a chain that leaves the image",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "OUT");
         PokeChain(doc, 0, three);
         PokeLink(doc, three[0], {0xD0, 1});
       },
       {"0: broken chain: 1 of 3 sectors"}},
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
         PokeChain(doc, 1, DataSectors(2, 2));
       },
       {"1: sector map overlaps file 1"}},
      {"a chain through the directory tracks",
       [&](Document& doc) {
         PokeEntry(doc, 0, 19, "DIR");
         PokeChain(doc, 0, std::vector<SectorAddress>{{1, 5}, three[0]});
       },
       {"0: chain runs through 1 sector of the directory"}},
      {"a MasterDOS map that claims an extra directory track",
       [&](Document& doc) {
         EntryAt(doc, 0)[entry::kDiskNameHead] = '*';
         EntryAt(doc, 0)[entry::kExtraDirTracks] = 1;  // slots 80..99 fill track 4
         PokeEntry(doc, 0, 19, "OVER");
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
