#include "image/imagefile.h"

#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace pk {

std::optional<Container> ContainerForLoad(std::string_view path, std::uint64_t fileSize) {
  const std::string ext = UpperAscii(FileExtension(path));
  if (ext == ".SAD" && fileSize == kSadFileSize) return Container::Sad;
  if (ext == ".DSK" && fileSize == kDskFileSize) return Container::Dsk;
  return std::nullopt;
}

Container ContainerForSave(std::string_view path) {
  return UpperAscii(FileExtension(path)) == ".DSK" ? Container::Dsk : Container::Sad;
}

namespace {
// DSK block k is track k div 2 of side k mod 2.
constexpr long DskBlockOffset(int k) {
  return static_cast<long>(k % 2) * kSideSize + static_cast<long>(k / 2) * kTrackSize;
}
constexpr int kDskBlocks = kSides * kTracksPerSide;
}  // namespace

std::optional<Container> ReadImageFile(const std::string& path, ImageBuffer& image) {
  InputFile file(path);
  const auto container = ContainerForLoad(path, file.size());
  if (container == Container::Sad) {
    file.seek(kSadHeaderSize);
    file.read(image.bytes());
  } else if (container == Container::Dsk) {
    for (int k = 0; k < kDskBlocks; ++k) file.read(image.bytes().subspan(DskBlockOffset(k), kTrackSize));
  }
  file.close();
  return container;
}

void WriteImageFile(const std::string& path, const ImageBuffer& image) {
  if (ContainerForSave(path) == Container::Dsk) {
    std::vector<ConstBytes> blocks;
    blocks.reserve(kDskBlocks);
    for (int k = 0; k < kDskBlocks; ++k) blocks.push_back(image.bytes().subspan(DskBlockOffset(k), kTrackSize));
    WriteFileAtomically(path, blocks);
  } else {
    const ConstBytes pieces[] = {kSadHeader, image.bytes()};
    WriteFileAtomically(path, pieces);
  }
}

bool LoadDiskImage(ImageDocument& doc) {
  doc.ImageLoaded = false;
  if (!ReadImageFile(doc.OpenFileName, doc.DiskImage)) return false;
  doc.ImageLoaded = true;
  doc.ImageFileName = doc.OpenFileName;
  doc.ImageUntitled = false;
  return true;
}

void SaveDiskImage(ImageDocument& doc) {
  WriteImageFile(doc.ImageFileName, doc.DiskImage);
  doc.ImageModified = false;
  doc.ImageUntitled = false;
}

}  // namespace pk
