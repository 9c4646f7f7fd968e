// The resources of the Windows programs: the three icons in the order that icon indexes (and so
// the "DefaultIcon" values of file associations) count them, and the UTF-8 manifest.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace {

std::string CliPath() {
  return pk::test::ProgramBesideThisOne(PLATTERKIN_CLI);
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  auto* list = reinterpret_cast<std::vector<std::string>*>(names);
  list->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
  return TRUE;
}

TEST(WindowsResources, ThreeIconsInIndexOrder) {
  const std::string cli = CliPath();
  HMODULE module = ::LoadLibraryExA(cli.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << cli;
  std::vector<std::string> names;
  ::EnumResourceNamesA(module, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, CollectName,
                       reinterpret_cast<LONG_PTR>(&names));
  ::FreeLibrary(module);
  EXPECT_EQ(names, (std::vector<std::string>{"MAINICON", "MAINICON2", "MAINICON3"}));

  // The shell counts the same three, and finds each by its index.
  HINSTANCE self = ::GetModuleHandleA(nullptr);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(::ExtractIconA(self, cli.c_str(), static_cast<UINT>(-1))), 3u);
  for (WORD index = 0; index < 3; ++index) {
    char path[MAX_PATH] = {};
    cli.copy(path, MAX_PATH - 1);
    WORD asked = index;
    HICON icon = ::ExtractAssociatedIconA(self, path, &asked);
    ASSERT_NE(icon, nullptr) << index;
    EXPECT_EQ(asked, index);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(SM_CXICON)) << index;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

TEST(WindowsResources, EachIconComesInEverySize) {
  HMODULE module =
      ::LoadLibraryExA(CliPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  for (const char* name : {"MAINICON", "MAINICON2", "MAINICON3"}) {
    HRSRC found = ::FindResourceA(module, name, MAKEINTRESOURCEA(14));
    ASSERT_NE(found, nullptr) << name;
    const auto* group = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    ASSERT_NE(group, nullptr);
    // GRPICONDIR: reserved, type 1, count; then 14-byte entries starting with width and height.
    const int count = group[4] | (group[5] << 8);
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) widths.push_back(group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
    EXPECT_EQ(widths, (std::vector<int>{16, 24, 32, 48, 64, 256})) << name;
  }
  ::FreeLibrary(module);
}

TEST(WindowsResources, ProgramsSpeakUtf8) {
  // This test program carries the same manifest as the tool.
  EXPECT_EQ(::GetACP(), static_cast<UINT>(CP_UTF8));
}

}  // namespace
