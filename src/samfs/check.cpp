#include "samfs/check.h"

#include <array>
#include <bitset>
#include <set>

#include "samfs/chain.h"
#include "samfs/direntry.h"

namespace pk {

namespace {

constexpr int kPositions = chain::kPositions;

std::string Sectors(int n) {
  return std::to_string(n) + (n == 1 ? " sector" : " sectors");
}

// The distinct sectors (by image position) that the first SectorCount links of a chain visit,
// and how many links it yields before it ends or leaves the image.
struct Walk {
  std::bitset<kPositions> visited;
  unsigned yielded = 0;
};

Walk WalkChain(const ImageBuffer& image, SectorAddress first, unsigned count) {
  Walk walk;
  bool looped = false;
  walk.yielded = chain::Walk(image, first, count, [&](SectorAddress a, unsigned) {
    const auto position = static_cast<std::size_t>(SectorPosition(a));
    looped = walk.visited[position];  // a loop: the rest repeats sectors already seen
    walk.visited[position] = true;
    return !looped;
  });
  if (looped) walk.yielded = count;  // a loop goes on for ever, so it yields the whole count
  return walk;
}

}  // namespace

std::vector<Damage> CheckDisk(const Document& doc) {
  std::vector<Damage> damage;
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  const int firstDataPosition = entry::MapBitPosition(0);
  // Image positions of the directory's sectors: tracks 0-3 and the MasterDOS extra ones.
  auto isDirectoryPosition = [&](int p) { return p < firstDataPosition || directory.Contains(p - firstDataPosition); };
  std::array<int, entry::kDataSectors> owner;  // the first listed file whose map marks the bit
  owner.fill(-1);

  for (std::size_t row = 0; row < doc.FileSlots.size(); ++row) {
    const int slot = doc.FileSlots[row];
    const std::uint8_t* e = entry::At(doc, slot);
    auto report = [&](std::string problem) {
      damage.push_back({slot, std::string(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength),
                        std::move(problem)});
    };

    const unsigned count = entry::SectorCount(e);
    const Walk walk = WalkChain(doc.DiskImage, entry::FirstSector(e), count);
    const bool good = walk.yielded == count;
    if (!good) report("broken chain: " + std::to_string(walk.yielded) + " of " + Sectors(static_cast<int>(count)));

    int intoDirectory = 0;
    for (int p = 0; p <= firstDataPosition + directory.last; ++p)
      intoDirectory += isDirectoryPosition(p) && walk.visited[static_cast<std::size_t>(p)];
    if (intoDirectory) report("chain runs through " + Sectors(intoDirectory) + " of the directory");

    int lacking = 0, offChain = 0, directoryClaims = 0;
    std::set<int> overlaps;
    for (int k = 0; k < entry::kDataSectors; ++k) {
      const bool marked = entry::MapBit(e, k);
      const bool onChain = walk.visited[static_cast<std::size_t>(entry::MapBitPosition(k))];
      if (onChain && !marked && !directory.Contains(k)) ++lacking;
      if (!marked) continue;
      if (!onChain) ++offChain;
      if (directory.Contains(k)) ++directoryClaims;
      if (owner[k] < 0) {
        owner[k] = static_cast<int>(row);
      } else {
        overlaps.insert(doc.FileSlots[static_cast<std::size_t>(owner[k])] + 1);
      }
    }
    if (lacking) report("sector map lacks " + Sectors(lacking) + " of the chain");
    // A broken chain leaves its map's later sectors unvisited; that is the break, not a second fault.
    if (good && offChain) report("sector map marks " + Sectors(offChain) + " off the chain");
    if (directoryClaims) report("sector map claims " + Sectors(directoryClaims) + " of the directory");
    for (int number : overlaps) report("sector map overlaps file " + std::to_string(number));
  }
  return damage;
}

}  // namespace pk
