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
  for (int i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9) ^ (i >> 17));
}

std::vector<std::uint8_t> Bytes(const ImageBuffer& image) {
  return {image.data(), image.data() + kImageSize};
}

struct ContainerCase {
  const char* name;
  std::uint64_t size;
  std::optional<Container> container;
};

TEST(FileNames, ContainerForLoadDecidesByExtensionAndSizeOnly) {
  const ContainerCase cases[] = {
      {"game.DSK", 819'200, Container::Dsk},   {"game.dsk", 819'200, Container::Dsk},
      {"game.DsK", 819'200, Container::Dsk},   {"game.sad", 819'222, Container::Sad},
      {"game.SAD", 819'222, Container::Sad},   {"game.sad", 819'200, std::nullopt},
      {"game.dsk", 819'222, std::nullopt},     {"game.img", 819'200, std::nullopt},
      {"game", 819'200, std::nullopt},         {"game.dsk", 0, std::nullopt},
      {"game.dsk.bak", 819'200, std::nullopt}, {"disk.old.dsk", 819'200, Container::Dsk},
      {"a.dsk/game", 819'200, std::nullopt},   {"game.mgt", 819'200, Container::Mgt},
      {"GAME.MgT", 819'200, Container::Mgt},   {"game.mgt", 819'222, std::nullopt},
      {"game.mgt.gz", 819'200, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.size);
    EXPECT_EQ(ContainerForLoad(c.name, c.size), c.container);
  }
}

TEST(FileNames, ContainerForSaveIsRawForDskAndMgtAndSadOtherwise) {
  const std::pair<const char*, Container> cases[] = {
      {"x.DsK", Container::Dsk},    {"x.dsk", Container::Dsk},    {"x.sad", Container::Sad},
      {"x.img", Container::Sad},    {"x", Container::Sad},        {"a.dsk/x", Container::Sad},
      {"x.mgt", Container::Mgt},    {"x.MGT", Container::Mgt},    {"x.mgt.gz", Container::Mgt},
      {"x.dsk.GZ", Container::Dsk}, {"x.sad.gz", Container::Sad}, {"x.gz", Container::Sad},
  };
  for (const auto& [name, container] : cases) EXPECT_EQ(ContainerForSave(name), container) << name;
}

TEST(FileNames, ImageFileNamesAndTheGzSuffix) {
  for (const char* name : {"a.dsk", "a.SAD", "a.Mgt", "a.dsk.gz", "a.sad.GZ", "a.mgt.gz", "x.y.dsk"})
    EXPECT_TRUE(IsImageFileName(name)) << name;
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
  for (std::size_t i = 0; i < dsk.size(); ++i) dsk[i] = static_cast<std::uint8_t>(i / 5120 + i % 251);
  WriteFile(dir.file("in.dsk"), dsk);

  ImageDocument doc;
  doc.OpenFileName = dir.file("in.dsk");
  ASSERT_TRUE(LoadDiskImage(doc));
  doc.ImageFileName = dir.file("out.sad");
  SaveDiskImage(doc);

  auto sad = ReadFile(dir.file("out.sad"));
  ASSERT_EQ(sad.size(), static_cast<std::size_t>(kSadFileSize));
  EXPECT_TRUE(std::equal(kSadHeader.begin(), kSadHeader.end(), sad.begin()));
  for (int k = 0; k < 160; ++k) {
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

TEST(ImageFiles, SadLoadSkipsAnyHeaderAndSaveWritesTheStandardOne) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
  std::vector<std::uint8_t> file(22, 0xEE);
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

TEST(ImageFiles, SaveNameChoosesTheLayout) {
  TempDir dir;
  ImageDocument doc;
  FillPattern(doc.DiskImage);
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
  doc.ImageUntitled = true;
  doc.OpenFileName = dir.file("Game.DSK");
  EXPECT_TRUE(LoadDiskImage(doc));
  EXPECT_TRUE(doc.ImageLoaded);
  EXPECT_FALSE(doc.ImageUntitled);
  EXPECT_EQ(doc.ImageFileName, dir.file("Game.DSK"));
  EXPECT_EQ(doc.DiskImage[kImageSize - 1], 0x5A);
}

TEST(ImageFiles, RejectedFilesReadNothing) {
  TempDir dir;
  const std::pair<const char*, std::size_t> rejected[] = {
      {"game.sad", 819'200}, {"game.dsk", 819'222}, {"game.img", 819'200}, {"game", 819'200}, {"empty.dsk", 0},
  };
  for (auto [name, size] : rejected) {
    SCOPED_TRACE(name);
    WriteFile(dir.file(name), std::vector<std::uint8_t>(size, 0x11));
    ImageDocument doc;
    std::fill_n(doc.DiskImage.data(), kImageSize, 0);
    doc.ImageLoaded = true;
    doc.ImageFileName = "previous.dsk";
    doc.OpenFileName = dir.file(name);
    EXPECT_FALSE(LoadDiskImage(doc));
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
    static_cast<void>(LoadDiskImage(doc));
    FAIL() << "no error";
  } catch (const FileError& e) {
#ifdef _WIN32
    // Windows words it in its own language ("The system cannot find the file specified.").
    EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
    EXPECT_EQ(e.description().find_first_of("\r\n"), std::string::npos) << e.description();
    EXPECT_TRUE(e.description().ends_with(".") && !e.description().ends_with("..")) << e.description();
#else
    EXPECT_EQ(e.description(), "No such file or directory.");
#endif
    EXPECT_EQ(e.path(), dir.file("nothing.dsk"));
  }
  EXPECT_FALSE(doc.ImageLoaded);
  EXPECT_EQ(doc.OpenFileName, dir.file("nothing.dsk"));
}

TEST(ImageFiles, DirectoryIsNotAnImage) {
  TempDir dir;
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
  doc.ImageLoaded = doc.ImageModified = doc.ImageUntitled = true;
  doc.ImageFileName = dir.file("plain/keep.dsk");
  try {
    SaveDiskImage(doc);
    ADD_FAILURE() << "save did not fail";
  } catch (const FileError& e) {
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

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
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
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file stays behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);
}
#else
TEST(ImageFiles, ReadOnlyFileIsNotReplacedAndTheImageStaysUnsaved) {
  TempDir dir;
  std::vector<std::uint8_t> previous(kDskFileSize, 0x42);
  WriteFile(dir.file("keep.dsk"), previous);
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
