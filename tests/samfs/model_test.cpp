// Random sequences of new, add, delete and rename on every flavour, checked after each step
// against a plain model of the files and against a fresh scan of the image. Track 4 sector 1 (the
// boot sector of a MasterDOS disk with extra directory tracks, a data sector everywhere) changes
// only when the file just added takes it.
//
// PLATTERKIN_MODEL_STEPS sets the steps per flavour (default 300) and PLATTERKIN_MODEL_SEED the
// seed (default fixed), e.g. PLATTERKIN_MODEL_STEPS=100000 ./build/tests/samfs_model_tests

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace pk {
namespace {

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

struct Flavour {
  const char* what;
  int dosFormat;
  const char* name;
  int extraTracks;  // MasterDOS only
  bool bootFile;    // each new image starts with a one-sector file in track 4 sector 1
};

struct ModelFile {
  std::vector<std::uint8_t> content;
  std::string name;  // the ten stored bytes
};

std::string Padded(std::string_view name) {
  std::string out(name.substr(0, 10));
  out.resize(10, ' ');
  return out;
}

class Model {
 public:
  Model(const Flavour& flavour, std::uint32_t seed) : m_flavour(flavour), m_rng(seed) { New(); }

  std::map<std::string, int> outcomes;  // how often each add outcome came up
  int bootSectorTaken = 0;              // how often an added file took track 4 sector 1

  void Step(int step) {
    const unsigned pick = m_rng() % 100;
    const std::vector<std::uint8_t> bootBefore = BootSector();
    m_added = -1;
    // The filling phase runs until the directory is full, or 150 steps at most.
    if (m_phase == Phase::FillWithSmallFiles && (outcomes[kDirectoryFull] > 0 || ++m_phaseSteps > 150))
      m_phase = Phase::Mixed;
    const bool filling = m_phase == Phase::FillWithSmallFiles;
    if (pick < 1 && !filling) {
      New();
    } else if (pick < (filling ? 86 : 60)) {
      Add();
    } else if (pick < (filling ? 90 : 85)) {
      Delete();
    } else {
      Rename();
    }
    Check(step);
    if (pick < 1 && !filling) return;  // a new image: every byte may change
    if (BootSector() != bootBefore) {
      ++bootSectorTaken;
      ASSERT_GE(m_added, 0) << "step " << step << ": the boot sector changed, but no file was added";
      ASSERT_TRUE(entry::MapBit(entry::At(m_doc, m_added), 0))
          << "step " << step << ": the boot sector changed, but the file added does not own it";
    }
  }

 private:
  // Each new image starts a phase; the first one fills the directory with small files.
  enum class Phase { FillWithSmallFiles, Mixed, BigFiles };

  void New() {
    m_phase = m_first ? Phase::FillWithSmallFiles : static_cast<Phase>(m_rng() % 3);
    m_first = false;
    test::NewImage(m_doc, m_flavour.dosFormat, m_flavour.name);
    if (m_flavour.extraTracks)
      entry::At(m_doc, 0)[entry::kExtraDirTracks] = static_cast<std::uint8_t>(m_flavour.extraTracks);
    m_rows = ScanDirectory(m_doc);
    m_files.clear();
    if (m_flavour.bootFile) {
      const auto content = test::Pattern(400, m_rng());
      const Outcome<AddResult> r = AddSamFile(m_doc, content, "BOOT", LocalTime{});
      ASSERT_EQ(test::Verdict(r), test::kDone);
      ASSERT_EQ(entry::FirstSector(entry::At(m_doc, r->listing.slot)), (SectorAddress{4, 1}));
      ASSERT_EQ(entry::SectorCount(entry::At(m_doc, r->listing.slot)), 1u);
      m_files[r->listing.slot] = {content, Padded("BOOT")};
      m_rows.insert(m_rows.begin() + r->row, r->listing);
    }
  }

  std::vector<std::uint8_t> BootSector() const {
    const std::uint8_t* s = m_doc.DiskImage.data() + SectorOffset(SectorAddress{4, 1});
    return {s, s + kSectorSize};
  }

  std::string RandomName() {
    std::string name(m_rng() % 13, '\0');
    for (char& c : name) {
      const unsigned r = m_rng() % 10;
      c = static_cast<char>(r == 0 ? 0 : r == 1 ? ' ' : r == 2 ? 0x80 + m_rng() % 128 : 'A' + m_rng() % 26);
    }
    return name;
  }

  // The refusal the disk gives a new name (cut to ten) for the file in `exceptSlot` (-1 for a new
  // file), or kDone: no name at all, or a name another file has as the DOS compares names.
  std::string NameVerdict(const std::string& name, int exceptSlot) const {
    const std::string cut = name.substr(0, std::min<std::size_t>(name.size(), 10));
    if (TrimName(cut).empty()) return "A file needs a name; blanks alone are no name.";
    for (const auto& [slot, file] : m_files) {
      if (slot == exceptSlot || !SameSamName(cut, file.name)) continue;
      return "There is a file named \"" + TrimName(file.name) + "\" already (file " + std::to_string(slot + 1) +
             "); the SAM does not tell names apart by letter case and would load only one of them.";
    }
    return test::kDone;
  }

  std::size_t RandomSize() {
    if (m_phase == Phase::FillWithSmallFiles) return m_rng() % 1'100;
    const unsigned r = m_rng() % 100 + (m_phase == Phase::BigFiles ? 50 : 0);
    if (r < 40) return m_rng() % 1'100;
    if (r < 75) return m_rng() % 20'000;
    if (r < 95) return m_rng() % 200'000;
    return 500'000 + m_rng() % 300'000;
  }

  // Data sectors that hold MasterDOS extra directory slots.
  entry::MapBitRange Reserved() const { return entry::DirectoryMapBits(m_doc.DirEntryCount); }

  void Add() {
    const std::size_t size = RandomSize();
    const auto content = test::Pattern(size, m_rng());
    const std::string name = RandomName();
    const int sectors = static_cast<int>((size + 518) / 510);
    int used = Reserved().Count();
    for (const auto& [slot, file] : m_files) used += static_cast<int>((file.content.size() + 518) / 510);
    const bool full = static_cast<int>(m_files.size()) >= std::min(m_doc.DirEntryCount, entry::kMaxSlots);
    const std::string named = NameVerdict(name, -1);
    const std::string expected = named != test::kDone                   ? named
                                 : full                                 ? kDirectoryFull
                                 : sectors > entry::kDataSectors - used ? kNotEnoughSpace
                                                                        : test::kDone;
    const LocalTime when{static_cast<int>(1 + m_rng() % 28), static_cast<int>(1 + m_rng() % 12),
                         static_cast<int>(1980 + m_rng() % 100), static_cast<int>(m_rng() % 24),
                         static_cast<int>(m_rng() % 60)};
    const Outcome<AddResult> r = AddSamFile(m_doc, content, name, when);
    ASSERT_EQ(test::Verdict(r), expected) << "size " << size << " files " << m_files.size();
    ++outcomes[test::Verdict(r)];
    if (test::Verdict(r) != test::kDone) return;
    m_added = r->listing.slot;
    ASSERT_EQ(m_files.count(r->listing.slot), 0u);
    m_files[r->listing.slot] = {content, Padded(name)};
    m_rows.insert(m_rows.begin() + r->row, r->listing);
  }

  void Delete() {
    if (m_rows.empty()) return;
    const int row = static_cast<int>(m_rng() % m_rows.size());
    m_files.erase(m_doc.FileSlots[static_cast<std::size_t>(row)]);
    EXPECT_EQ(test::Verdict(DeleteSamFile(m_doc, row)), test::kDone);
    m_rows.erase(m_rows.begin() + row);
  }

  void Rename() {
    if (m_rows.empty()) return;
    const int row = static_cast<int>(m_rng() % m_rows.size());
    const std::string typed = RandomName();
    const std::string name = TrimName(TrimName(typed).substr(0, 10));
    const Outcome<std::string> renamed = RenameSamFile(m_doc, row, typed);
    ASSERT_EQ(test::Verdict(renamed), NameVerdict(name, m_doc.FileSlots[static_cast<std::size_t>(row)]));
    if (!renamed) return;
    const std::string shown = renamed.Value();
    ASSERT_EQ(shown, name);
    m_files[m_doc.FileSlots[static_cast<std::size_t>(row)]].name = Padded(shown);
    m_rows[static_cast<std::size_t>(row)].name = shown;
  }

  void Check(int step) {
    SCOPED_TRACE(testing::Message() << m_flavour.what << ", step " << step);
    // The incremental state equals a fresh scan of the same bytes, chain verdicts included (the
    // model's images have no broken chains).
    ASSERT_EQ(test::Verdict(DirectoryStateMatchesScan(m_doc, true)), test::kDone);
    Document fresh;
    std::copy_n(m_doc.DiskImage.data(), kImageSize, fresh.DiskImage.data());
    fresh.ImageLoaded = true;
    const auto rows = ScanDirectory(fresh);
    ASSERT_EQ(m_doc.DosFormat, fresh.DosFormat);
    ASSERT_EQ(m_doc.DirEntryCount, fresh.DirEntryCount);
    ASSERT_EQ(m_doc.FileSlots, fresh.FileSlots);
    ASSERT_EQ(m_doc.FileBroken, fresh.FileBroken);
    ASSERT_EQ(m_doc.UsedSectors, fresh.UsedSectors);
    ASSERT_EQ(m_doc.CorruptedCount, 0);
    ASSERT_EQ(fresh.CorruptedCount, 0);
    ASSERT_EQ(UpdateStatusBar(m_doc), UpdateStatusBar(fresh));
    ASSERT_EQ(rows.size(), m_rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(m_rows[i].slot, rows[i].slot);
      // A renamed row shows the name as typed; a scan shows it up to its first zero byte.
      const std::string& shown = m_rows[i].name;
      ASSERT_EQ(TrimName(shown.substr(0, shown.find('\0'))), TrimName(rows[i].name));
      ASSERT_EQ(m_rows[i].size, rows[i].size);
      ASSERT_EQ(m_rows[i].details, rows[i].details);
      ASSERT_EQ(m_rows[i].date, rows[i].date);
      ASSERT_EQ(m_rows[i].typeIcon, rows[i].typeIcon);
      ASSERT_EQ(m_rows[i].rowIcon, rows[i].rowIcon);
    }

    // The listed files are exactly the model's, with their names and contents.
    ASSERT_EQ(m_doc.FileSlots.size(), m_files.size());
    std::vector<int> owner(entry::kDataSectors, -1);
    const entry::MapBitRange reserved = Reserved();
    for (int slot : m_doc.FileSlots) {
      const auto it = m_files.find(slot);
      ASSERT_NE(it, m_files.end()) << slot;
      const std::uint8_t* e = entry::At(m_doc, slot);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(e + entry::kFileName), 10), it->second.name);
      ASSERT_EQ(ExtractSamFile(m_doc, slot), it->second.content) << "slot " << slot;
      // Maps never overlap, never cover a directory sector, and name exactly the chain's sectors.
      std::vector<int> chainBits;
      SectorAddress link = entry::FirstSector(e);
      for (unsigned i = 0; i < entry::SectorCount(e); ++i) {
        const int k = entry::MapBitOf(link);
        ASSERT_GE(k, 0) << "slot " << slot << " sector " << i;
        ASSERT_FALSE(reserved.Contains(k)) << "slot " << slot << " sector " << i;
        chainBits.push_back(k);
        const std::uint8_t* s = m_doc.DiskImage.data() + SectorOffset(link);
        link = {s[510], s[511]};
      }
      ASSERT_EQ(link, (SectorAddress{0, 0}));
      std::vector<int> mapBits;
      for (int k = 0; k < entry::kDataSectors; ++k) {
        if (!entry::MapBit(e, k)) continue;
        mapBits.push_back(k);
        ASSERT_EQ(owner[static_cast<std::size_t>(k)], -1)
            << "slots " << owner[static_cast<std::size_t>(k)] << " and " << slot;
        owner[static_cast<std::size_t>(k)] = slot;
      }
      std::sort(chainBits.begin(), chainBits.end());
      ASSERT_EQ(chainBits, mapBits) << "slot " << slot;
    }
  }

  const Flavour& m_flavour;
  std::mt19937 m_rng;
  Phase m_phase = Phase::FillWithSmallFiles;
  bool m_first = true;
  int m_phaseSteps = 0;
  int m_added = -1;  // slot of the file the last step added, or -1
  Document m_doc;
  std::vector<ListingRow> m_rows;
  std::map<int, ModelFile> m_files;
};

void PrintTo(const Flavour& f, std::ostream* os) {
  *os << f.what;
}

class ModelTest : public testing::TestWithParam<Flavour> {};

TEST_P(ModelTest, RandomOperationsKeepTheDirectorySound) {
  const auto steps = static_cast<int>(EnvNumber("PLATTERKIN_MODEL_STEPS", 300));
  const auto seed = static_cast<std::uint32_t>(EnvNumber("PLATTERKIN_MODEL_SEED", 19'890'512));
  Model model(GetParam(), seed + static_cast<std::uint32_t>(GetParam().dosFormat * 10 + GetParam().extraTracks));
  for (int step = 0; step < steps; ++step) {
    model.Step(step);
    if (HasFatalFailure() || HasFailure()) FAIL() << "seed " << seed << ", stopped at step " << step;
  }
  // The sequence must have met both refusals, or it tested too little.
  EXPECT_GT(model.outcomes[test::kDone], 0);
  EXPECT_GT(model.outcomes[kNotEnoughSpace], 0);
  if (GetParam().extraTracks < 12) {
    EXPECT_GT(model.outcomes[kDirectoryFull], 0);
  }
  std::cout << GetParam().what << ": " << model.outcomes[test::kDone] << " added, " << model.outcomes[kDirectoryFull]
            << " directory full, " << model.outcomes[kNotEnoughSpace] << " not enough space, " << model.bootSectorTaken
            << " took the boot sector\n";
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, ModelTest,
    testing::Values(Flavour{"SAM-DOS", kSamDos, "", 0, false}, Flavour{"MasterDOS", kMasterDos, "", 0, false},
                    Flavour{"MasterDOS with 2 extra tracks", kMasterDos, "TWO", 2, false},
                    Flavour{"MasterDOS with 12 extra tracks", kMasterDos, "TWELVE", 12, false},
                    Flavour{"MasterDOS with 1 extra track and a boot file", kMasterDos, "BOOTABLE", 1, true},
                    Flavour{"B-DOS", kBDos, "SIXTEEN CHARS 16", 0, false}),
    [](const testing::TestParamInfo<Flavour>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace pk
