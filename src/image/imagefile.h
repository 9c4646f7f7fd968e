#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/diskimage.h"
#include "image/document.h"

namespace pk {

inline constexpr int kSadHeaderSize = 22;
inline constexpr int kSadFileSize = kSadHeaderSize + kImageSize;  // 819,222
inline constexpr int kDskFileSize = kImageSize;                   // 819,200
inline constexpr std::array<std::uint8_t, kSadHeaderSize> kSadHeader = {
    'Q',  'u', 'i', 'b', '\'', 's', ' ', 'd', 'i', 's', 'k', ' ', 'b', 'a', 'c', 'k', 'u', 'p',
    0x02,  // sides
    0x50,  // tracks per side
    0x0A,  // sectors per track
    0x08,  // bytes per sector / 64
};

enum class Container { Dsk, Sad };

// Which container a file of this name and size is read as, or nothing when it is rejected.
std::optional<Container> ContainerForLoad(std::string_view path, std::uint64_t fileSize);
// Which container a save under this name writes: DSK for ".dsk" in any case, SAD for anything else.
Container ContainerForSave(std::string_view path);

// Reads the image file at `path` into `image` and gives its container, or nothing (and reads
// nothing) when its name and size fit neither container. Throws FileError.
std::optional<Container> ReadImageFile(const std::string& path, ImageBuffer& image);
// Writes `image` to `path` in the container its name chooses, replacing the file atomically.
// Throws FileError; the previous file is then left whole.
void WriteImageFile(const std::string& path, const ImageBuffer& image);

// Loads the document's OpenFileName into DiskImage. Clears ImageLoaded first; the caller has
// already turned OpenFileName into its display form. On acceptance sets ImageLoaded, ImageFileName and clears
// ImageUntitled, and gives true; on rejection gives false with ImageLoaded false (the caller shows
// the message, then empties OpenFileName). The directory scan is the caller's next step.
// Throws FileError with ImageLoaded false.
bool LoadDiskImage(ImageDocument& doc);

// Writes DiskImage to ImageFileName and clears ImageModified and ImageUntitled. Throws FileError
// with both flags and the previous file as they were.
void SaveDiskImage(ImageDocument& doc);

}  // namespace pk
