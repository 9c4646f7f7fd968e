// Whole-disk read and write: the order of the requests, where a failure stops them, what is left
// read or written, and the progress reports; through the VWIN32 channel and its simulated BIOS,
// and through a plain channel that fails chosen requests.
#include "floppy/wholedisk.h"

#include <gtest/gtest.h>

#include <random>

#include "floppy/vwin32.h"
#include "simbios.h"
#include "support/floppychannels.h"

namespace pk {
namespace {

using test::MemoryFloppy;
using test::SimulatedBios;
using Op = MemoryFloppy::Op;

// Major version 4 with platform 1 is how the Windows 95 line identifies itself; NT systems report
// platform 2.
OsVersionRecord Windows95() {
  OsVersionRecord v;
  v.dwMajorVersion = 4;
  v.dwPlatformId = 1;
  return v;
}

// Fixed seeds make each run use the same bytes, because the standard defines the mt19937 sequence.
// Each draw is cut to its low 8 bits.
void FillRandom(std::uint8_t* bytes, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(random());
}

// Track (c, h) of the image, side-major.
const std::uint8_t* ImageTrack(const ImageBuffer& image, int c, int h) {
  // All of side 0 comes before side 1. With 5,120-byte tracks and 80 tracks a side, track (40, 1)
  // starts at 409,600 + 204,800 = 614,400.
  return image.data() + h * kSideSize + c * kTrackSize;
}

// Keep bios declared before channel: members are constructed in declaration order, and the
// channel's initialiser uses bios.
struct BiosBench {
  SimulatedBios bios;
  ImageBuffer image;
  Vwin32Channel channel{bios, Windows95()};
  BiosBench() {
    bios.Map(image.data(), kImageSize);
    // Disk and image get different seeds so that a track matches only after a transfer. With equal
    // contents, the tests could not tell a copied track from an untouched one.
    FillRandom(bios.disk.data(), bios.disk.size(), 1);
    FillRandom(image.data(), kImageSize, 2);
  }
  bool TrackMatches(int c, int h) {
    // One comparison covers the whole track, which relies on its ten sectors lying one after
    // another in the simulated disk from sector 1 on.
    return std::equal(ImageTrack(image, c, h), ImageTrack(image, c, h) + kTrackSize, bios.Sector(c, h, 1));
  }
};

TEST(ReadSamDisk, ReadsTheTracksInOrderIntoTheImageSideMajor) {
  BiosBench b;
  std::vector<int> progress;
  TransferPlace resultAt;
  const Outcome<> result = ReadSamDisk(b.channel, b.image, [&](int done) { progress.push_back(done); }, &resultAt);
  ASSERT_TRUE(bool(result));
  // One media type request, then one ten-sector read for each of 80 x 2 tracks.
  ASSERT_EQ(b.bios.calls.size(), 161u);
  EXPECT_EQ(b.bios.calls[0].Ah(), 0x18);
  for (int i = 0; i < 160; ++i) {
    // The + 1 skips the media type request. Heads alternate within a cylinder, so read 7 is
    // cylinder 3 head 1.
    const auto& call = b.bios.calls[static_cast<std::size_t>(i) + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(call.Ah(), 0x02);
    EXPECT_EQ(call.Ch(), i / 2);
    EXPECT_EQ(call.Dh(), i % 2);
    EXPECT_EQ(call.Cl(), 1);
    EXPECT_EQ(call.Al(), 10);
  }
  for (int c = 0; c < 80; ++c) {
    for (int h = 0; h < 2; ++h) EXPECT_TRUE(b.TrackMatches(c, h)) << c << "/" << h;
  }
  // Progress counts finished cylinders, not tracks, so 160 reads give 80 reports.
  ASSERT_EQ(progress.size(), 80u);
  EXPECT_EQ(progress.front(), 1);
  EXPECT_EQ(progress.back(), 80);
  EXPECT_TRUE(b.bios.problems.empty());
}

TEST(ReadSamDisk, AnUnreadableTrackStopsTheReadAfterItsThreeAttempts) {
  BiosBench b;
  std::vector<std::uint8_t> before(b.image.data(), b.image.data() + kImageSize);
  // A thousand failures outlast the three attempts, so the track stays unreadable. Status 0x10 is
  // the BIOS code behind the CRC message expected below.
  b.bios.faults.push_back({0x02, 40, 1, 0, 1000, 0x10, true});
  std::vector<int> progress;
  TransferPlace resultAt;
  const Outcome<> result = ReadSamDisk(b.channel, b.image, [&](int done) { progress.push_back(done); }, &resultAt);
  EXPECT_FALSE(bool(result));
  EXPECT_EQ(resultAt.cylinder, 40);
  EXPECT_EQ(resultAt.head, 1);
  // A read asks for a whole track, so no single sector can be blamed; 0 stands for that and
  // FailurePlace then leaves the sector out.
  EXPECT_EQ(resultAt.sector, 0);
  EXPECT_EQ(result.Message(), "Data error (bad CRC)");
  EXPECT_EQ(FailurePlace(resultAt), "at cylinder 40 head 1");
  // 81 good reads (cylinders 0-39 on both heads, 40 on head 0), then 3 attempts at 40/1.
  EXPECT_EQ(b.bios.CallsOf(0x02), 84);
  // Call 0 sets the media type and calls 1 to 81 are the good reads, which puts the three attempts
  // at 82 to 84.
  for (std::size_t i = 82; i < 85; ++i) {
    EXPECT_EQ(b.bios.calls[i].Ch(), 40);
    EXPECT_EQ(b.bios.calls[i].Dh(), 1);
  }
  for (int c = 0; c < 80; ++c) {
    for (int h = 0; h < 2; ++h) {
      const bool read = c < 40 || (c == 40 && h == 0);
      const long at = h * kSideSize + c * kTrackSize;
      EXPECT_EQ(b.TrackMatches(c, h), read) << c << "/" << h;
      if (!read) {
        // The failed track and those after it must keep the bytes the image held before the read.
        EXPECT_TRUE(std::equal(before.begin() + at, before.begin() + at + kTrackSize, b.image.data() + at));
      }
    }
  }
  // Cylinder 40 got only its first head, so it is not reported.
  EXPECT_EQ(progress.size(), 40u);
}

TEST(ReadSamDisk, GoesOnWhenTheDriveRefusesTheMediaType) {
  BiosBench b;
  // Three failures use up every attempt at setting the media type, so the reads go ahead after a
  // final refusal, not after a successful retry.
  b.bios.faults.push_back({0x18, 79, 0, 0, 3, 0x0C, true});
  EXPECT_TRUE(ReadSamDisk(b.channel, b.image));
  EXPECT_EQ(b.bios.CallsOf(0x18), 3);
  EXPECT_EQ(b.bios.CallsOf(0x02), 160);
}

TEST(WriteSamDisk, WritesEachTrackSectorBySectorOddsFirst) {
  BiosBench b;
  std::vector<int> progress;
  TransferPlace resultAt;
  const Outcome<> result = WriteSamDisk(b.channel, b.image, [&](int done) { progress.push_back(done); }, &resultAt);
  ASSERT_TRUE(bool(result));
  ASSERT_EQ(b.bios.CallsOf(0x03), 1600);
  EXPECT_EQ(b.bios.calls[0].Ah(), 0x18);
  const int order[] = {1, 3, 5, 7, 9, 2, 4, 6, 8, 10};
  for (int i = 0; i < 1600; ++i) {
    const auto& call = b.bios.calls[static_cast<std::size_t>(i) + 1];
    const int track = i / 10;
    ASSERT_EQ(call.Ah(), 0x03);
    ASSERT_EQ(call.Ch(), track / 2) << i;
    ASSERT_EQ(call.Dh(), track % 2) << i;
    ASSERT_EQ(call.Cl(), order[i % 10]) << i;
    ASSERT_EQ(call.Al(), 1);
    // The address must point straight into the mapped image. For i = 25, track 2 is cylinder 1
    // head 0 and the sector is 2, giving offset 5,120 + 512 = 5,632.
    ASSERT_EQ(GetRegister(call.in, dioc::kRegEBX), SimulatedBios::kFlatBase + (track % 2) * kSideSize +
                                                       (track / 2) * kTrackSize + (order[i % 10] - 1) * 512);
  }
  for (int c = 0; c < 80; ++c) {
    for (int h = 0; h < 2; ++h) EXPECT_TRUE(b.TrackMatches(c, h)) << c << "/" << h;
  }
  EXPECT_EQ(progress.size(), 80u);
  EXPECT_TRUE(b.bios.problems.empty());
}

TEST(WriteSamDisk, AFailedSectorLeavesEverythingAfterItUntouched) {
  BiosBench b;
  // Copied before the transfer, as the reference for sectors that must not change.
  const std::vector<std::uint8_t> old = b.bios.disk;
  b.bios.faults.push_back({0x03, 10, 0, 4, 1000, 0x04, true});
  TransferPlace resultAt;
  const Outcome<> result = WriteSamDisk(b.channel, b.image, {}, &resultAt);
  EXPECT_FALSE(bool(result));
  EXPECT_EQ(resultAt.cylinder, 10);
  EXPECT_EQ(resultAt.head, 0);
  EXPECT_EQ(resultAt.sector, 4);
  EXPECT_EQ(FailurePlace(resultAt), "at cylinder 10 head 0 sector 4");
  EXPECT_EQ(b.bios.CallsOf(0x03), 20 * 10 + 6 + 3);  // 20 whole tracks, 1 3 5 7 9 2, and 4 three times

  for (int c = 0; c < 80; ++c) {
    for (int h = 0; h < 2; ++h) {
      for (int s = 1; s <= 10; ++s) {
        // In write order only 1, 3, 5, 7, 9 and 2 precede sector 4, so on the failing track 6, 8
        // and 10 keep their old contents too.
        const bool written = c < 10 || (c == 10 && h == 0 && (s % 2 == 1 || s == 2));
        const std::uint8_t* expected =
            written ? ImageTrack(b.image, c, h) + (s - 1) * 512 : old.data() + DriveOffset(c, h, s);
        EXPECT_TRUE(std::equal(expected, expected + 512, b.bios.Sector(c, h, s))) << c << "/" << h << "/" << s;
      }
    }
  }
}

TEST(SamDisk, WriteOrderStartsAtOneAndStepsByTwo) {
  EXPECT_EQ(kWriteOrder, (std::array<std::uint8_t, 10>{1, 3, 5, 7, 9, 2, 4, 6, 8, 10}));
}

// The plain channel: the retries above any channel, the reasons, and the end of a transfer.
TEST(SamDisk, OperationsRetryThreeTimesWithDriveMinusOne) {
  // Requests come to the failures plus one, capped at three: two failures still succeed on the
  // third request, while five stop at three and fail.
  const struct {
    Op op;
    int failures;
    bool expected;
    int requests;
  } cases[] = {{Op::Media, 0, true, 1}, {Op::Media, 2, true, 3}, {Op::Media, 3, false, 3}, {Op::Read, 1, true, 2},
               {Op::Read, 3, false, 3}, {Op::Write, 2, true, 3}, {Op::Write, 5, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.op) << " failing " << c.failures);
    MemoryFloppy floppy;
    // The fault must name the cylinder the operation uses: 79 for the media type, 7 for reads and
    // writes.
    floppy.faults.push_back({c.op, c.op == Op::Media ? 79 : 7, 0, 0, c.failures, "no"});
    std::uint8_t buffer[5120] = {};
    bool result = false;
    if (c.op == Op::Media) result = bool(SetMediaType(floppy, 1, 79, 10));
    if (c.op == Op::Read) result = bool(ReadSectors(floppy, 1, 7, 0, buffer, 10, 1));
    if (c.op == Op::Write) result = bool(WriteSectors(floppy, 1, 7, 0, buffer, 1, 3));
    EXPECT_EQ(result, c.expected);
    ASSERT_EQ(static_cast<int>(floppy.log.size()), c.requests);
    for (const auto& r : floppy.log) EXPECT_EQ(r.drive, 0);
  }
}

TEST(SamDisk, TransfersEndTheirChannelOnceAndReportAFailedFlush) {
  MemoryFloppy floppy;
  ImageBuffer image;
  EXPECT_TRUE(ReadSamDisk(floppy, image));
  EXPECT_EQ(floppy.endTransfers, 1);

  // Exactly three failures exhaust one operation's attempts and leave nothing over to disturb the
  // later read of the same track.
  floppy.faults.push_back({Op::Read, 0, 0, 0, 3, "Input/output error"});
  TransferPlace failedAt;
  const Outcome<> failed = ReadSamDisk(floppy, image, {}, &failedAt);
  EXPECT_EQ(failed.Message(), "Input/output error");
  // The count runs on across the transfers: a failed read must end its channel as well.
  EXPECT_EQ(floppy.endTransfers, 2);

  floppy.failEnd = true;
  TransferPlace writeAt;
  const Outcome<> write = WriteSamDisk(floppy, image, {}, &writeAt);
  EXPECT_FALSE(bool(write));
  EXPECT_EQ(write.Message(), "Flush failed");
  EXPECT_EQ(FailurePlace(writeAt), "while flushing the disk");
  // Every sector went out before the flush failed, so the error comes from the end alone.
  EXPECT_EQ(floppy.Count(Op::Write), 1600);
  EXPECT_EQ(floppy.endTransfers, 3);

  // A read does not care how its end went.
  EXPECT_TRUE(ReadSamDisk(floppy, image));
}

TEST(SamDisk, AFailedWriteKeepsTheFirstFailuresPlaceAndReason) {
  MemoryFloppy floppy;
  ImageBuffer image;
  // Sector 10 of the last track is the final write of the disk, so the failing end follows it
  // directly and must not replace its place or reason.
  floppy.faults.push_back({Op::Write, 79, 1, 10, 3, "No medium found"});
  floppy.failEnd = true;  // the failure of the sector comes first
  TransferPlace resultAt;
  const Outcome<> result = WriteSamDisk(floppy, image, {}, &resultAt);
  EXPECT_FALSE(bool(result));
  EXPECT_EQ(FailurePlace(resultAt), "at cylinder 79 head 1 sector 10");
  EXPECT_EQ(result.Message(), "No medium found");
}

}  // namespace
}  // namespace pk
