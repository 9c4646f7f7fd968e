#pragma once

#include <QString>
#include <string_view>

#include "host/imagefiles.h"
#include "samfs/files.h"

// The program's own message boxes: each text and the width its box was laid out for, which the
// box rule centres on the window (WindowBoxes). The tests read this table too.
struct BoxText {
  const char* text;
  int width;
};

namespace boxes {

inline constexpr BoxText kInvalidImage{"\rInvalid diskimage", 161};
inline constexpr BoxText kSaveChanges{"Save changes to diskimage ?", 267};
// The question as asked, naming the image: "Save changes to diskimage GAMES.dsk ?".
inline QString SaveChangesText(const QString& imageName) {
  return QStringLiteral("Save changes to diskimage %1 ?").arg(imageName);
}
// Follows "\r" and the image file's name.
inline constexpr BoxText kReplaceChanged{
    " has been changed on disk since it was opened.\r\n"
    "Replace it with this diskimage ?",
    380};
inline constexpr BoxText kDirectoryFull{pk::kDirectoryFull, 141};
inline constexpr BoxText kNotEnoughSpace{pk::kNotEnoughSpace, 226};
inline constexpr BoxText kDeleteFile{"Delete this file from diskimage ?", 247};
inline constexpr BoxText kDiskLoadingError{"\r\nDisk Loading Error", 167};
inline constexpr BoxText kDiskWriteError{"\r\nDisk write Error", 151};

// The boxes that show a refusal of the core as it stands, by its text.
inline constexpr BoxText kRefusals[] = {kDirectoryFull, kNotEnoughSpace};

// The width laid out for a refusal's text, or 0 when the table has none for it.
constexpr int RefusalWidth(std::string_view text) {
  for (const BoxText& box : kRefusals) {
    if (text == box.text) return box.width;
  }
  return 0;
}

}  // namespace boxes
