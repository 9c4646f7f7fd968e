/*
 * Times directory scans, chain checks, adding and extraction on disk images built in memory.
 * Ordinary disks are paired with ones whose entries claim 65,535 sectors, so that the cost of
 * damaged chains can be compared with that of sound ones. Fixtures are built outside the timed
 * loops, or with the timer paused where each round needs a fresh disk.
 */
#include <benchmark/benchmark.h>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/listing.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"

namespace {

using pk::Document;

// 1,560 sectors of 510 content bytes, less the 9-byte file header: 795,600 - 9.
constexpr std::size_t kLargest = 795'591;  // fills an empty disk: 1,560 sectors
const pk::LocalTime kWhen{1, 1, 2000, 0, 0};

// Every round scans the same document again. The counters are read after the loop and so show what
// the last scan found.
void Scan(benchmark::State& state, Document& doc) {
  for (auto _ : state) benchmark::DoNotOptimize(pk::ScanDirectory(doc));
  state.counters["files"] = static_cast<double>(doc.FileSlots.size());
  state.counters["corrupted"] = doc.CorruptedCount;
}

void ScanFull80(benchmark::State& state) {
  Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  pk::ScanDirectory(doc);
  // With its header each file takes 9,009 bytes, or 18 sectors, so all 80 need 1,440 of the 1,560
  // and fit.
  for (int i = 0; i < 80; ++i)
    pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(9'000), "F" + std::to_string(i), kWhen));
  Scan(state, doc);
}
BENCHMARK(ScanFull80)->Unit(benchmark::kMicrosecond);

void ScanMasterDosFullOneSector(benchmark::State& state) {
  Document doc;
  pk::test::FullMasterDosDirectory(doc, 1);
  Scan(state, doc);
}
BENCHMARK(ScanMasterDosFullOneSector)->Unit(benchmark::kMicrosecond);

// Must stay within three times the one-sector directory: chain walks are shared and bounded.
void ScanMasterDosFullHostileLoops(benchmark::State& state) {
  Document doc;
  pk::test::FullMasterDosDirectory(doc, 65535);
  Scan(state, doc);
}
BENCHMARK(ScanMasterDosFullHostileLoops)->Unit(benchmark::kMicrosecond);

// For comparison: each entry's chain checked alone, each walk bounded by 1,601 steps.
void TestFileEachHostileEntryAlone(benchmark::State& state) {
  Document doc;
  pk::test::FullMasterDosDirectory(doc, 65535);
  for (auto _ : state) {
    int good = 0;
    // TestFile takes the entry's byte offset, not its slot number. The results are summed and the
    // sum handed to DoNotOptimize, so that the calls count as used.
    for (int slot = 0; slot < pk::entry::kMaxSlots; ++slot)
      good += pk::TestFile(doc, static_cast<int>(pk::entry::EntryOffset(slot)));
    benchmark::DoNotOptimize(good);
  }
}
BENCHMARK(TestFileEachHostileEntryAlone)->Unit(benchmark::kMicrosecond);

void AddLargestFile(benchmark::State& state) {
  Document doc;
  const auto content = pk::test::Pattern(kLargest);
  for (auto _ : state) {
    // Each round needs an empty disk, since the file leaves no sector free for a second one.
    // Building it is kept out of the time.
    state.PauseTiming();
    pk::test::NewImage(doc, pk::kSamDos);
    pk::ScanDirectory(doc);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pk::AddSamFile(doc, content, "LARGEST", kWhen));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargest));
}
BENCHMARK(AddLargestFile)->Unit(benchmark::kMicrosecond);

void ExtractLargestFile(benchmark::State& state) {
  Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  pk::ScanDirectory(doc);
  pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(kLargest), "LARGEST", kWhen));
  for (auto _ : state) benchmark::DoNotOptimize(pk::ExtractSamFile(doc, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargest));
}
BENCHMARK(ExtractLargestFile)->Unit(benchmark::kMicrosecond);

// The same length from an entry that claims 65,535 sectors in a two-sector loop: must cost no
// more than the sound file above.
void ExtractHostileLoopSameLength(benchmark::State& state) {
  Document doc;
  pk::test::ZeroImage(doc);
  pk::test::PokeEntry(doc, 0, 0x13, "LOOP", 65535, {4, 1});
  // The two sectors link to each other, so following the links never reaches an end.
  pk::test::PokeLink(doc, {4, 1}, {4, 2});
  pk::test::PokeLink(doc, {4, 2}, {4, 1});
  std::uint8_t* e = pk::entry::At(doc, 0);
  // The length is stored as whole 16K pages and a remainder: 795,591 is 48 pages and 9,159 bytes.
  e[pk::entry::kLengthPages] = kLargest / 16'384;
  pk::WriteLE16(e + pk::entry::kLengthInPage, kLargest % 16'384);
  // A different length would make the comparison with ExtractLargestFile meaningless; after
  // SkipWithError the loop below runs no rounds.
  if (pk::ContentLength(doc, 0) != kLargest) state.SkipWithError("fixture has the wrong length");
  for (auto _ : state) benchmark::DoNotOptimize(pk::ExtractSamFile(doc, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargest));
}
BENCHMARK(ExtractHostileLoopSameLength)->Unit(benchmark::kMicrosecond);

}  // namespace
