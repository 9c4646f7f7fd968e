/*
 * Checks that a path is displayed with the file name in the letter case the folder holds on
 * Windows, and unchanged elsewhere. The folder part stays as the caller wrote it, and so does a
 * path that names no file.
 */
#include "platform/displayname.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>

#include "support/tempdir.h"

namespace pk {
namespace {

using test::TempDir;
using test::WriteFile;

#ifdef _WIN32

std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A file type whose class says NeverShowExt, so the shell hides the extension of its files.
class HiddenExtensionType {
 public:
  // The extension's default value names a class, and the class carries an empty NeverShowExt
  // value, whose presence alone counts.
  HiddenExtensionType() {
    Set(".pkhide", "", "PlatterkinHiddenTest");
    Set("PlatterkinHiddenTest", "NeverShowExt", "");
  }
  ~HiddenExtensionType() {
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ".pkhide");
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, ".pkhide");
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "PlatterkinHiddenTest");
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, "PlatterkinHiddenTest");
  }

 private:
  static void Set(const char* key, const char* name, const char* value) {
    HKEY handle = nullptr;
    // ASSERT_EQ returns from the function it stands in and needs that function to return void,
    // which a constructor cannot offer. A failure leaves only Set; the constructor goes on.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(strlen(value) + 1));
    ::RegCloseKey(handle);
  }
};

TEST(DisplayFileName, TakesTheLetterCaseTheFolderHolds) {
  TempDir dir;
  WriteFile(dir.file("Game.dsk"), {1});
  const std::string folder = Backslashed(dir.path().string());
  EXPECT_EQ(DisplayFileName(folder + "\\GAME.DSK"), folder + "\\Game.dsk");
  EXPECT_EQ(DisplayFileName(folder + "\\game.dsk"), folder + "\\Game.dsk");
  // The folder part stays as the caller wrote it, forward slashes too.
  std::string forward = folder;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  EXPECT_EQ(DisplayFileName(forward + "/gAmE.dSk"), forward + "/Game.dsk");
}

TEST(DisplayFileName, AHiddenExtensionComesBackFromThePath) {
  TempDir dir;
  HiddenExtensionType type;
  WriteFile(dir.file("Shown.pkhide"), {1});
  const std::string folder = Backslashed(dir.path().string());
  // The mixed case shows both sources: "Shown" comes from the folder, ".PKHIDE" from the caller's
  // path.
  EXPECT_EQ(DisplayFileName(folder + "\\SHOWN.PKHIDE"), folder + "\\Shown.PKHIDE");
}

TEST(DisplayFileName, AFileTheShellDoesNotKnowComesBackUnchanged) {
  TempDir dir;
  const std::string path = Backslashed(dir.path().string()) + "\\NoSuchFile.DSK";
  EXPECT_EQ(DisplayFileName(path), path);
  EXPECT_EQ(DisplayFileName(""), "");
}

#else

TEST(DisplayFileName, LinuxShowsNamesAsStored) {
  TempDir dir;
  WriteFile(dir.file("Game.dsk"), {1});
  EXPECT_EQ(DisplayFileName(dir.file("Game.dsk")), dir.file("Game.dsk"));
  // No file has this spelling, so the name comes back without a lookup correcting it.
  EXPECT_EQ(DisplayFileName(dir.file("GAME.DSK")), dir.file("GAME.DSK"));
}

#endif

}  // namespace
}  // namespace pk
