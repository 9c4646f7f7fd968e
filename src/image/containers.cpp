/*
 * Answers questions about image file kinds from one constant table. Lookups by kind go through
 * KindOf, while the lists of extensions and save forms are built by walking the rows, so row order
 * decides their order. The returned views and references point at static data and stay valid.
 */
#include "image/containers.h"

#include <algorithm>
#include <array>

namespace pk {

namespace {

constexpr std::uint32_t kRawSize = 819'200;
// The 22-byte header plus the raw disk: 819,222 bytes.
constexpr std::uint32_t kSadSize = 22 + kRawSize;

constexpr std::array<ContainerKind, 5> kContainers = {{
    {Container::Dsk, "DSK", ".dsk", Layout::Raw, kRawSize, "DSK diskimage"},
    {Container::Sad, "SAD", ".sad", Layout::Sad, kSadSize, "SAD diskimage"},
    {Container::Mgt, "MGT", ".mgt", Layout::Raw, kRawSize, "MGT diskimage"},
    // Emulators' files: read, never written (a save writes the raw layout under a .dsk name).
    {Container::ExtendedCpcDsk, "EDSK", ".dsk", Layout::Cpc, 0, nullptr},
    {Container::CpcDsk, "CPC DSK", ".dsk", Layout::Cpc, 0, nullptr},
}};

// A linear search keeps the first occurrence in place; ".dsk" stands in three rows but is listed
// once.
void AddOnce(std::vector<std::string_view>& extensions, std::string_view extension) {
  if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) extensions.push_back(extension);
}

}  // namespace

std::span<const ContainerKind> Containers() {
  return kContainers;
}

// Every Container value needs a row in the table, since the search result is dereferenced without
// a test for the end.
const ContainerKind& KindOf(Container container) {
  return *std::find_if(kContainers.begin(), kContainers.end(),
                       [&](const ContainerKind& kind) { return kind.container == container; });
}

const char* ContainerName(Container container) {
  return KindOf(container).name;
}

std::vector<std::string_view> ImageExtensions() {
  std::vector<std::string_view> extensions;
  for (const ContainerKind& kind : kContainers) AddOnce(extensions, kind.extension);
  return extensions;
}

std::vector<std::string_view> ImageExtensions(Layout layout) {
  std::vector<std::string_view> extensions;
  for (const ContainerKind& kind : kContainers) {
    // Raw gives ".dsk" and ".mgt"; Cpc gives a single ".dsk" from its two rows.
    if (kind.layout == layout) AddOnce(extensions, kind.extension);
  }
  return extensions;
}

std::vector<SaveForm> SaveForms() {
  std::vector<SaveForm> forms;
  // Compression is the outer loop, so the three written kinds come plain first and then
  // compressed, six forms in all.
  for (bool compressed : {false, true}) {
    for (const ContainerKind& kind : kContainers) {
      if (kind.saveCaption) forms.push_back({kind.container, compressed});
    }
  }
  return forms;
}

// The form must be of a written kind: a null caption cannot be appended to a string.
std::string SaveFormCaption(SaveForm form) {
  return std::string(form.compressed ? "Compressed " : "") + KindOf(form.container).saveCaption;
}

std::string SaveFormSuffix(SaveForm form) {
  // Adding 1 skips the dot: ".sad" gives "sad", or "sad.gz" when compressed.
  return std::string(KindOf(form.container).extension + 1) + (form.compressed ? std::string(kGzipExtension) : "");
}

}  // namespace pk
