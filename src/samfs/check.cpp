#include "samfs/check.h"

#include <array>
#include <set>

#include "samfs/chain.h"
#include "samfs/direntry.h"
#include "samfs/files.h"

namespace pk {

namespace {

constexpr int kPositions = chain::kPositions;

std::string Sectors(int n) {
  return std::to_string(n) + (n == 1 ? " sector" : " sectors");
}

// The distinct sectors (by image position) that the first SectorCount links of a chain visit,
// and how many links it yields before it ends or leaves the image.
struct Walk {
  std::array<std::uint8_t, entry::kSectorMapLength> dataSectors{};  // the visited data sectors, as a map
  int intoDirectory = 0;                                            // visited sectors of the directory
  unsigned yielded = 0;
};

// `seenBy` says which walk last visited each position: a walk numbered `walkNumber` has visited
// the positions that hold its number, so no walk needs a fresh set of its own.
Walk WalkChain(const ImageBuffer& image, SectorAddress first, unsigned count, const entry::MapBitRange& directory,
               std::array<std::uint16_t, kPositions>& seenBy, std::uint16_t walkNumber) {
  Walk walk;
  bool looped = false;
  const int firstDataPosition = entry::MapBitPosition(0);
  walk.yielded = chain::Walk(image, first, count, [&](SectorAddress a, unsigned) {
    const int position = SectorPosition(a);
    std::uint16_t& seen = seenBy[static_cast<std::size_t>(position)];
    looped = seen == walkNumber;  // a loop: the rest repeats sectors already seen
    if (looped) return false;
    seen = walkNumber;
    const int k = position - firstDataPosition;
    if (k >= 0) entry::SetMapBitIn(walk.dataSectors.data(), k);
    if (k < 0 || directory.Contains(k)) ++walk.intoDirectory;
    return true;
  });
  if (looped) walk.yielded = count;  // a loop goes on for ever, so it yields the whole count
  return walk;
}

}  // namespace

std::vector<Damage> CheckDisk(const Document& doc) {
  std::vector<Damage> damage;
  const entry::MapBitRange directory = entry::DirectoryMapBits(doc.DirEntryCount);
  std::array<int, entry::kDataSectors> owner;  // the first listed file whose map marks the bit
  owner.fill(-1);
  std::array<std::uint16_t, kPositions> seenBy{};

  for (std::size_t row = 0; row < doc.FileSlots.size(); ++row) {
    const int slot = doc.FileSlots[row];
    const std::uint8_t* e = entry::At(doc, slot);
    auto report = [&](std::string problem) {
      damage.push_back({slot, std::string(reinterpret_cast<const char*>(e + entry::kFileName), entry::kFileNameLength),
                        std::move(problem)});
    };

    const unsigned count = entry::SectorCount(e);
    if (count > static_cast<unsigned>(entry::kDataSectors))
      report("claims " + Sectors(static_cast<int>(count)) + ", more than the 1560 a disk holds");
    const Walk walk =
        WalkChain(doc.DiskImage, entry::FirstSector(e), count, directory, seenBy, static_cast<std::uint16_t>(row + 1));
    const bool good = walk.yielded == count;
    // The same line as extraction and viewing give, from the rule the listing marks rows by.
    if (std::string chainProblem = ChainDamage(doc, slot); !chainProblem.empty()) report(std::move(chainProblem));

    if (walk.intoDirectory) report("chain runs through " + Sectors(walk.intoDirectory) + " of the directory");

    int lacking = 0, offChain = 0, directoryClaims = 0;
    std::set<int> overlaps;
    // A byte of the map and of the chain's sectors at a time: most are empty.
    for (int byte = 0; byte < entry::kSectorMapLength; ++byte) {
      const unsigned mapBits = e[entry::kSectorMap + byte];
      const unsigned chainBits = walk.dataSectors[static_cast<std::size_t>(byte)];
      if ((mapBits | chainBits) == 0) continue;
      for (int bit = 0; bit < 8; ++bit) {
        const int k = byte * 8 + bit;
        const bool marked = (mapBits >> bit) & 1;
        const bool onChain = (chainBits >> bit) & 1;
        if (onChain && !marked && !directory.Contains(k)) ++lacking;
        if (!marked) continue;
        if (!onChain) ++offChain;
        if (directory.Contains(k)) ++directoryClaims;
        if (owner[static_cast<std::size_t>(k)] < 0) {
          owner[static_cast<std::size_t>(k)] = static_cast<int>(row);
        } else {
          overlaps.insert(doc.FileSlots[static_cast<std::size_t>(owner[static_cast<std::size_t>(k)])] + 1);
        }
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
