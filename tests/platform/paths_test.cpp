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

}  // namespace
}  // namespace pk
