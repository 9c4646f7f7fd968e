/*
 * Checks how ImageFileGuard loads a disk image into a document and saves it back when another
 * program may touch the same file. Most tests start from Opened: a file filled with 0x11, loaded
 * through a guard, with byte 0 of the document then changed to 0x99. A test may rewrite the file
 * behind the guard, then saves and compares the verdict and the bytes on disk. The fill bytes tell
 * whose data a file holds: 0x22 and 0x33 stand for other programs, 0x99 for the document.
 */
#include "host/imagefiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#ifdef __linux__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "support/lockwaiters.h"
#include "support/outcomes.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::TempDir;

// Writes past any guard, so to a guard this looks like the work of another program.
void WriteDisk(const std::string& path, std::uint8_t fill) {
  ImageBuffer image;
  std::fill_n(image.data(), kImageSize, fill);
  WriteImageFile(path, image);
}

// A document loaded through a guard from a file whose disk is all 0x11.
struct Opened {
  TempDir dir;
  std::string path = dir.file("disk.dsk");
  Document doc;
  ImageFileGuard guard;
  Opened() {
    WriteDisk(path, 0x11);
    doc.OpenFileName = path;
    EXPECT_TRUE(guard.Load(doc));
    // Byte 0 of the image is also byte 0 of a raw .dsk file, so the first byte on disk shows
    // whether this edit was saved.
    doc.DiskImage[0] = 0x99;
    // The buffer was written directly, so the flag is set by hand; tests then see a save clear it
    // and a refusal keep it.
    doc.ImageModified = true;
  }
};

#ifdef __linux__
// The window's load waits while another program rewrites the file in place (a hard-linked image),
// and then reads the new disk whole. The test is that program: it holds the lock, sees the load
// wait for it (in /proc/locks), rewrites the file and lets go.
TEST(ImageFileGuard, ALoadWaitsForAWriterHoldingTheLock) {
  TempDir dir;
  const std::string path = dir.file("disk.dsk");
  WriteDisk(dir.file("new.dsk"), 0x22);
  const std::vector<std::uint8_t> newFile = ReadFile(dir.file("new.dsk"));
  WriteDisk(path, 0x11);
  // Opened without O_TRUNC: the old disk stays whole in the file until the rewrite below.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A flock belongs to the open file, not to the process, so a thread here that opens the file
  // again can still be made to wait.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  Document doc;
  doc.OpenFileName = path;
  ImageFileGuard guard;
  std::atomic<bool> loaded{false};
  std::thread load([&] {
    EXPECT_TRUE(guard.Load(doc));
    loaded = true;
  });
  // The loop below ends when the load is seen waiting or has finished. Without the second
  // condition, a load that ignored the lock would keep it spinning for good.
  bool waited = false;
  while (!loaded && !(waited = test::WaitsForLock(::getpid(), path))) std::this_thread::yield();
  // The write must come before the close, which drops the lock and lets the load go on.
  ASSERT_EQ(::pwrite(fd, newFile.data(), newFile.size(), 0), static_cast<ssize_t>(newFile.size()));
  ::close(fd);
  load.join();
  EXPECT_TRUE(waited) << "the load read without waiting for the writer's lock";
  // Counting every byte shows a mixture of old and new disk, which a look at the first byte would
  // miss.
  EXPECT_EQ(std::count(doc.DiskImage.data(), doc.DiskImage.data() + kImageSize, 0x22), kImageSize);
}
#endif

TEST(ImageFileGuard, SavesWhatNoOtherProgramChanged) {
  Opened o;
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), test::kDone);
  EXPECT_EQ(ReadFile(o.path)[0], 0x99);
  EXPECT_FALSE(o.doc.ImageModified);
  // Its own save is no change by another program.
  o.doc.DiskImage[1] = 0x98;
  // The file now begins with 0x99 instead of the 0x11 first loaded, so the guard must compare with
  // its own last save.
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), test::kDone);
  EXPECT_EQ(ReadFile(o.path)[1], 0x98);
}

TEST(ImageFileGuard, RefusesToOverwriteAChangeOnDiskUntilTheUserAgrees) {
  Opened o;
  WriteDisk(o.path, 0x22);  // another program's save
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), kChangedOnDisk);
  EXPECT_EQ(ReadFile(o.path)[0], 0x22);
  EXPECT_TRUE(o.doc.ImageModified);
  // The second argument is the user's consent: the same save that was refused now replaces the
  // other program's disk.
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc, true)), test::kDone);
  EXPECT_EQ(ReadFile(o.path)[0], 0x99);
  EXPECT_FALSE(o.doc.ImageModified);
}

// Contents decide, not the fact of a write: an identical rewrite or a removed file lets the save
// through, while a different disk or an unreadable one stops it.
TEST(ImageFileGuard, WhatCountsAsAChange) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
    std::string outcome;
  };
  const Case cases[] = {
      {"the same disk written again", [](const std::string& p) { WriteDisk(p, 0x11); }, test::kDone},
      {"the file removed", [](const std::string& p) { std::filesystem::remove(p); }, test::kDone},
      {"one byte of the disk changed",
       [](const std::string& p) {
         ImageBuffer image;
         std::fill_n(image.data(), kImageSize, 0x11);
         // The very last byte differs, so a comparison that stopped short of the end would miss
         // it.
         image[kImageSize - 1] = 0x12;
         WriteImageFile(p, image);
       },
       kChangedOnDisk},
      {"no longer an image",
       [](const std::string& p) {
         test::WriteFile(p, {1, 2, 3});
       },
       kChangedOnDisk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh file and guard, because the change and the save alter both.
    Opened o;
    c.change(o.path);
    EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), c.outcome);
  }
}

TEST(ImageFileGuard, ASaveUnderAnotherNameOrAfterForgetIsNotChecked) {
  Opened o;
  WriteDisk(o.path, 0x22);
  WriteDisk(o.dir.file("other.dsk"), 0x33);
  // The guard knows the disk loaded from the first path, so the 0x33 disk under this name is
  // overwritten without a question.
  o.doc.ImageFileName = o.dir.file("other.dsk");
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), test::kDone);
  EXPECT_EQ(ReadFile(o.dir.file("other.dsk"))[0], 0x99);

  o.guard.Forget();
  // This file still holds the 0x22 disk that the document never read; only the Forget above lets
  // the save pass unasked.
  o.doc.ImageFileName = o.path;
  EXPECT_EQ(test::Verdict(o.guard.Save(o.doc)), test::kDone);
}

TEST(ImageFileGuard, HoldsTheLockForAWholeChangeWithoutWaitingForItself) {
  TempDir dir;
  const std::string path = dir.file("disk.sad");
  WriteDisk(path, 0x11);
  Document doc;
  ImageFileGuard guard;
  // The lock is taken before the load and kept through the save. If either waited for it, the test
  // would never end.
  guard.HoldLock(path);
  doc.OpenFileName = path;
  ASSERT_TRUE(guard.Load(doc));
  doc.DiskImage[5] = 0x55;
  EXPECT_EQ(test::Verdict(guard.Save(doc)), test::kDone);
  // A SAD file has a 22-byte header before the image, so image byte 5 is at file offset 27.
  EXPECT_EQ(ReadFile(path)[22 + 5], 0x55);
}

}  // namespace
}  // namespace pk
