// The options on Windows: the registry, the shell's folders and shell links, through the ANSI
// functions. The core's strings are UTF-8; they meet the system's ANSI code page only here.
#ifdef _WIN32

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <vector>

#include "desktop/desktopsystem.h"
#include "desktop/options.h"

namespace pk {

namespace {

// The first call measures and the second fills. The length is passed explicitly, so no terminating
// null is counted or stored. Empty text returns early because the system function rejects a length
// of 0, and a failed conversion gives an empty string.
std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

// Windows converts only to and from UTF-16, so the text takes two steps: UTF-8 to wide, then wide
// to the code page.
std::string Ansi(std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

std::string Utf8FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
  std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), n);
  return Utf8FromWide(wide);
}

// Turns a system error code into UTF-8 text for RegistryError. With FORMAT_MESSAGE_ALLOCATE_BUFFER
// the function expects the address of a pointer, hence the cast, and the buffer it allocates has
// to go back through LocalFree.
std::string SystemMessage(LONG code) {
  char* buffer = nullptr;
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, DWORD(code), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // A code without a system text still says something: code 5 would read "Error 5".
  std::string text = n && buffer ? std::string(buffer, n) : "Error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return Utf8FromAnsi(text);
}

// Deletes a key with everything below it, deepest first.
bool DeleteKeyTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  // A missing key ends here with false, so deleting the document type when it was never registered
  // does no harm.
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return false;
  for (;;) {
    char name[256];
    DWORD length = sizeof name;
    // The index stays 0 because each pass deletes the subkey it found and the next one moves up
    // into its place. Counting upwards would skip every other subkey.
    if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A subkey that cannot be deleted would be found at index 0 forever, so the loop gives up.
    if (!DeleteKeyTree(root, path + "\\" + std::string(name, length))) break;
  }
  RegCloseKey(key);
  // RegDeleteKeyA refuses a key that still has subkeys, so a failure further down also makes this
  // level return false.
  return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

// Keeps at most one key open. m_key and m_path are set together in OpenKey and cleared together in
// CloseKey, so an empty m_path goes with no open key, and relative paths then start at the root.
class Win32Registry : public Registry {
 public:
  ~Win32Registry() override { CloseKey(); }

  void SetRootKey(RootKey root) override {
    // The open key belongs to the old root, and its path would mean something else under the new
    // one.
    CloseKey();
    m_rootKey = root;
    m_root = root == RootKey::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
  }

  bool OpenKey(std::string_view key, bool canCreate) override {
    // Resolved before CloseKey, which clears the m_path that a relative key starts from.
    const std::string path = JoinKeyPath(ResolveKeyPath(m_path, key));
    CloseKey();
    const std::string name = Ansi(path);
    HKEY handle = nullptr;
    LONG rc = 0;
    if (canCreate) {
      // Opens the key when it exists already, so its other values and subkeys stay.
      rc = RegCreateKeyExA(m_root, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                           &handle, nullptr);
    } else {
      rc = RegOpenKeyExA(m_root, name.c_str(), 0, KEY_READ | KEY_WRITE, &handle);
      // Reading needs no more than reading: a key the user may not change still shows.
      if (rc == ERROR_ACCESS_DENIED) rc = RegOpenKeyExA(m_root, name.c_str(), 0, KEY_READ, &handle);
    }
    if (rc != ERROR_SUCCESS) return false;
    m_key = handle;
    m_path = path;
    return true;
  }

  void CloseKey() override {
    // May be called again with nothing open: ApplyExtension closes the key before deleting it, and
    // RegistryStep closes once more.
    if (m_key) RegCloseKey(m_key);
    m_key = nullptr;
    m_path.clear();
  }

  std::string ReadString(std::string_view name) override {
    std::string value = m_key ? QueryString(name) : std::string();
    // Only the shell folders key has a fallback, and only while it is open, since m_path is empty
    // otherwise. substr(1) drops the constant's leading backslash, which a joined path does not
    // have.
    if (value.empty() && m_rootKey == RootKey::CurrentUser && SameKeyName(m_path, kShellFoldersKey.substr(1))) {
      value = ShellFolder(name);
    }
    return value;
  }

  void WriteString(std::string_view name, std::string_view value) override {
    if (!m_key) throw RegistryError(m_path, name, "No key is open.");
    const std::string data = Ansi(value);
    const std::string valueName = Ansi(name);
    // A null name addresses the key's default value. The size counts the terminating null, as
    // REG_SZ data should: "diskimage" is written as 10 bytes.
    const LONG rc = RegSetValueExA(m_key, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()), DWORD(data.size() + 1));
    if (rc != ERROR_SUCCESS) throw RegistryError(m_path, name, SystemMessage(rc));
  }

  bool DeleteKey(std::string_view key) override {
    const std::string path = JoinKeyPath(ResolveKeyPath(m_path, key));
    // Paths such as "" or "\" resolve to nothing, and an empty path would open the root itself and
    // delete everything below it.
    return !path.empty() && DeleteKeyTree(m_root, Ansi(path));
  }

 private:
  // Asks for type and size first, then for the data. A value that is missing or not a string reads
  // as empty, which is also what lets ReadString fall back to the shell.
  std::string QueryString(std::string_view name) {
    const std::string valueName = Ansi(name);
    const char* queried = valueName.empty() ? nullptr : valueName.c_str();
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(m_key, queried, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    // Stored strings need not end in a null. The extra zero byte ends them in any case, and line
    // by line the conversion below stops at the first null.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(m_key, queried, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS) {
      return {};
    }
    return Utf8FromAnsi(std::string(buffer.data()));
  }

  // Where the "Shell Folders" values are missing, the shell itself still knows the folders.
  static std::string ShellFolder(std::string_view name) {
    // Stays -1 for a name not listed here, which then reads as empty.
    int folder = -1;
    if (SameKeyName(name, "Desktop")) folder = CSIDL_DESKTOPDIRECTORY;
    if (SameKeyName(name, "Start Menu")) folder = CSIDL_STARTMENU;
    if (SameKeyName(name, "SendTo")) folder = CSIDL_SENDTO;
    if (SameKeyName(name, "Programs")) folder = CSIDL_PROGRAMS;
    char path[MAX_PATH] = {};
    if (folder < 0 || FAILED(SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return Utf8FromAnsi(path);
  }

  RootKey m_rootKey = RootKey::ClassesRoot;
  HKEY m_root = HKEY_CLASSES_ROOT;
  HKEY m_key = nullptr;
  std::string m_path;  // of the open key, UTF-8
};

class Win32Files : public FilesAndFolders {
 public:
  bool FileExists(const std::string& path) override {
    // The attributes tell a folder from a file, so a folder that happens to have the shortcut's
    // name does not count as the shortcut.
    const DWORD attributes = GetFileAttributesA(Ansi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool RemoveFile(const std::string& path) override { return DeleteFileA(Ansi(path).c_str()) != 0; }
  bool FolderExists(const std::string& path) override {
    const DWORD attributes = GetFileAttributesA(Ansi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // Creates the last folder of the path only; its parent has to exist.
  bool MakeFolder(const std::string& path) override { return CreateDirectoryA(Ansi(path).c_str(), nullptr) != 0; }
  // Windows refuses to remove a folder that is not empty. ApplyOptions relies on this to keep a
  // program group that holds other things.
  bool RemoveFolder(const std::string& path) override { return RemoveDirectoryA(Ansi(path).c_str()) != 0; }
};

// Needs COM on the calling thread, which Win32Desktop sets up in its constructor. Failures are not
// reported: the shortcut is simply absent when ReadOptions looks for it.
class Win32Links : public LinkWriter {
 public:
  void WriteLink(const std::string& linkPath, const std::string& program, const std::string& workingFolder) override {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
      return;
    }
    // The link object has two interfaces: IShellLinkA takes the target and folder, IPersistFile
    // saves them. QueryInterface adds a reference of its own, so both pointers are released.
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      link->SetPath(Ansi(program).c_str());
      link->SetWorkingDirectory(Ansi(workingFolder).c_str());
      // Save takes a wide path even for the ANSI link interface, so this path skips the code page.
      file->Save(WideFromUtf8(linkPath).c_str(), FALSE);
      file->Release();
    }
    link->Release();
  }
};

class Win32Desktop : public DesktopSystem {
 public:
  // COM once for the shell links of this thread; a thread that has it already counts it again.
  Win32Desktop() : m_com(SUCCEEDED(CoInitialize(nullptr))) {}
  ~Win32Desktop() override {
    // Only a successful CoInitialize is paired with CoUninitialize. It fails, for example, on a
    // thread already set to another threading model, and then there is nothing to give back.
    if (m_com) CoUninitialize();
  }
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  Registry& registry() override { return m_registry; }
  FilesAndFolders& files() override { return m_files; }
  LinkWriter& links() override { return m_links; }
  std::string ProgramFilePath() override {
    // A path that does not fit is cut and the call returns the full buffer size, so only a smaller
    // result is complete. The buffer doubles until then: 260, 520, 1040 characters.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
      if (n == 0) return {};
      if (n < path.size()) {
        path.resize(n);
        return Utf8FromWide(path);
      }
      path.resize(path.size() * 2);
    }
  }
  void Settle() override {
    // Explorer learns of new associations and icons only when told.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  }

 private:
  // Whether this object holds a COM count to give back.
  bool m_com;
  Win32Registry m_registry;
  Win32Files m_files;
  Win32Links m_links;
};

}  // namespace

std::unique_ptr<DesktopSystem> MakeSystemDesktop(const ProgramIcons&) {
  // The icons are the program file's own resources here.
  return std::make_unique<Win32Desktop>();
}

}  // namespace pk

#endif  // _WIN32
