#include "desktop/options.h"

#include <charconv>

namespace pk {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
#else
constexpr std::string_view kSeparators = "/";
#endif

void CreateLink(DesktopSystem& system, const std::string& link) {
  const std::string program = system.ProgramFilePath();
  system.links().WriteLink(link, program, ProgramFolder(program));
}

// One registry step: a root of its own, and the key closed after the step.
class RegistryStep {
 public:
  RegistryStep(Registry& registry, RootKey root) : m_registry(registry) { m_registry.SetRootKey(root); }
  ~RegistryStep() { m_registry.CloseKey(); }
  RegistryStep(const RegistryStep&) = delete;
  RegistryStep& operator=(const RegistryStep&) = delete;
  Registry* operator->() { return &m_registry; }

 private:
  Registry& m_registry;
};

void WriteDefault(Registry& registry, std::string_view key, std::string_view value) {
  RegistryStep step(registry, RootKey::ClassesRoot);
  if (step->OpenKey(key, true)) step->WriteString("", value);
}

// Checked: the extension names the document type. Unchecked: the extension is removed, but only
// when it names our type; another program's association stays.
void ApplyExtension(Registry& registry, std::string_view key, bool checked) {
  if (checked) {
    WriteDefault(registry, key, kDocumentType);
    return;
  }
  RegistryStep step(registry, RootKey::ClassesRoot);
  if (step->OpenKey(key, false) && step->ReadString("") == kDocumentType) {
    step->CloseKey();
    step->DeleteKey(key);
  }
}

std::string ReadDefault(Registry& registry, std::string_view key, bool& opened) {
  opened = registry.OpenKey(key, false);
  std::string value = opened ? registry.ReadString("") : std::string();
  registry.CloseKey();
  return value;
}

}  // namespace

std::string ProgramFolder(std::string_view programPath) {
  const std::size_t last = programPath.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string() : std::string(programPath.substr(0, last + 1));
}

std::string OpenCommand(std::string_view programPath) {
  return "\"" + std::string(programPath) + "\" \"%1\"";
}

std::string IconLocation(std::string_view programPath, std::uint16_t index) {
  return std::string(programPath) + "," + std::to_string(index);
}

std::uint16_t IconIndexFromLocation(std::string_view value) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) return kDefaultIconIndex;
  std::string_view number = value.substr(comma + 1);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  bool negative = false;
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (end == number.data()) return 0;  // no leading number
  // Negative numbers and numbers too large to hold are outside the icons as well.
  if (negative && magnitude != 0) return kDefaultIconIndex;
  if (error == std::errc::result_out_of_range || magnitude > IconCount - 1u) return kDefaultIconIndex;
  return static_cast<std::uint16_t>(magnitude);
}

std::uint16_t NextIcon(std::uint16_t index) {
  return index < IconCount - 1 ? static_cast<std::uint16_t>(index + 1) : index;
}

std::uint16_t PreviousIcon(std::uint16_t index) {
  return index > 0 ? static_cast<std::uint16_t>(index - 1) : index;
}

OptionsState ReadOptions(DesktopSystem& system) {
  OptionsState state;
  Registry& registry = system.registry();
  bool opened = false;

  registry.SetRootKey(RootKey::ClassesRoot);
  const std::string icon = ReadDefault(registry, kIconKey, opened);
  if (opened) state.IconIndex = IconIndexFromLocation(icon);
  // Case counts: "DiskImage" would be another type.
  state.dsk = ReadDefault(registry, kDskKey, opened) == kDocumentType;
  state.sad = ReadDefault(registry, kSadKey, opened) == kDocumentType;

  registry.SetRootKey(RootKey::CurrentUser);
  std::string desktop, startMenu, sendTo, programs, quickLaunch;
  if (registry.OpenKey(kShellFoldersKey, false)) {
    desktop = registry.ReadString("Desktop");
    startMenu = registry.ReadString("Start Menu");
    sendTo = registry.ReadString("SendTo");
    programs = registry.ReadString("Programs");
  }
  registry.CloseKey();
  if (registry.OpenKey(kMapGroupsKey, false)) quickLaunch = registry.ReadString("Quick Launch");
  registry.CloseKey();

  const std::string link(LinkFileName);
  state.groupFolder = programs + std::string(GroupFolderName);
  const std::string* folders[kShortcutPlaces] = {&desktop, &quickLaunch, &startMenu, &sendTo, &programs};
  for (int place = 0; place < kShortcutPlaces; ++place) {
    Shortcut& shortcut = state.shortcuts[std::size_t(place)];
    const std::string& folder = *folders[place];
    shortcut.link = (place == kProgramGroup ? state.groupFolder : folder) + link;
    // A place the system does not name would put the shortcut nowhere proper (at the root of
    // the current drive, or of the file system): its box stays greyed and unchecked.
    shortcut.enabled = !folder.empty();
    shortcut.checked = shortcut.enabled && system.files().FileExists(shortcut.link);
  }
  return state;
}

void ApplyOptions(DesktopSystem& system, const OptionsState& state) {
  // The desktop is told about whatever was done, even when a step failed.
  struct SettleOnExit {
    DesktopSystem& system;
    ~SettleOnExit() { system.Settle(); }
  } settle{system};

  Registry& registry = system.registry();
  const std::string program = system.ProgramFilePath();

  // 1. The document type.
  if (state.dsk || state.sad) {
    WriteDefault(registry, kTypeKey, kDocumentTypeName);
    WriteDefault(registry, kCommandKey, OpenCommand(program));
    WriteDefault(registry, kIconKey, IconLocation(program, state.IconIndex));
  } else {
    RegistryStep step(registry, RootKey::ClassesRoot);
    step->DeleteKey(kTypeKey);
  }
  // 2, 3. The extensions.
  ApplyExtension(registry, kDskKey, state.dsk);
  ApplyExtension(registry, kSadKey, state.sad);

  // 4. Desktop, quick launch, start menu, send-to.
  FilesAndFolders& files = system.files();
  for (int place = kDesktop; place <= kSendTo; ++place) {
    const Shortcut& shortcut = state.shortcuts[std::size_t(place)];
    if (!shortcut.enabled) continue;
    if (shortcut.checked) {
      CreateLink(system, shortcut.link);
    } else {
      files.RemoveFile(shortcut.link);
    }
  }

  // 5. The program group.
  const Shortcut& group = state.shortcuts[kProgramGroup];
  if (group.enabled) {
    if (group.checked) {
      if (!files.FolderExists(state.groupFolder)) files.MakeFolder(state.groupFolder);
      CreateLink(system, group.link);
    } else {
      files.RemoveFile(group.link);
      files.RemoveFolder(state.groupFolder);  // refused while it holds anything else
    }
  }
}

}  // namespace pk
