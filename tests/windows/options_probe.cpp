// platterkin-options-probe: runs the options dialog's logic on the system's own registry, shell
// folders and shell links without a window, so that scripts/test-windows.sh can check under Wine,
// with the system's own tools, what "OK" leaves behind.
//
//   platterkin-options-probe apply [dsk] [sad] [desktop] [quicklaunch] [startmenu] [sendto] [group]
//       [icon=N]
//     opens the options as the dialog does, checks exactly the boxes named (the quick launch box
//     only while it is enabled), presses OK, and prints what the dialog shows when it opens next.
//   platterkin-options-probe show
//     prints what the dialog shows when it opens.
//   platterkin-options-probe link FILE
//     prints the program path and the working folder of a shell link, read with IShellLinkA.
//
// "show" prints one "name=value" per line: program, icon, dsk, sad, and for each shortcut place
// its link file, "<place>.link", and whether its box is checked and enabled.
#include <windows.h>
// shlobj.h needs windows.h before it.
#include <shlobj.h>

#include <cstdio>
#include <set>
#include <string>

#include "desktop/desktopsystem.h"
#include "desktop/options.h"

namespace {

const char* const kPlaceNames[pk::kShortcutPlaces] = {"desktop", "quicklaunch", "startmenu", "sendto", "group"};

void Print(const std::string& name, const std::string& value) {
  std::printf("%s=%s\n", name.c_str(), value.c_str());
}

void Show(pk::DesktopSystem& system) {
  const pk::OptionsState state = pk::ReadOptions(system);
  Print("program", system.ProgramFilePath());
  Print("icon", std::to_string(state.IconIndex));
  Print("dsk", state.dsk ? "1" : "0");
  Print("sad", state.sad ? "1" : "0");
  for (int place = 0; place < pk::kShortcutPlaces; ++place) {
    const pk::Shortcut& shortcut = state.shortcuts[static_cast<std::size_t>(place)];
    Print(std::string(kPlaceNames[place]) + ".link", shortcut.link);
    Print(std::string(kPlaceNames[place]) + ".checked", shortcut.checked ? "1" : "0");
    Print(std::string(kPlaceNames[place]) + ".enabled", shortcut.enabled ? "1" : "0");
  }
  Print("groupfolder", state.groupFolder);
}

int Apply(pk::DesktopSystem& system, int argc, char** argv) {
  std::set<std::string> boxes;
  pk::OptionsState state = pk::ReadOptions(system);
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("icon=", 0) == 0) {
      state.IconIndex = static_cast<std::uint16_t>(std::stoi(arg.substr(5)));
    } else {
      boxes.insert(arg);
    }
  }
  state.dsk = boxes.count("dsk") != 0;
  state.sad = boxes.count("sad") != 0;
  for (int place = 0; place < pk::kShortcutPlaces; ++place) {
    pk::Shortcut& shortcut = state.shortcuts[static_cast<std::size_t>(place)];
    shortcut.checked = shortcut.enabled && boxes.count(kPlaceNames[place]) != 0;
  }
  try {
    pk::ApplyOptions(system, state);
  } catch (const pk::RegistryError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  system.Settle();
  Show(system);
  return 0;
}

int ShowLink(const char* file) {
  if (FAILED(::CoInitialize(nullptr))) return 1;
  int status = 1;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      wchar_t wide[MAX_PATH] = {};
      ::MultiByteToWideChar(CP_UTF8, 0, file, -1, wide, MAX_PATH);
      char path[MAX_PATH] = {};
      char folder[MAX_PATH] = {};
      if (SUCCEEDED(persist->Load(wide, STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)) &&
          SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))) {
        Print("path", path);
        Print("folder", folder);
        status = 0;
      }
      persist->Release();
    }
    link->Release();
  }
  ::CoUninitialize();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "link" && argc == 3) return ShowLink(argv[2]);
  if (command != "apply" && command != "show") {
    std::fprintf(stderr, "usage: platterkin-options-probe apply [BOX...] [icon=N] | show | link FILE\n");
    return 2;
  }
  auto system = pk::MakeSystemDesktop({});
  if (command == "show") {
    Show(*system);
    return 0;
  }
  return Apply(*system, argc, argv);
}
