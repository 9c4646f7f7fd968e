#include "image/imagefile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/cpcdsk.h"
#include "image/gzip.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace pk {

std::string_view WithoutGzSuffix(std::string_view path) {
  return HasGzSuffix(path) ? path.substr(0, path.size() - kGzipExtension.size()) : path;
}

namespace {

bool IsExtension(std::string_view path, std::string_view extension) {
  return UpperAscii(FileExtension(path)) == UpperAscii(extension);
}

}  // namespace

bool HasGzSuffix(std::string_view path) {
  return IsExtension(path, kGzipExtension);
}

bool IsImageFileName(std::string_view path) {
  const std::string_view name = WithoutGzSuffix(path);
  return std::ranges::any_of(ImageExtensions(), [&](std::string_view ext) { return IsExtension(name, ext); });
}

std::optional<Container> ContainerForLoad(std::string_view path, std::uint64_t fileSize) {
  for (const ContainerKind& kind : Containers()) {
    if (kind.fileSize != 0 && kind.fileSize == fileSize && IsExtension(path, kind.extension)) return kind.container;
  }
  return std::nullopt;
}

Container ContainerForSave(std::string_view path) {
  const std::string_view name = WithoutGzSuffix(path);
  for (const ContainerKind& kind : Containers()) {
    if (kind.saveCaption && IsExtension(name, kind.extension)) return kind.container;
  }
  return kDefaultSaveContainer;
}

SaveForm SaveFormFor(std::string_view path) {
  return SaveForm{ContainerForSave(path), HasGzSuffix(path)};
}

namespace {

// Raw block k is track k div 2 of side k mod 2.
constexpr int kDskBlocks = kSides * kTracksPerSide;
constexpr long DskBlockOffset(int k) {
  return static_cast<long>(k % 2) * kSideSize + static_cast<long>(k / 2) * kTrackSize;
}

bool IsRaw(Container container) {
  return KindOf(container).layout == Layout::Raw;
}

// Where each block of a raw file goes in the image, in file order.
std::vector<std::span<std::uint8_t>> RawBlocks(ImageBuffer& image) {
  std::vector<std::span<std::uint8_t>> blocks;
  blocks.reserve(kDskBlocks);
  for (int k = 0; k < kDskBlocks; ++k) blocks.push_back(image.bytes().subspan(DskBlockOffset(k), kTrackSize));
  return blocks;
}

// The rules for an uncompressed file's bytes.
LoadOutcome DecodePlain(std::string_view path, std::span<const std::uint8_t> file, ImageBuffer& image) {
  if (const auto container = ContainerForLoad(path, file.size())) {
    if (*container == Container::Sad) {
      std::memcpy(image.data(), file.data() + kSadHeaderSize, kImageSize);
    } else {
      for (int k = 0; k < kDskBlocks; ++k)
        std::memcpy(image.data() + DskBlockOffset(k), file.data() + static_cast<long>(k) * kTrackSize, kTrackSize);
    }
    return ImageFormat{*container};
  }
  const Container cpc = cpcdsk::IsExtended(file) ? Container::ExtendedCpcDsk : Container::CpcDsk;
  if (IsExtension(path, KindOf(cpc).extension) && cpcdsk::HasSignature(file)) {
    if (Outcome<> read = cpcdsk::Read(file, image); !read) return Refuse(read.Message());
    return ImageFormat{cpc};
  }
  return Refuse("");
}

}  // namespace

LoadOutcome DecodeImageFile(std::string_view path, std::span<const std::uint8_t> file, ImageBuffer& image) {
  if (!gzip::HasMagic(file)) return DecodePlain(path, file, image);
  const Outcome<std::vector<std::uint8_t>> inflated = gzip::Decompress(file, kMaxImageFileSize);
  LoadOutcome outcome = inflated ? DecodePlain(WithoutGzSuffix(path), *inflated, image) : Refuse(inflated.Message());
  if (outcome) {
    outcome->compressed = true;
    return outcome;
  }
  // A raw image whose first two bytes happen to be the gzip magic number is still an image.
  if (LoadOutcome plain = DecodePlain(path, file, image)) return plain;
  return outcome;
}

LoadOutcome ReadImageFile(const std::string& path, ImageBuffer& image) {
  InputFile file(path);
  const std::uint64_t size = file.size();
  // A name that no image file has is refused unread, whatever the file holds.
  if (!IsImageFileName(path) || size > kMaxImageFileSize) {
    file.close();
    return Refuse("");
  }

  // The common files go straight into the image in one read.
  const auto direct = ContainerForLoad(path, size);
  if (direct == Container::Sad) {
    std::array<std::uint8_t, kSadHeaderSize> header;
    file.read(header);
    if (!gzip::HasMagic(header)) {
      file.read(image.bytes());
      file.close();
      return ImageFormat{Container::Sad};
    }
  } else if (direct) {
    // One read puts each track in its place.
    const std::vector<std::span<std::uint8_t>> blocks = RawBlocks(image);
    file.readScattered(blocks);
    file.close();
    if (!gzip::HasMagic(image.bytes())) return ImageFormat{*direct};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kDskFileSize);
    for (const auto& block : blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    return DecodeImageFile(path, bytes, image);
  }

  // Everything else is read whole and decoded in memory.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (direct == Container::Sad) file.seek(0);  // a SAD name whose header began like gzip data
  file.read(bytes);
  file.close();
  return DecodeImageFile(path, bytes, image);
}

void WriteImageFile(const std::string& path, const ImageBuffer& image) {
  std::vector<ConstBytes> pieces;
  if (IsRaw(ContainerForSave(path))) {
    pieces.reserve(kDskBlocks);
    for (int k = 0; k < kDskBlocks; ++k) pieces.push_back(image.bytes().subspan(DskBlockOffset(k), kTrackSize));
  } else {
    pieces = {kSadHeader, image.bytes()};
  }
  if (HasGzSuffix(path)) {
    WriteFileAtomically(path, gzip::Compress(pieces));
  } else {
    WriteFileAtomically(path, pieces);
  }
}

LoadOutcome LoadDiskImage(ImageDocument& doc) {
  CloseImage(doc);
  LoadOutcome outcome = ReadImageFile(doc.OpenFileName, doc.DiskImage);
  if (outcome) MarkLoadedFromFile(doc, doc.OpenFileName);
  return outcome;
}

void SaveDiskImage(ImageDocument& doc) {
  WriteImageFile(doc.ImageFileName, doc.DiskImage);
  MarkSaved(doc);
}

}  // namespace pk
