/*
 * Gives the options tests a desktop made of plain containers, which a test fills directly and
 * inspects afterwards. MemoryDesktop owns the parts and hands them out through the DesktopSystem
 * interface, so the code under test works on the same objects the test looks at. The link writer
 * holds a reference to the file store: a written link turns up there as a file and in that store's
 * log. Filling the containers directly or through Put is not logged, so a log holds what was done
 * through the interfaces.
 */
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktopsystem.h"

// An in-memory registry, file system and link writer that behave as the Windows ones do where the
// options depend on it, and keep a log of every change.
namespace pk::test {

// Folds ASCII letters only; the bytes of a UTF-8 character pass unchanged. "DefaultIcon" becomes
// "defaulticon".
inline std::string LowerKey(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

class MemoryRegistry : public Registry {
 public:
  // Keys by lower-case path without the leading "\"; values by lower-case name.
  using Values = std::map<std::string, std::string>;
  // One map for each root, indexed by int(RootKey), so the enumerators must have the values 0 and
  // 1.
  std::map<std::string, Values> keys[2];
  std::set<std::string> refuseWrites;  // lower-case key paths whose values cannot be written
  std::vector<std::string> changes;    // "write <root>\<key>[<name>]=<value>", "delete <root>\<key>"

  // Set-up and inspection, outside the options' view.
  void Put(RootKey root, std::string_view key, std::string_view name, std::string_view value) {
    // Every key above is made too, as an empty key, because a registry has no key without its
    // parents. refuseWrites is not consulted here.
    for (const std::string& k : Chain(key)) keys[int(root)][k];
    keys[int(root)][Normal(key)][LowerKey(name)] = std::string(value);
  }
  bool Has(RootKey root, std::string_view key) const { return keys[int(root)].count(Normal(key)) != 0; }
  // Tells a missing key or value (nullopt) from an empty string, which ReadString cannot.
  std::optional<std::string> Get(RootKey root, std::string_view key, std::string_view name = "") const {
    auto k = keys[int(root)].find(Normal(key));
    if (k == keys[int(root)].end()) return std::nullopt;
    auto v = k->second.find(LowerKey(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
  }

  void SetRootKey(RootKey root) override {
    // The open path belongs to the old root and would name a different key under the new one.
    CloseKey();
    m_root = root;
  }
  bool OpenKey(std::string_view key, bool canCreate) override {
    // A relative key starts at the open key. The caller's spelling is kept for error messages,
    // while the look-up uses the lower-case form.
    const std::string shown = JoinKeyPath(ResolveKeyPath(m_open.value_or(""), key));
    const std::string path = LowerKey(shown);
    // Dropped only now, since the resolving above still needs it; from here on a failed opening
    // leaves no key open.
    m_open.reset();
    if (path.empty()) return false;
    if (!keys[int(m_root)].count(path)) {
      if (!canCreate) return false;
      // Creating keys is not logged; only values written and keys deleted are.
      for (const std::string& k : Chain(path)) keys[int(m_root)][k];
    }
    m_open = path;
    m_shown = shown;
    return true;
  }
  void CloseKey() override { m_open.reset(); }
  std::string ReadString(std::string_view name) override {
    // No open key, no such value and an empty value all read as an empty string.
    if (!m_open) return {};
    const Values& values = keys[int(m_root)][*m_open];
    auto v = values.find(LowerKey(name));
    return v == values.end() ? std::string() : v->second;
  }
  void WriteString(std::string_view name, std::string_view value) override {
    // Thrown before anything changes, so a refused write leaves neither a value nor a log entry.
    if (!m_open || refuseWrites.count(*m_open)) throw RegistryError(m_shown, name, "Access is denied.");
    keys[int(m_root)][*m_open][LowerKey(name)] = std::string(value);
    changes.push_back("write " + RootName() + "\\" + *m_open + "[" + std::string(name) + "]=" + std::string(value));
  }
  // Takes the key with everything below it but logs one entry, for the key that was named. If
  // nothing matches, it returns false and logs nothing.
  bool DeleteKey(std::string_view key) override {
    const std::string path = LowerKey(JoinKeyPath(ResolveKeyPath(m_open.value_or(""), key)));
    auto& all = keys[int(m_root)];
    bool any = false;
    for (auto it = all.begin(); it != all.end();) {
      // The added backslash keeps neighbours: deleting ".dsk" does not match ".dskx".
      if (it->first == path || it->first.rfind(path + "\\", 0) == 0) {
        it = all.erase(it);
        any = true;
      } else {
        ++it;
      }
    }
    if (any) changes.push_back("delete " + RootName() + "\\" + path);
    return any;
  }

 private:
  static std::string Normal(std::string_view key) { return LowerKey(JoinKeyPath(ResolveKeyPath("", key))); }
  // The key and every key above it.
  static std::vector<std::string> Chain(std::string_view key) {
    std::vector<std::string> chain;
    std::string path;
    for (const std::string& part : ResolveKeyPath("", key)) {
      path += (path.empty() ? "" : "\\") + LowerKey(part);
      chain.push_back(path);
    }
    return chain;
  }
  std::string RootName() const { return m_root == RootKey::ClassesRoot ? "HKCR" : "HKCU"; }

  RootKey m_root = RootKey::ClassesRoot;
  std::optional<std::string> m_open;
  std::string m_shown;  // the open key as it was named
};

class MemoryFiles : public FilesAndFolders {
 public:
  // Paths are compared as exact strings, case included. Tests may insert a file whose folder is
  // not in the set.
  std::set<std::string> files;
  std::set<std::string> folders;
  std::vector<std::string> changes;  // "rm <path>", "mkdir <path>", "rmdir <path>", "link <path>"

  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  bool RemoveFile(const std::string& path) override {
    if (!files.erase(path)) return false;
    changes.push_back("rm " + path);
    return true;
  }
  bool FolderExists(const std::string& path) override { return folders.count(path) != 0; }
  bool MakeFolder(const std::string& path) override {
    // Makes one level at a time: the parent must be present and the name not yet taken by a file
    // or folder.
    if (folders.count(path) || files.count(path) || !folders.count(Parent(path))) return false;
    folders.insert(path);
    changes.push_back("mkdir " + path);
    return true;
  }
  bool RemoveFolder(const std::string& path) override {
    if (!folders.count(path)) return false;
    for (const auto* set : {&files, &folders}) {
      for (const std::string& p : *set) {
        // Anything below the folder blocks its removal. The separator check keeps "/x/Sample" from
        // counting as content of "/x/Sam".
        if (p.size() > path.size() && p.rfind(path, 0) == 0 && IsSeparator(p[path.size()])) return false;
      }
    }
    folders.erase(path);
    changes.push_back("rmdir " + path);
    return true;
  }
  // Both separators, so that the Windows names of the shortcuts work here too.
  static bool IsSeparator(char c) { return c == '/' || c == '\\'; }
  static std::string Parent(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
};

class MemoryLinks : public LinkWriter {
 public:
  struct Link {
    std::string program;
    std::string workingFolder;
  };
  explicit MemoryLinks(MemoryFiles& files) : m_files(files) {}
  // The last write to each path. Removing the file later leaves its entry here, so the file store
  // tells whether a link still exists.
  std::map<std::string, Link> written;

  // As a shell link: saved only into an existing folder.
  void WriteLink(const std::string& linkPath, const std::string& program, const std::string& workingFolder) override {
    if (!m_files.folders.count(MemoryFiles::Parent(linkPath))) return;
    m_files.files.insert(linkPath);
    m_files.changes.push_back("link " + linkPath);
    written[linkPath] = {program, workingFolder};
  }

 private:
  MemoryFiles& m_files;
};

class MemoryDesktop : public DesktopSystem {
 public:
  MemoryRegistry memoryRegistry;
  MemoryFiles memoryFiles;
  MemoryLinks memoryLinks{memoryFiles};
  std::string program = "/opt/sam tools/platterkin";
  // Counts the Settle calls: reading must leave it alone, and applying must add one even when it
  // throws.
  int settled = 0;

  Registry& registry() override { return memoryRegistry; }
  FilesAndFolders& files() override { return memoryFiles; }
  LinkWriter& links() override { return memoryLinks; }
  std::string ProgramFilePath() override { return program; }
  void Settle() override { ++settled; }

  // Everything the options wrote, created or deleted.
  std::vector<std::string> Changes() const {
    // Registry entries come first, then files, whatever order they happened in.
    std::vector<std::string> all = memoryRegistry.changes;
    all.insert(all.end(), memoryFiles.changes.begin(), memoryFiles.changes.end());
    return all;
  }
};

}  // namespace pk::test
