#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "image/containers.h"
#include "image/diskimage.h"
#include "image/document.h"

namespace pk {

inline constexpr int kSadHeaderSize = 22;
inline constexpr int kSadFileSize = kSadHeaderSize + kImageSize;  // 819,222
inline constexpr int kDskFileSize = kImageSize;                   // 819,200
// The signature that SAM emulators and disk tools write and check, then the geometry.
inline constexpr std::array<std::uint8_t, kSadHeaderSize> kSadHeader = {
    'A',  'l', 'e', 'y', '\'', 's', ' ', 'd', 'i', 's', 'k', ' ', 'b', 'a', 'c', 'k', 'u', 'p',
    0x02,  // sides
    0x50,  // tracks per side
    0x0A,  // sectors per track
    0x08,  // bytes per sector / 64
};
// The largest image file read, and the most a compressed one may hold: room for any CPC DSK file
// of this disk, and a bound on what a hostile file can cost.
inline constexpr std::size_t kMaxImageFileSize = 4 * 1024 * 1024;

// "819,200 bytes", "1 byte": a size as the messages give it.
std::string BytesText(std::uint64_t n);

// How an accepted file was read.
struct ImageFormat {
  Container container = Container::Dsk;
  bool compressed = false;  // gzip
  friend bool operator==(const ImageFormat&, const ImageFormat&) = default;
};

// Reading an image file gives its format when it was accepted; a refusal says what is wrong,
// e.g. "unsupported DSK: track 12 side 1 has 9 sectors".
using LoadOutcome = Outcome<ImageFormat>;

// The name without a final ".gz" (any case), which decides the container of compressed files.
std::string_view WithoutGzSuffix(std::string_view path);
// True when the name ends in ".gz" (any case): a save writes it compressed.
bool HasGzSuffix(std::string_view path);
// True for the names images are kept under: an extension of ImageExtensions(), maybe followed by
// ".gz".
bool IsImageFileName(std::string_view path);

// Which kind a file of this name holds, by the name without ".gz": the written kind with the
// name's extension (DSK for ".dsk", MGT for ".mgt", the same layout), kDefaultContainer (SAD) for
// any other name. Loading and saving follow the same rule, so that whatever is saved reads back.
Container ContainerForName(std::string_view path);
// Which kind an uncompressed file of this name (".gz" included) and size is, if its size is that
// of a whole standard file of the kind: ".dsk" or ".mgt" of 819,200 bytes, any other name of
// 819,222 bytes (SAD); nothing otherwise.
std::optional<Container> ContainerForLoad(std::string_view path, std::uint64_t fileSize);
// Which kind a save under this name writes: ContainerForName.
Container ContainerForSave(std::string_view path);
// The form a save under this name writes: ContainerForSave, compressed when the name ends in ".gz".
SaveForm SaveFormFor(std::string_view path);

// Reads the bytes of a whole image file named `path` into `image`. A file that begins 1F 8B is
// decompressed first (at most kMaxImageFileSize bytes) and read by the name without ".gz". The
// name decides the kind (ContainerForName): ".dsk" and ".mgt" files hold the raw layout (a ".dsk"
// file that begins like a CPC DSK is read as one); any other name holds a SAD file, whose header
// must carry the SAD signature and the geometry of a SAM disk (up to 2 sides of up to 80 tracks of
// ten 512-byte sectors; what a smaller disk lacks is left empty), and whose size must be what the
// header says. A rejected file leaves `image` as it was, and the refusal says why.
LoadOutcome DecodeImageFile(std::string_view path, std::span<const std::uint8_t> file, ImageBuffer& image);

// The bytes of an image file of the form: the container's layout, gzip-compressed when the form
// says so; what WriteImageFile writes under a name of that form.
std::vector<std::uint8_t> EncodeImageFile(SaveForm form, const ImageBuffer& image);

// Reads the image file at `path` into `image` (as DecodeImageFile does) with as few reads as it
// can. Throws FileError.
LoadOutcome ReadImageFile(const std::string& path, ImageBuffer& image);
// Copies image bytes from the file into the same places of the image: `count` pieces of `length`
// bytes each, `stride` bytes apart, the first at `offset` (offsets in the image's order, whatever
// the file's). A piece that does not lie wholly inside the image is not copied.
using CopyImageBytes = std::function<void(long offset, long length, long stride, int count)>;
// A reader of part of a disk: asks the copier for the bytes it needs, and may read in the image
// what it has had copied already (a directory says where the rest lies).
using PickImageBytes = std::function<void(const CopyImageBytes& copy)>;

// Reads the image file at `path` into `image` as ReadImageFile does, under the file's shared lock
// (a change rewriting the file waits until the read is over), opening the file once. With `pick`,
// a plain standard DSK, MGT or SAD file (the usual file: the size of its kind, not compressed, a
// SAD header of a whole disk) is mapped instead and only the bytes `pick` asks for are copied into
// `image`, the rest left as it was; `*picked` then says true. Every other file is read whole.
// Throws FileError.
LoadOutcome ReadLockedImageFile(const std::string& path, ImageBuffer& image, const PickImageBytes* pick = nullptr,
                                bool* picked = nullptr);

// Writes `image` to `path` in the container its name chooses, gzip-compressed when the name ends
// in ".gz", replacing the file atomically. Throws FileError; the previous file is then left whole.
void WriteImageFile(const std::string& path, const ImageBuffer& image);

// Loads the document's OpenFileName into DiskImage. Clears ImageLoaded first; the caller has
// already turned OpenFileName into its display form. On acceptance sets ImageLoaded,
// ImageFileName and clears ImageUntitled; on rejection ImageLoaded stays false (the caller shows
// the message, then empties OpenFileName). The directory scan is the caller's next step.
// Throws FileError with ImageLoaded false.
LoadOutcome LoadDiskImage(ImageDocument& doc);
// The same under the file's shared lock, the file opened once; with `pick`, as ReadLockedImageFile
// reads.
LoadOutcome LoadLockedDiskImage(ImageDocument& doc, const PickImageBytes* pick = nullptr);

// Writes DiskImage to ImageFileName and clears ImageModified and ImageUntitled. Throws FileError
// with both flags and the previous file as they were.
void SaveDiskImage(ImageDocument& doc);

}  // namespace pk
