/*
 * Pins how host paths split into a last component and an extension, and how a name is made fit for
 * one plain file on the host. The expected values differ by platform, so the Windows and POSIX
 * tests are compiled alternately under _WIN32.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace pk {
namespace {

// The extension starts at the last dot of the last component and keeps that dot and its case, so
// the dot in the folder a.b does not count. UpperAscii leaves the byte 0xE9 as it is.
TEST(FileNames, ExtensionOfTheLastComponent) {
  EXPECT_EQ(FileExtension("disk.old.dsk"), ".dsk");
  EXPECT_EQ(FileExtension("/home/a.b/disk"), "");
  EXPECT_EQ(FileExtension("/home/a.b/"), "");
  EXPECT_EQ(FileExtension("game.SaD"), ".SaD");
  EXPECT_EQ(FileExtension("noext"), "");
  EXPECT_EQ(FileExtension("trailing."), ".");
  EXPECT_EQ(LastComponent("/x/y/Game.dsk"), "Game.dsk");
  EXPECT_EQ(LastComponent("Untitled.dsk"), "Untitled.dsk");
  EXPECT_EQ(UpperAscii("a\xe9z.Dsk"), "A\xe9Z.DSK");
}

#ifdef _WIN32
TEST(FileNames, WindowsPathsEndAtBackslashColonOrSlash) {
  EXPECT_EQ(LastComponent("C:\\Games\\Sam\\game.DSK"), "game.DSK");
  EXPECT_EQ(LastComponent("C:game.dsk"), "game.dsk");
  EXPECT_EQ(LastComponent("C:/Games\\mixed/x.sad"), "x.sad");
  EXPECT_EQ(LastComponent("\\\\server\\share\\disk.dsk"), "disk.dsk");
  EXPECT_EQ(FileExtension("C:\\a.b\\disk"), "");
  EXPECT_EQ(FileExtension("A:disk.old.Sad"), ".Sad");
  EXPECT_EQ(FileExtension("C:\\a.b\\"), "");
}

// Forbidden characters become underscores one for one, a final dot or blank gets one appended, and
// a device name gets one in front. The device check looks before the first dot and ignores case
// and blanks there.
TEST(FileNames, HostFileNamesAreOnePlainFileOnWindows) {
  const std::pair<const char*, const char*> cases[] = {
      {"GAME", "GAME"},
      {"C:x", "C_x"},
      {"a:stream", "a_stream"},
      {"what?*", "what__"},
      {"<>|\"", "____"},
      {"tab\tname", "tab_name"},
      {"LOADER.", "LOADER._"},
      {"end ", "end _"},
      {"CON", "_CON"},
      {"nul.bin", "_nul.bin"},
      {"Com1", "_Com1"},
      {"LPT9.x.y", "_LPT9.x.y"},
      {"AUX .txt", "_AUX .txt"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"COM0", "_COM0"},
      {"LPT\xC2\xB9.txt", "_LPT\xC2\xB9.txt"},
      {"COM\xC2\xB4", "COM\xC2\xB4"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (auto [name, safe] : cases) EXPECT_EQ(HostFileName(name), safe) << name;
  EXPECT_EQ(HostNameKey("Game.dsk"), HostNameKey("GAME.DSK"));
  EXPECT_NE(HostNameKey("Game"), HostNameKey("Game_2"));
}
#else
TEST(FileNames, BackslashAndColonArePartOfAPosixName) {
  EXPECT_EQ(LastComponent("/x/a:b\\c.dsk"), "a:b\\c.dsk");
  EXPECT_EQ(FileExtension("/x/a.b\\disk"), ".b\\disk");
}

TEST(FileNames, HostFileNamesAreKeptOnPosixSystems) {
  for (const char* name : {"C:x", "what?*", "CON", "LOADER.", "<>|\""}) EXPECT_EQ(HostFileName(name), name);
  EXPECT_NE(HostNameKey("Game"), HostNameKey("GAME"));
}
#endif

}  // namespace
}  // namespace pk
