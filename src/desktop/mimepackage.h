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

// Who wrote a package, said in its first comment.
inline constexpr std::string_view kOptionsPackageNote =
    "Written by the options of SAM Coup\xC3\xA9 Platterkin, which also removes it.";
inline constexpr std::string_view kInstalledPackageNote =
    "Installed with SAM Coup\xC3\xA9 Platterkin for every user; the options leave it alone.";

std::string MimePackageText(std::string_view type, const MimePackage& package,
                            std::string_view note = kOptionsPackageNote);
// The package installed system-wide with the program: the type's description and every
// extension of the table of image files, plain and gzip-compressed, so that an installed program
// opens what it reads without anyone ticking a box.
MimePackage InstalledMimePackage();
// Reads back what MimePackageText wrote; an unreadable text reads as an empty package.
MimePackage ParseMimePackage(std::string_view text);

struct GlobOwner {
  std::string type;
  int weight = 0;
};
// The type that a globs2 text gives to `pattern` (compared without regard to case), not counting
// `except`; the heaviest wins. None when no other type has the pattern.
std::optional<GlobOwner> GlobOwnerIn(std::string_view globs2, std::string_view pattern, std::string_view except);

// The heaviest weight with which a globs2 text gives `pattern` (compared without regard to case)
// to `type`; 0 when it does not.
int GlobWeightIn(std::string_view globs2, std::string_view pattern, std::string_view type);

}  // namespace pk
