/*
 * Checks how a disk image travels between a file and an ImageDocument, in the raw .dsk and .mgt
 * layouts and in SAD, which puts a 22-byte header first. A load reads the file OpenFileName gives
 * and, when it accepts it, fills DiskImage and sets ImageFileName; a save writes DiskImage to
 * ImageFileName, whose extension picks the layout. A file with the wrong content yields an outcome
 * that carries a reason, while a missing file, a folder or a failed write throws FileError. The
 * tests of failing loads and saves set flags, names and old bytes beforehand, so that an unwanted
 * change to them shows.
 */
#include "image/imagefile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <filesystem>

#include "image/document.h"
#include "platform/fileerror.h"
#include "support/tempdir.h"

namespace pk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Every byte of the image tells where it lives: no two 512-byte sectors are alike.
void FillPattern(ImageBuffer& image) {
  // The product varies within a sector and the two shifts mix in where the sector lies; the cast
  // keeps the low eight bits. Byte 0 becomes 0, while byte 512 becomes 3,584 ^ 1 ^ 0, whose low
  // byte is 1, so data that lands one sector off does not compare equal.
  for (int i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9) ^ (i >> 17));
}

// Copies the image into a vector, so that EXPECT_EQ compares two images by content over their full
// length.
std::vector<std::uint8_t> Bytes(const ImageBuffer& image) {
  return {image.data(), image.data() + kImageSize};
}

// An empty container means that no layout fits this name and size together.
struct ContainerCase {
  const char* name;
  std::uint64_t size;
  std::optional<Container> container;
};

// No file is made here: the function gets a name and a size and nothing else. The two sizes that
// matter are 819,200 bytes for a raw image and 819,222 for the same image behind a SAD header. A
// dot in a folder name does not count, so "a.dsk/game" is judged as a name without extension.
TEST(FileNames, ContainerForLoadDecidesByExtensionAndSizeOnly) {
  // Any name but .dsk and .mgt holds a SAD file, as a save under it writes one.
  const ContainerCase cases[] = {
      {"game.DSK", 819'200, Container::Dsk},   {"game.dsk", 819'200, Container::Dsk},
      {"game.DsK", 819'200, Container::Dsk},   {"game.sad", 819'222, Container::Sad},
      {"game.SAD", 819'222, Container::Sad},   {"game.sad", 819'200, std::nullopt},
      {"game.dsk", 819'222, std::nullopt},     {"game.img", 819'200, std::nullopt},
      {"game", 819'200, std::nullopt},         {"game.dsk", 0, std::nullopt},
      {"game.dsk.bak", 819'200, std::nullopt}, {"disk.old.dsk", 819'200, Container::Dsk},
      {"a.dsk/game", 819'200, std::nullopt},   {"game.mgt", 819'200, Container::Mgt},
      {"GAME.MgT", 819'200, Container::Mgt},   {"game.mgt", 819'222, std::nullopt},
      {"game.mgt.gz", 819'200, std::nullopt},  {"game.img", 819'222, Container::Sad},
      {"game", 819'222, Container::Sad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.size);
    EXPECT_EQ(ContainerForLoad(c.name, c.size), c.container);
  }
}

// Unlike the choice for a load, this one looks past a .gz ending of any letter case: "x.dsk.GZ" is
// judged as "x.dsk" and gives Dsk. With the ending gone, "x.gz" is just "x" and falls to Sad.
TEST(FileNames, ContainerForSaveIsRawForDskAndMgtAndSadOtherwise) {
  const std::pair<const char*, Container> cases[] = {
      {"x.DsK", Container::Dsk},    {"x.dsk", Container::Dsk},    {"x.sad", Container::Sad},
      {"x.img", Container::Sad},    {"x", Container::Sad},        {"a.dsk/x", Container::Sad},
      {"x.mgt", Container::Mgt},    {"x.MGT", Container::Mgt},    {"x.mgt.gz", Container::Mgt},
      {"x.dsk.GZ", Container::Dsk}, {"x.sad.gz", Container::Sad}, {"x.gz", Container::Sad},
  };
  for (const auto& [name, container] : cases) EXPECT_EQ(ContainerForSave(name), container) << name;
}

// A name counts as an image when .dsk, .sad or .mgt is left at its end after one .gz is taken off.
// This is stricter than saving: "a.img" and "a.gz" can be saved under, yet are not image names.
TEST(FileNames, ImageFileNamesAndTheGzSuffix) {
  for (const char* name : {"a.dsk", "a.SAD", "a.Mgt", "a.dsk.gz", "a.sad.GZ", "a.mgt.gz", "x.y.dsk"})
    EXPECT_TRUE(IsImageFileName(name)) << name;
  // In "a.dsk.bak" and "a.dsk/b" the known extension is there but not at the end of the file name,
  // which is the only place where it counts.
  for (const char* name : {"a.img", "a.gz", "a", "a.dsk.bak", "a.gz.dsk.bak", "a.dsk/b", "a.tar.gz"})
    EXPECT_FALSE(IsImageFileName(name)) << name;
  EXPECT_EQ(WithoutGzSuffix("/d/a.mgt.Gz"), "/d/a.mgt");
  EXPECT_EQ(WithoutGzSuffix("/d/a.mgt"), "/d/a.mgt");
  EXPECT_TRUE(HasGzSuffix("a.GZ"));
  EXPECT_FALSE(HasGzSuffix("a.gz/b"));
}

TEST(ImageFiles, DskSavedAsSadPutsBlockKWhereTheLayoutSays) {
  TempDir dir;
  std::vector<std::uint8_t> dsk(kDskFileSize);
  // Since 251 does not divide 5,120, each block starts at another point of the counting run, and
  // the block number is added on top. Block 0 starts with 0 and block 1 with 1 + 5,120 % 251 =
  // 101, so swapped neighbours are noticed.
  for (std::size_t i = 0; i < dsk.size(); ++i) dsk[i] = static_cast<std::uint8_t>(i / 5120 + i % 251);
  WriteFile(dir.file("in.dsk"), dsk);

  ImageDocument doc;
  doc.OpenFileName = dir.file("in.dsk");
  ASSERT_TRUE(LoadDiskImage(doc));
  // The new name has to be set after the load, because an accepted load puts the opened name into
  // ImageFileName. Set earlier, it would be lost and the save would go to in.dsk.
  doc.ImageFileName = dir.file("out.sad");
  SaveDiskImage(doc);

  auto sad = ReadFile(dir.file("out.sad"));
  // The size is asserted first because the loop reads at fixed offsets: block 159 starts at
  // 814,102 and ends exactly at 819,222.
  ASSERT_EQ(sad.size(), static_cast<std::size_t>(kSadFileSize));
  EXPECT_TRUE(std::equal(kSadHeader.begin(), kSadHeader.end(), sad.begin()));
  for (int k = 0; k < 160; ++k) {
    // A DSK file alternates the sides track by track, while a SAD file holds all of side 0 and
    // then all of side 1. Block 3 is side 1, track 1, and so lies at 22 + 409,600 + 5,120 =
    // 414,742.
    std::size_t at = 22 + (k % 2) * 409'600 + (k / 2) * 5'120;
    ASSERT_TRUE(std::equal(dsk.begin() + k * 5120, dsk.begin() + (k + 1) * 5120, sad.begin() + at)) << "block " << k;
  }

  // And back: the SAD read and saved as DSK is the original file.
  ImageDocument again;
  again.OpenFileName = dir.file("out.sad");
  ASSERT_TRUE(LoadDiskImage(again));
  again.ImageFileName = dir.file("back.DSK");
  SaveDiskImage(again);
  EXPECT_EQ(ReadFile(dir.file("back.DSK")), dsk);
}

TEST(ImageFiles, SadLoadTakesTheForerunnersSignatureAndSaveWritesTheStandardOne) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  // The text is 18 characters long, like the standard signature, and the four bytes after it give
  // 2 sides, 80 tracks, 10 sectors and 8 units of 64 bytes, the geometry of a full disk. Only the
  // wording differs from the standard header.
  const std::string quib = "Quib's disk backup\x02\x50\x0A\x08";
  std::vector<std::uint8_t> file(quib.begin(), quib.end());
  file.insert(file.end(), doc.DiskImage.data(), doc.DiskImage.data() + kImageSize);
  WriteFile(dir.file("odd.sad"), file);

  ImageDocument loaded;
  loaded.OpenFileName = dir.file("odd.sad");
  ASSERT_TRUE(LoadDiskImage(loaded));
  EXPECT_EQ(Bytes(loaded.DiskImage), Bytes(doc.DiskImage));
  SaveDiskImage(loaded);  // same name
  auto saved = ReadFile(dir.file("odd.sad"));
  EXPECT_TRUE(std::equal(kSadHeader.begin(), kSadHeader.end(), saved.begin()));
  EXPECT_TRUE(std::equal(saved.begin() + 22, saved.end(), doc.DiskImage.data()));
}

// A SAD header says what the file holds. A SAM disk with fewer sides or tracks is read, the rest
// of the disk empty; a header that is no SAD header, or the geometry of another kind of disk, is
// refused with the reason, and so is a file whose size is not what its header says.
TEST(ImageFiles, SadHeadersAreReadAndCheckedWithReasons) {
  TempDir dir;
  ImageBuffer pattern;
  FillPattern(pattern);
  // Builds a SAD file from an 18-byte signature, four geometry bytes and a body cut from the
  // pattern. Without `bytes` the body is as long as the geometry says, for example 2 * 40 * 10 * 8
  // * 64 = 409,600; a value of 0 or more overrides that, to make a file that contradicts its own
  // header.
  auto sad = [&](std::string_view signature, int sides, int tracks, int sectors, int sizeBy64, long bytes = -1) {
    std::vector<std::uint8_t> file(signature.begin(), signature.end());
    // Pads or cuts the signature to 18 bytes, so that the geometry falls on bytes 18 to 21
    // whatever text was given.
    file.resize(18, ' ');
    for (int b : {sides, tracks, sectors, sizeBy64}) file.push_back(static_cast<std::uint8_t>(b));
    const long body = bytes >= 0 ? bytes : static_cast<long>(sides) * tracks * sectors * sizeBy64 * 64;
    for (long i = 0; i < body; ++i) file.push_back(pattern[static_cast<int>(i % kImageSize)]);
    return file;
  };
  const std::string aley = "Aley's disk backup";
  // `sides` and `tracks` tell how much of the disk an accepted file holds; refused cases leave
  // them at their defaults, as the loop does not get to them.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* refusal;  // null: accepted
    int sides = 2, tracks = 80;
  };
  // The cases also fix the order of the checks: signature, then geometry, then size. "long track"
  // and "small sectors" both have a body of 819,200 bytes, the size of a full disk, so only the
  // geometry can refuse them. "no sides" has no body at all and is still refused for its geometry.
  // The sizes in the messages include the header, so a body of 400,000 bytes is reported as
  // 400,022.
  const Case cases[] = {
      {"standard.sad", sad(aley, 2, 80, 10, 8), nullptr},
      {"one side.sad", sad(aley, 1, 80, 10, 8), nullptr, 1, 80},
      {"forty tracks.sad", sad(aley, 2, 40, 10, 8), nullptr, 2, 40},
      {"junk.sad", sad("Somebody's backup!", 2, 80, 10, 8),
       "not a SAD file: this one does not begin with \"Aley's disk backup\""},
      {"long track.sad", sad(aley, 1, 160, 10, 8),
       "unsupported SAD: it holds 1 side of 160 tracks with 10 sectors of 512 bytes; a SAM disk has 2 sides of 80 "
       "tracks with 10 sectors of 512 bytes"},
      {"small sectors.sad", sad(aley, 2, 80, 20, 4),
       "unsupported SAD: it holds 2 sides of 80 tracks with 20 sectors of 256 bytes; a SAM disk has 2 sides of 80 "
       "tracks with 10 sectors of 512 bytes"},
      {"no sides.sad", sad(aley, 0, 80, 10, 8),
       "unsupported SAD: it holds 0 sides of 80 tracks with 10 sectors of 512 bytes; a SAM disk has 2 sides of 80 "
       "tracks with 10 sectors of 512 bytes"},
      {"cut short.sad", sad(aley, 2, 80, 10, 8, 400'000),
       "a SAD file of 2 sides of 80 tracks holds 819,222 bytes; this one holds 400,022 bytes"},
      {"too long.sad", sad(aley, 2, 40, 10, 8, 819'200),
       "a SAD file of 2 sides of 40 tracks holds 409,622 bytes; this one holds 819,222 bytes"},
      {"header only.sad", sad(aley, 2, 80, 10, 8, 0),
       "a SAD file of 2 sides of 80 tracks holds 819,222 bytes; this one holds 22 bytes"},
      {"short.sad", {'A', 'l', 'e'}, "not a SAD file: this one does not begin with \"Aley's disk backup\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.file(c.name), c.file);
    ImageBuffer image;
    // The filler serves both outcomes: a refused file must leave it in place, and an accepted one
    // must overwrite it with zeros even on the tracks the file lacks.
    std::fill_n(image.data(), kImageSize, 0x77);
    const LoadOutcome outcome = ReadImageFile(dir.file(c.name), image);
    if (c.refusal) {
      EXPECT_EQ(outcome.Message(), c.refusal);
      EXPECT_EQ(image[0], 0x77);
      continue;
    }
    ASSERT_TRUE(outcome) << outcome.Message();
    EXPECT_EQ(outcome->container, Container::Sad);
    // Side h, track t of the file lies where the image keeps it; what the file lacks is empty.
    const long trackBytes = 5'120;
    for (int side = 0; side < 2; ++side) {
      for (int track = 0; track < 80; ++track) {
        const long at = side * 409'600L + track * trackBytes;
        // A track is in the file only if both its side and its number are within the file's
        // geometry; with 40 tracks, track 40 of either side must read as zeros.
        const bool held = side < c.sides && track < c.tracks;
        // The file packs its sides by its own track count, while the image keeps side 1 at a fixed
        // place. With 40 tracks, side 1 starts at 204,800 in the file's body but at 409,600 in the
        // image. The body was copied from the start of the pattern, so this offset is also the
        // index into the pattern.
        const long from = (static_cast<long>(side) * c.tracks + track) * trackBytes;
        // Steps of 997 sample six bytes of each track, from 0 to 4,985, which is enough to notice
        // a shifted or missing track without comparing every byte.
        for (long i = 0; i < trackBytes; i += 997) {
          ASSERT_EQ(image[static_cast<int>(at + i)], held ? pattern[static_cast<int>(from + i)] : 0)
              << "side " << side << " track " << track;
        }
      }
    }
  }
}

// Whatever a save writes under a name, a load of that name reads back: the name chooses the
// layout the same way both ways.
TEST(ImageFiles, EveryNameReadsBackWhatWasSavedUnderIt) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  for (const char* name : {"x.dsk", "x.DSK", "x.mgt", "x.sad", "x.img", "x", "x.dsk.bak", "x.gz", "x.dsk.gz",
                           "x.img.gz", "x.gz.gz", "x.tar"}) {
    SCOPED_TRACE(name);
    doc.ImageFileName = dir.file(name);
    SaveDiskImage(doc);
    ImageBuffer back;
    const LoadOutcome outcome = ReadImageFile(dir.file(name), back);
    ASSERT_TRUE(outcome) << outcome.Message();
    // The container found on reading is compared with the one chosen for saving, since equal bytes
    // alone would not show that both sides picked the same layout.
    EXPECT_EQ(outcome->container, ContainerForSave(name));
    EXPECT_EQ(Bytes(back), Bytes(doc.DiskImage));
  }
}

TEST(ImageFiles, SaveNameChoosesTheLayout) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  // The document is not loaded from a file first: a save needs only DiskImage and ImageFileName.
  for (const char* name : {"x.sad", "x.img", "x"}) {
    doc.ImageFileName = dir.file(name);
    SaveDiskImage(doc);
    EXPECT_EQ(ReadFile(doc.ImageFileName).size(), static_cast<std::size_t>(kSadFileSize)) << name;
  }
  doc.ImageFileName = dir.file("x.DsK");
  SaveDiskImage(doc);
  auto dsk = ReadFile(doc.ImageFileName);
  ASSERT_EQ(dsk.size(), static_cast<std::size_t>(kDskFileSize));
  // Block 1 of a DSK is track 0 of side 1.
  EXPECT_TRUE(std::equal(dsk.begin() + 5120, dsk.begin() + 10240, doc.DiskImage.data() + 409'600));
}

TEST(ImageFiles, LoadAcceptsAndSetsTheDocumentState) {
  TempDir dir;
  WriteFile(dir.file("Game.DSK"), std::vector<std::uint8_t>(kDskFileSize, 0x5A));
  ImageDocument doc;
  // Set beforehand to see the load clear it: an image that came from a named file is no longer
  // untitled.
  doc.ImageUntitled = true;
  doc.OpenFileName = dir.file("Game.DSK");
  EXPECT_TRUE(LoadDiskImage(doc));
  EXPECT_TRUE(doc.ImageLoaded);
  EXPECT_FALSE(doc.ImageUntitled);
  EXPECT_EQ(doc.ImageFileName, dir.file("Game.DSK"));
  EXPECT_EQ(doc.DiskImage[kImageSize - 1], 0x5A);
}

TEST(ImageFiles, RejectedFilesReadNothingAndSayWhy) {
  TempDir dir;
  struct Case {
    const char* name;
    std::size_t size;
    const char* reason;
  };
  // The name decides which reason is given. A .dsk or .mgt file is refused by its size, any other
  // by its missing signature, even where the size is wrong too: "game.sad" is 22 bytes short but
  // is told about the signature. An empty .sad file has a message of its own.
  const Case rejected[] = {
      {"game.sad", 819'200, "not a SAD file: this one does not begin with \"Aley's disk backup\""},
      {"game.dsk", 819'222, "a .dsk file holds 819,200 bytes, or is a CPC DSK file; this one holds 819,222 bytes"},
      {"game.mgt", 1'000, "a .mgt file holds 819,200 bytes; this one holds 1,000 bytes"},
      {"game.img", 819'200,
       "not a disk image: a file not named .dsk or .mgt must be a SAD file, and this one does not begin with "
       "\"Aley's disk backup\""},
      {"game", 819'200,
       "not a disk image: a file not named .dsk or .mgt must be a SAD file, and this one does not begin with "
       "\"Aley's disk backup\""},
      {"empty.dsk", 0, "a .dsk file holds 819,200 bytes, or is a CPC DSK file; this one holds 0 bytes"},
      {"empty.sad", 0, "not a SAD file: this one is empty"},
  };
  for (auto [name, size, reason] : rejected) {
    SCOPED_TRACE(name);
    // A run of 0x11 forms no signature, so no file here can be taken for a SAD file by its
    // content.
    WriteFile(dir.file(name), std::vector<std::uint8_t>(size, 0x11));
    ImageDocument doc;
    std::fill_n(doc.DiskImage.data(), kImageSize, 0);
    // The document starts as if an earlier image were open. A refusal clears ImageLoaded but keeps
    // the earlier name and bytes, so callers have to go by the flag and not by what DiskImage
    // holds.
    doc.ImageLoaded = true;
    doc.ImageFileName = "previous.dsk";
    doc.OpenFileName = dir.file(name);
    EXPECT_EQ(LoadDiskImage(doc).Message(), reason);
    EXPECT_FALSE(doc.ImageLoaded);
    EXPECT_EQ(doc.ImageFileName, "previous.dsk");
    EXPECT_EQ(doc.DiskImage[0], 0);
  }
}

TEST(ImageFiles, MissingFileThrowsWithTheSystemDescription) {
  TempDir dir;
  ImageDocument doc;
  doc.ImageLoaded = true;
  doc.OpenFileName = dir.file("nothing.dsk");
  try {
    // A file that cannot be opened throws instead of giving an outcome, so the result is not
    // looked at.
    static_cast<void>(LoadDiskImage(doc));
    FAIL() << "no error";
  } catch (const FileError& e) {
#ifdef _WIN32
    // Windows words it in its own language ("The system cannot find the file specified.").
    EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
    // System messages on Windows commonly end with a line break, which must be gone, and the
    // description must close with exactly one full stop.
    EXPECT_EQ(e.description().find_first_of("\r\n"), std::string::npos) << e.description();
    EXPECT_TRUE(e.description().ends_with(".") && !e.description().ends_with("..")) << e.description();
#else
    EXPECT_EQ(e.description(), "No such file or directory.");
#endif
    EXPECT_EQ(e.path(), dir.file("nothing.dsk"));
  }
  // The flag is cleared although the load left by an exception, while OpenFileName still tells
  // which file was asked for.
  EXPECT_FALSE(doc.ImageLoaded);
  EXPECT_EQ(doc.OpenFileName, dir.file("nothing.dsk"));
}

TEST(ImageFiles, DirectoryIsNotAnImage) {
  TempDir dir;
  // The name alone would pass as a DSK image; the failure comes from the file system and is
  // therefore thrown, not returned as a reason.
  std::filesystem::create_directory(dir.file("folder.dsk"));
  ImageDocument doc;
  doc.OpenFileName = dir.file("folder.dsk");
  EXPECT_THROW(LoadDiskImage(doc), FileError);
}

// Folder permissions, file-size limits, modes and symbolic links are POSIX matters; Windows has
// read-only and hidden attributes in their place, tested after these.
#ifndef _WIN32
TEST(ImageFiles, FailedSaveLeavesTheImageUnsaved) {
  // No file can be made under a plain file, not even by root.
  TempDir dir;
  WriteFile(dir.file("plain"), {1});
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  // All the flags are set, so a save that cleared one before the file was written would be caught.
  doc.ImageLoaded = doc.ImageModified = doc.ImageUntitled = true;
  doc.ImageFileName = dir.file("plain/keep.dsk");
  try {
    SaveDiskImage(doc);
    ADD_FAILURE() << "save did not fail";
  } catch (const FileError& e) {
    // The message names the folder and not keep.dsk, because a save first makes its temporary file
    // next to the target.
    EXPECT_EQ(e.message(), "cannot create a temporary file in " + dir.file("plain") + ": Not a directory.");
  }
  EXPECT_TRUE(doc.ImageModified);
  EXPECT_TRUE(doc.ImageUntitled);
  EXPECT_EQ(ReadFile(dir.file("plain")), std::vector<std::uint8_t>{1});
}

TEST(ImageFiles, SaveThatFailsPartWayLeavesThePreviousFileWhole) {
  // A file-size limit makes the write fail half-way, as a full disk would, even for root.
  TempDir dir;
  std::vector<std::uint8_t> previous(kSadFileSize, 0x42);
  WriteFile(dir.file("keep.sad"), previous);
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  doc.ImageFileName = dir.file("keep.sad");
  doc.ImageModified = true;

  // The limit and the signal handling belong to the whole process, so both are kept here and put
  // back before the checks; otherwise later tests would run under them.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error, which
  // the save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  // Only the soft limit is lowered, as an unprivileged process may raise that again up to the hard
  // one. At 400,000 bytes it stops a SAD file of 819,222 bytes before its middle.
  limited.rlim_cur = 400'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  try {
    SaveDiskImage(doc);
    ADD_FAILURE() << "save did not fail";
  } catch (const FileError& e) {
    EXPECT_EQ(e.description(), "File too large.");
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(doc.ImageModified);
  EXPECT_EQ(ReadFile(dir.file("keep.sad")), previous);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

TEST(ImageFiles, SaveKeepsTheModeOfTheFileItReplacesAndFollowsLinks) {
  TempDir dir;
  // Ten bytes are no valid image, so the new size alone shows that the save went through the link.
  // The mode 0640 set next differs from both the 0600 of a mkstemp file and the 0644 that a umask
  // of 022 gives.
  WriteFile(dir.file("real.dsk"), std::vector<std::uint8_t>(10, 1));
  ::chmod(dir.file("real.dsk").c_str(), 0640);
  std::filesystem::create_symlink("real.dsk", dir.file("link.dsk"));
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  doc.ImageFileName = dir.file("link.dsk");
  SaveDiskImage(doc);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.dsk")));
  EXPECT_EQ(ReadFile(dir.file("real.dsk")).size(), static_cast<std::size_t>(kDskFileSize));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("real.dsk").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file stays behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The two entries are the file and the link to it.
  EXPECT_EQ(entries, 2);
}
#else
TEST(ImageFiles, ReadOnlyFileIsNotReplacedAndTheImageStaysUnsaved) {
  TempDir dir;
  std::vector<std::uint8_t> previous(kDskFileSize, 0x42);
  WriteFile(dir.file("keep.dsk"), previous);
  // On Windows the attribute protects the file itself from being replaced, whereas on POSIX
  // systems a rename asks for write permission on the folder.
  ASSERT_TRUE(::SetFileAttributesA(dir.file("keep.dsk").c_str(), FILE_ATTRIBUTE_READONLY));

  ImageDocument doc;
  FillPattern(doc.DiskImage);
  doc.ImageLoaded = doc.ImageModified = doc.ImageUntitled = true;
  doc.ImageFileName = dir.file("keep.dsk");
  EXPECT_THROW(SaveDiskImage(doc), FileError);
  EXPECT_TRUE(doc.ImageModified);
  EXPECT_TRUE(doc.ImageUntitled);
  ::SetFileAttributesA(dir.file("keep.dsk").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(dir.file("keep.dsk")), previous);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

TEST(ImageFiles, SaveKeepsTheHiddenAttributeOfTheFileItReplaces) {
  TempDir dir;
  WriteFile(dir.file("real.dsk"), std::vector<std::uint8_t>(10, 1));
  ASSERT_TRUE(::SetFileAttributesA(dir.file("real.dsk").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  doc.ImageFileName = dir.file("real.dsk");
  SaveDiskImage(doc);
  EXPECT_EQ(ReadFile(dir.file("real.dsk")).size(), static_cast<std::size_t>(kDskFileSize));
  const DWORD attributes = ::GetFileAttributesA(dir.file("real.dsk").c_str());
  // The failure value has all bits set, so without this check a missing file would pass the test
  // for the hidden bit.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

TEST(ImageFiles, SaveAcceptsBackslashesAndForwardSlashes) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  // The path may come with either separator, so one spelling of each kind is made from it.
  std::string back = dir.path().string();
  std::replace(back.begin(), back.end(), '/', '\\');
  std::string forward = back;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  doc.ImageFileName = back + "\\b.DSK";
  SaveDiskImage(doc);
  doc.ImageFileName = forward + "/f.sad";
  SaveDiskImage(doc);
  EXPECT_EQ(ReadFile(dir.file("b.DSK")).size(), static_cast<std::size_t>(kDskFileSize));
  EXPECT_EQ(ReadFile(dir.file("f.sad")).size(), static_cast<std::size_t>(kSadFileSize));
  ImageDocument loaded;
  loaded.OpenFileName = forward + "/b.dsk";  // letter case does not matter to Windows
  ASSERT_TRUE(LoadDiskImage(loaded));
  EXPECT_EQ(Bytes(loaded.DiskImage), Bytes(doc.DiskImage));
}
#endif

}  // namespace
}  // namespace pk
