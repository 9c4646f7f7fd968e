#include "image/imagefile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/cpcdsk.h"
#include "image/gzip.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "platform/filelock.h"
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
  const std::vector<std::string_view> extensions = ImageExtensions();
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](std::string_view ext) { return IsExtension(name, ext); });
}

namespace {

// The written kind whose extension the name has, ".gz" and all; the default kind for any other.
Container KindNamed(std::string_view name) {
  for (const ContainerKind& kind : Containers()) {
    if (kind.saveCaption && IsExtension(name, kind.extension)) return kind.container;
  }
  return kDefaultContainer;
}

}  // namespace

std::optional<Container> ContainerForLoad(std::string_view path, std::uint64_t fileSize) {
  const Container named = KindNamed(path);
  if (KindOf(named).fileSize == fileSize) return named;
  return std::nullopt;
}

Container ContainerForName(std::string_view path) {
  return KindNamed(WithoutGzSuffix(path));
}

Container ContainerForSave(std::string_view path) {
  return ContainerForName(path);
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

// The signatures a SAD file begins with: the emulators' and disk tools', and the one this
// program's forerunner wrote.
constexpr std::string_view kSadSignatures[] = {"Aley's disk backup", "Quib's disk backup"};
constexpr std::size_t kSadSignatureSize = 18;

// What a SAD header says the file holds, once it is known to be one this disk can take: up to two
// sides of up to 80 tracks, each of ten 512-byte sectors.
struct SadGeometry {
  int sides = 0;
  int tracks = 0;
  std::uint64_t fileSize() const { return kSadHeaderSize + static_cast<std::uint64_t>(sides) * tracks * kTrackSize; }
  bool standard() const { return sides == kSides && tracks == kTracksPerSide; }
};

Outcome<SadGeometry> ReadSadHeader(std::string_view path, std::span<const std::uint8_t> header) {
  std::string what = "not a SAD file: ";
  if (!IsExtension(path, KindOf(Container::Sad).extension)) {
    // Files are read by the rule that saves them: a name without the extension of another kind
    // holds a SAD file.
    std::string others;
    for (std::string_view extension : ImageExtensions(Layout::Raw))
      others += (others.empty() ? "" : " or ") + std::string(extension);
    what = "not a disk image: a file not named " + others + " must be a SAD file, and ";
  }
  const auto signature =
      std::string_view(reinterpret_cast<const char*>(header.data()), std::min(header.size(), kSadSignatureSize));
  if (header.size() < kSadHeaderSize ||
      std::find(std::begin(kSadSignatures), std::end(kSadSignatures), signature) == std::end(kSadSignatures)) {
    if (header.empty()) return Refuse(what + "this one is empty");
    return Refuse(what + "this one does not begin with \"" + std::string(kSadSignatures[0]) + "\"");
  }
  const int sides = header[18], tracks = header[19], sectors = header[20], sectorSize = header[21] * 64;
  const std::string geometry = std::to_string(sides) + (sides == 1 ? " side" : " sides") + " of " +
                               std::to_string(tracks) + " tracks with " + std::to_string(sectors) + " sectors of " +
                               std::to_string(sectorSize) + " bytes";
  if (sides < 1 || sides > kSides || tracks < 1 || tracks > kTracksPerSide || sectors != kSectorsPerTrack ||
      sectorSize != kSectorSize)
    return Refuse("unsupported SAD: it holds " + geometry +
                  "; a SAM disk has 2 sides of 80 tracks with 10 sectors of 512 bytes");
  return SadGeometry{sides, tracks};
}

Outcome<ImageFormat> DecodeSad(std::string_view path, std::span<const std::uint8_t> file, ImageBuffer& image) {
  const Outcome<SadGeometry> geometry =
      ReadSadHeader(path, file.first(std::min<std::size_t>(file.size(), kSadHeaderSize)));
  if (!geometry) return Refuse(geometry.Message());
  if (file.size() != geometry->fileSize()) {
    return Refuse("a SAD file of " + std::to_string(geometry->sides) + (geometry->sides == 1 ? " side" : " sides") +
                  " of " + std::to_string(geometry->tracks) + " tracks holds " + BytesText(geometry->fileSize()) +
                  "; this one holds " + BytesText(file.size()));
  }
  // Side by side, as the image lies; a disk with fewer sides or tracks leaves the rest empty.
  if (!geometry->standard()) std::fill_n(image.data(), kImageSize, 0);
  for (int side = 0; side < geometry->sides; ++side) {
    const std::size_t from = kSadHeaderSize + static_cast<std::size_t>(side) * geometry->tracks * kTrackSize;
    std::memcpy(image.data() + static_cast<long>(side) * kSideSize, file.data() + from,
                static_cast<std::size_t>(geometry->tracks) * kTrackSize);
  }
  return ImageFormat{Container::Sad};
}

// The rules for an uncompressed file's bytes: the name says which kind it is, the bytes must
// then be a whole file of that kind. Only a ".dsk" name may also hold a CPC DSK file.
LoadOutcome DecodePlain(std::string_view path, std::span<const std::uint8_t> file, ImageBuffer& image) {
  const Container named = KindNamed(path);
  if (!IsRaw(named)) return DecodeSad(path, file, image);
  if (file.size() == KindOf(named).fileSize) {
    for (int k = 0; k < kDskBlocks; ++k)
      std::memcpy(image.data() + DskBlockOffset(k), file.data() + static_cast<long>(k) * kTrackSize, kTrackSize);
    return ImageFormat{named};
  }
  const Container cpc = cpcdsk::IsExtended(file) ? Container::ExtendedCpcDsk : Container::CpcDsk;
  const bool cpcName = IsExtension(path, KindOf(cpc).extension);
  if (cpcName && cpcdsk::HasSignature(file)) {
    if (Outcome<> read = cpcdsk::Read(file, image); !read) return Refuse(read.Message());
    return ImageFormat{cpc};
  }
  const ContainerKind& kind = KindOf(named);
  return Refuse("a " + std::string(kind.extension) + " file holds " + BytesText(kind.fileSize) +
                (cpcName ? ", or is a CPC DSK file" : "") + "; this one holds " + BytesText(file.size()));
}

}  // namespace

std::string BytesText(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits + (n == 1 ? " byte" : " bytes");
}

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

namespace {

// Where image offset `at` lies in a raw file: the tracks of the two sides in turn.
constexpr long RawFileOffset(long at) {
  const long side = at / kSideSize;
  const long onSide = at % kSideSize;
  return (onSide / kTrackSize * 2 + side) * kTrackSize + onSide % kTrackSize;
}

// Copies pieces of the image out of a mapped plain file of the container.
void CopyMapped(ConstBytes file, Container container, ImageBuffer& image, long offset, long length, long stride,
                int count) {
  const bool raw = IsRaw(container);
  // Small pieces far apart (the links) each cost a wait for memory; asked for early, the waits overlap.
  constexpr int kAhead = 16;
  const bool spread = count > kAhead && stride >= 64 && length <= 64;
  for (int i = 0; i < count; ++i, offset += stride) {
    if (spread && i + kAhead < count) {
      const long ahead = offset + kAhead * stride;
      if (ahead >= 0 && ahead < kImageSize)
        __builtin_prefetch(file.data() + (raw ? RawFileOffset(ahead) : kSadHeaderSize + ahead));
    }
    if (offset < 0 || length <= 0 || length > kImageSize - offset) continue;
    std::uint8_t* to = image.data() + offset;
    if (!raw) {
      std::memcpy(to, file.data() + kSadHeaderSize + offset, static_cast<std::size_t>(length));
      continue;
    }
    // A track lies whole in the file: pieces are cut where tracks end.
    for (long at = offset, left = length; left > 0;) {
      const long n = std::min(left, kTrackSize - at % kTrackSize);
      const std::uint8_t* from = file.data() + RawFileOffset(at);
      if (n <= 8) {
        for (long k = 0; k < n; ++k) to[k] = from[k];  // the links: a call to memcpy costs more
      } else {
        std::memcpy(to, from, static_cast<std::size_t>(n));
      }
      at += n, left -= n, to += n;
    }
  }
}

// The error of a mapped file that another program shortened while we read it.
[[noreturn]] void ThrowShortened(const std::string& path) {
  throw FileError("read", path, std::string("Read beyond end of file"));
}

// A plain standard file gives the bytes asked for from a mapping; true when it did.
bool PickMapped(const std::string& path, InputFile& file, std::uint64_t size, std::optional<Container> direct,
                ImageBuffer& image, const PickImageBytes& pick) {
  if (!direct) return false;
  const MappedFile view(file, static_cast<std::size_t>(size));
  if (!view) return false;
  const ConstBytes bytes = view.bytes();
  // What says which file this is, copied out first: every touch of the mapping goes through ReadMapped.
  std::array<std::uint8_t, kSadHeaderSize> head{};
  auto readHead = [&] { std::memcpy(head.data(), bytes.data(), std::min(head.size(), bytes.size())); };
  if (!ReadMapped(bytes, readHead)) ThrowShortened(path);
  if (*direct == Container::Sad) {
    const Outcome<SadGeometry> geometry = ReadSadHeader(path, head);
    if (!geometry || !geometry->standard()) return false;
  }
  // A raw file may be gzip-compressed under a plain name, and then is read as one.
  if (*direct != Container::Sad && gzip::HasMagic(head)) return false;
  pick([&](long offset, long length, long stride, int count) {
    auto copy = [&] { CopyMapped(bytes, *direct, image, offset, length, stride, count); };
    if (!ReadMapped(bytes, copy)) ThrowShortened(path);
  });
  return true;
}

LoadOutcome ReadOpenImageFile(const std::string& path, InputFile& file, ImageBuffer& image, const PickImageBytes* pick,
                              bool* picked) {
  if (picked) *picked = false;
  const std::uint64_t size = file.size();
  if (size > kMaxImageFileSize) {
    file.close();
    return Refuse("it holds " + BytesText(size) + ", more than any image file of this disk");
  }

  const auto direct = ContainerForLoad(path, size);
  if (pick && PickMapped(path, file, size, direct, image, *pick)) {
    file.close();
    if (picked) *picked = true;
    return ImageFormat{*direct};
  }

  // The common files go straight into the image in one read.
  if (direct == Container::Sad) {
    std::array<std::uint8_t, kSadHeaderSize> header;
    file.read(header);
    if (!gzip::HasMagic(header)) {
      const Outcome<SadGeometry> geometry = ReadSadHeader(path, header);
      if (geometry && geometry->standard()) {
        file.read(image.bytes());
        file.close();
        return ImageFormat{Container::Sad};
      }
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
  file.seek(0);  // a SAD file whose header is not the usual one
  file.read(bytes);
  file.close();
  return DecodeImageFile(path, bytes, image);
}

}  // namespace

LoadOutcome ReadImageFile(const std::string& path, ImageBuffer& image) {
  InputFile file(path);
  return ReadOpenImageFile(path, file, image, nullptr, nullptr);
}

LoadOutcome ReadLockedImageFile(const std::string& path, ImageBuffer& image, const PickImageBytes* pick, bool* picked) {
  const FileLock lock(path, LockKind::Shared);
  InputFile file(lock);
  return ReadOpenImageFile(path, file, image, pick, picked);
}

namespace {

// The file of a kind as pieces of the image, in file order.
std::vector<ConstBytes> FilePieces(Container container, const ImageBuffer& image) {
  std::vector<ConstBytes> pieces;
  if (IsRaw(container)) {
    pieces.reserve(kDskBlocks);
    for (int k = 0; k < kDskBlocks; ++k) pieces.push_back(image.bytes().subspan(DskBlockOffset(k), kTrackSize));
  } else {
    pieces = {kSadHeader, image.bytes()};
  }
  return pieces;
}

}  // namespace

std::vector<std::uint8_t> EncodeImageFile(SaveForm form, const ImageBuffer& image) {
  const std::vector<ConstBytes> pieces = FilePieces(form.container, image);
  if (form.compressed) return gzip::Compress(pieces);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kSadFileSize);
  for (const ConstBytes piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

void WriteImageFile(const std::string& path, const ImageBuffer& image) {
  const std::vector<ConstBytes> pieces = FilePieces(ContainerForSave(path), image);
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

LoadOutcome LoadLockedDiskImage(ImageDocument& doc, const PickImageBytes* pick) {
  CloseImage(doc);
  LoadOutcome outcome = ReadLockedImageFile(doc.OpenFileName, doc.DiskImage, pick);
  if (outcome) MarkLoadedFromFile(doc, doc.OpenFileName);
  return outcome;
}

void SaveDiskImage(ImageDocument& doc) {
  WriteImageFile(doc.ImageFileName, doc.DiskImage);
  MarkSaved(doc);
}

}  // namespace pk
