#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

// The two roots the options read and write.
enum class RootKey { ClassesRoot, CurrentUser };

// A hierarchical store of keys with string values, used the way the options need it: select a
// root, open one key at a time (creating it on request), read and write its values, delete a key
// with everything below it. Key paths separate their parts with "\"; a path that begins with "\"
// is taken from the root, any other from the open key. The value name "" is the key's default
// value.
class Registry {
 public:
  virtual ~Registry() = default;

  virtual void SetRootKey(RootKey root) = 0;
  // Opens `key` in place of the open one; with `canCreate`, a missing key is created first.
  // False when the key cannot be opened (or created); no key is open then.
  virtual bool OpenKey(std::string_view key, bool canCreate) = 0;
  virtual void CloseKey() = 0;
  // A value of the open key; a missing value (or no open key) reads as empty.
  virtual std::string ReadString(std::string_view name) = 0;
  // Writes a value of the open key; throws RegistryError when it cannot.
  virtual void WriteString(std::string_view name, std::string_view value) = 0;
  // Deletes `key` with all its subkeys; false when there was nothing to delete or it failed.
  virtual bool DeleteKey(std::string_view key) = 0;
};

// A value that could not be written. The message names the key and the value.
class RegistryError : public std::runtime_error {
 public:
  RegistryError(std::string_view key, std::string_view name, std::string_view reason);
};

// The parts of `path` resolved against the open key `current` (both "\"-separated); empty parts
// are dropped.
std::vector<std::string> ResolveKeyPath(std::string_view current, std::string_view path);
std::string JoinKeyPath(const std::vector<std::string>& parts);
// Key names compare as Windows compares them: ASCII letters without regard to case.
bool SameKeyName(std::string_view a, std::string_view b);

}  // namespace pk
