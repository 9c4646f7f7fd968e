// The drives a device path can name: an image file standing in for a drive, the Linux floppy
// channel (here over plain files; the real driver is tried by scripts/test-floppy-vm.sh), and the
// rule that picks the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "floppy/floppydrive.h"
#include "floppy/imagefiledrive.h"
#include "floppy/linuxfloppy.h"
#include "floppy/wholedisk.h"
#include "image/imagefile.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

void FillRandom(ImageBuffer& image, unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(random());
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

bool SameImage(const ImageBuffer& a, const ImageBuffer& b) {
  return std::equal(a.data(), a.data() + kImageSize, b.data());
}

// Each kind of drive that reads and writes a run of bytes in drive order.
struct DriveKind {
  const char* name;
  std::function<std::unique_ptr<FloppyChannel>(const std::string&)> make;
};

std::vector<DriveKind> ByteDrives() {
  std::vector<DriveKind> kinds = {
      {"image file", [](const std::string& p) { return std::make_unique<ImageFileDrive>(p); }}};
#ifdef __linux__
  kinds.push_back({"linux device", [](const std::string& p) { return std::make_unique<LinuxFloppyChannel>(p); }});
#endif
  return kinds;
}

// A drive in DSK order holds exactly what a DSK file of the same image holds: the image layer's
// reading of the file is the independent check of the drive's sector order.
TEST(Drives, ReadTheSameImageThatTheDskFileHolds) {
  for (const DriveKind& kind : ByteDrives()) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    ImageBuffer written;
    FillRandom(written, 7);
    WriteImageFile(dir.file("disk.dsk"), written);

    ImageBuffer read;
    auto drive = kind.make(dir.file("disk.dsk"));
    TransferPlace resultAt;
    const Outcome<> result = ReadSamDisk(*drive, read, {}, &resultAt);
    ASSERT_TRUE(bool(result)) << result.Message();
    EXPECT_TRUE(SameImage(read, written));
  }
}

TEST(Drives, WriteWhatTheDskFileReadsBackInPlace) {
  for (const DriveKind& kind : ByteDrives()) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const std::string path = dir.file("drive.dsk");
    WriteFile(path, RandomBytes(kImageSize, 3));
    ImageBuffer image;
    FillRandom(image, 9);
    auto drive = kind.make(path);
    TransferPlace resultAt;
    const Outcome<> result = WriteSamDisk(*drive, image, {}, &resultAt);
    ASSERT_TRUE(bool(result)) << result.Message();
    drive.reset();

    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(kImageSize));
    ImageBuffer back;
    ASSERT_TRUE(ReadImageFile(path, back));
    EXPECT_TRUE(SameImage(back, image));
  }
}

TEST(Drives, AShortDriveFailsAtTheFirstTrackPastItsEndAndDoesNotGrow) {
  for (const DriveKind& kind : ByteDrives()) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const std::string path = dir.file("short.dsk");
    // 81 whole tracks (cylinder 40 head 0 is the last) and half of the next.
    const std::vector<std::uint8_t> bytes = RandomBytes(81 * kTrackSize + 2560, 4);
    WriteFile(path, bytes);

    ImageBuffer image;
    auto drive = kind.make(path);
    TransferPlace readAt;
    const Outcome<> read = ReadSamDisk(*drive, image, {}, &readAt);
    EXPECT_FALSE(bool(read));
    EXPECT_EQ(FailurePlace(readAt), "at cylinder 40 head 1");
    EXPECT_FALSE(read.Message().empty());
    EXPECT_TRUE(std::equal(bytes.begin() + DriveOffset(40, 0, 1), bytes.begin() + DriveOffset(40, 1, 1),
                           image.data() + 40 * kTrackSize));

    // A plain file under the Linux channel would grow where a block device cannot.
    if (kind.name != std::string("image file")) continue;
    TransferPlace writeAt;
    const Outcome<> write = WriteSamDisk(*drive, image, {}, &writeAt);
    EXPECT_FALSE(bool(write));
    EXPECT_EQ(FailurePlace(writeAt), "at cylinder 40 head 1 sector 7");  // 1 3 5 fit in the half track
    drive.reset();
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size()) << "a drive never grows";
  }
}

TEST(Drives, AMissingDeviceFailsWithTheSystemsReason) {
  for (const DriveKind& kind : ByteDrives()) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    ImageBuffer image;
    auto drive = kind.make(dir.file("nothing"));
    TransferPlace readAt;
    const Outcome<> read = ReadSamDisk(*drive, image, {}, &readAt);
    EXPECT_FALSE(bool(read));
    EXPECT_EQ(read.Message(), dir.file("nothing") + ": No such file or directory");
    EXPECT_FALSE(WriteSamDisk(*drive, image));
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing"))) << "a drive is never created";
  }
}

#ifdef __linux__
TEST(LinuxFloppyChannel, SetMediaTypeNeedsTheFloppyDriver) {
  TempDir dir;
  WriteFile(dir.file("plain"), RandomBytes(kImageSize, 5));
  LinuxFloppyChannel channel(dir.file("plain"));
  const Outcome<> set = channel.SetMediaType(0, 79, 10);
  EXPECT_FALSE(set);
  EXPECT_EQ(set.Message(), "Inappropriate ioctl for device");
}
#endif

TEST(FloppyDevice, TheGivenDeviceThenTheEnvironmentThenTheSystemsDrive) {
#ifdef _WIN32
  EXPECT_STREQ(kDefaultFloppyDevice, "A:");
#else
  EXPECT_STREQ(kDefaultFloppyDevice, "/dev/fd0");
#endif
  const struct {
    const char* given;
    const char* environment;
    const char* expected;
  } cases[] = {
      {"/dev/fd1", "/tmp/x.dsk", "/dev/fd1"}, {"", "/tmp/x.dsk", "/tmp/x.dsk"},  {"", "", kDefaultFloppyDevice},
      {"", nullptr, kDefaultFloppyDevice},    {"disk.dsk", nullptr, "disk.dsk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FloppyDevicePath(c.given, c.environment), c.expected);
  }
}

TEST(FloppyDevice, ARegularFileIsAnImageFileDriveAndAnythingElseTheSystemsDrive) {
  TempDir dir;
  const std::string path = dir.file("drive.dsk");
  FloppyDrive drive(path);
  // Nothing there yet: the system's drive, which says why it cannot go on.
  FloppyChannel& missing = drive.Channel();
  EXPECT_EQ(dynamic_cast<ImageFileDrive*>(&missing), nullptr);
  ImageBuffer image;
  const Outcome<> read = ReadSamDisk(missing, image);
  EXPECT_FALSE(read);
#ifdef _WIN32
  // Windows reaches drive A: alone; any other name that is no file is a mistake worth naming.
  EXPECT_EQ(read.Message(), path + " is neither drive A: nor an image file");
#endif

  // The path is looked at again for each transfer.
  ImageBuffer written;
  FillRandom(written, 11);
  WriteImageFile(path, written);
  FloppyChannel& file = drive.Channel();
  EXPECT_NE(dynamic_cast<ImageFileDrive*>(&file), nullptr);
  ASSERT_TRUE(ReadSamDisk(file, image));
  EXPECT_TRUE(SameImage(image, written));

  FloppyDrive folder(dir.path().string());
  EXPECT_EQ(dynamic_cast<ImageFileDrive*>(&folder.Channel()), nullptr);
#ifdef __linux__
  EXPECT_NE(dynamic_cast<LinuxFloppyChannel*>(&folder.Channel()), nullptr);
#endif
}

// The window's transfers take the drive's channel straight away: one that is no disk fails there,
// with the reason, and the file is neither read into the image nor written over.
TEST(FloppyDevice, AFileOfAnotherSizeOrACharacterDeviceIsNoDrive) {
  TempDir dir;
  const std::string path = dir.file("emu.dsk");
  const std::vector<std::uint8_t> bytes = RandomBytes(860'416, 12);
  WriteFile(path, bytes);
  FloppyDrive drive(path);
  ImageBuffer image;
  FillRandom(image, 13);
  ImageBuffer kept;
  FillRandom(kept, 13);
  TransferPlace readAt;
  const Outcome<> read = ReadSamDisk(drive.Channel(), image, {}, &readAt);
  EXPECT_FALSE(bool(read));
  EXPECT_EQ(read.Message(), path + " holds 860,416 bytes: " + kDriveFileRule);
  EXPECT_TRUE(SameImage(image, kept));
  EXPECT_FALSE(WriteSamDisk(drive.Channel(), image));
  EXPECT_EQ(ReadFile(path), bytes);

  WriteFile(path, RandomBytes(kImageSize, 14));
  EXPECT_TRUE(CheckFloppyDevice(path));
  EXPECT_TRUE(CheckFloppyDevice(dir.file("nothing"))) << "the system's drive says why";
#ifndef _WIN32
  const Outcome<> zero = CheckFloppyDevice("/dev/zero");
  EXPECT_EQ(zero.Message(), std::string("/dev/zero is a character device: ") + kDriveFileRule);
#endif
}

}  // namespace
}  // namespace pk
