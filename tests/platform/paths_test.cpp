#include "platform/paths.h"

#include <gtest/gtest.h>

namespace pk {
namespace {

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
#else
TEST(FileNames, BackslashAndColonArePartOfAPosixName) {
  EXPECT_EQ(LastComponent("/x/a:b\\c.dsk"), "a:b\\c.dsk");
  EXPECT_EQ(FileExtension("/x/a.b\\disk"), ".b\\disk");
}
#endif

}  // namespace
}  // namespace pk
