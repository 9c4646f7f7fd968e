#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The shared-mime-info package that defines the program's one document type, and the compiled
// glob lists that say which type a desktop gives a file name.
namespace pk {

struct MimePackage {
  std::optional<std::string> comment;  // the type's description
  std::vector<std::string> globs;      // "*.dsk", "*.sad"
  bool empty() const { return !comment && globs.empty(); }
};

// Our globs outweigh the usual weight (50) of other packages, so that the extensions go to this
// type as they do on a registry.
inline constexpr int kGlobWeight = 60;

std::string MimePackageText(std::string_view type, const MimePackage& package);
// Reads back what MimePackageText wrote; an unreadable text reads as an empty package.
MimePackage ParseMimePackage(std::string_view text);

struct GlobOwner {
  std::string type;
  int weight = 0;
};
// The type that a globs2 text gives to `pattern` (compared without regard to case), not counting
// `except`; the heaviest wins. None when no other type has the pattern.
std::optional<GlobOwner> GlobOwnerIn(std::string_view globs2, std::string_view pattern, std::string_view except);

}  // namespace pk
