#pragma once

#include <QCoreApplication>
#include <QString>
#include <string_view>

#include "host/imagefiles.h"
#include "samfs/files.h"

// The program's own message boxes: each text and the width its box was laid out for, which the
// box rule centres on the window (WindowBoxes). The tests read this table too. The window's own
// texts are shown in the user's language (Text); the two that are the core's refusals stay as the
// core gives them, in English, as the command-line tool prints them too.
struct BoxText {
  const char* text;
  int width;
};

namespace boxes {

inline constexpr BoxText kInvalidImage{QT_TRANSLATE_NOOP("boxes", "\rInvalid diskimage"), 161};
inline constexpr BoxText kSaveChanges{QT_TRANSLATE_NOOP("boxes", "Save changes to diskimage ?"), 267};
// The question as asked, naming the image: "Save changes to diskimage GAMES.dsk ?".
inline QString SaveChangesText(const QString& imageName) {
  return QCoreApplication::translate("boxes", "Save changes to diskimage %1 ?").arg(imageName);
}
// Follows "\r" and the image file's name.
inline constexpr BoxText kReplaceChanged{QT_TRANSLATE_NOOP("boxes", " has been changed on disk since it was opened.\r\n"
                                                            "Replace it with this diskimage ?"),
                                          380};
inline constexpr BoxText kDirectoryFull{pk::kDirectoryFull, 141};
inline constexpr BoxText kNotEnoughSpace{pk::kNotEnoughSpace, 226};
inline constexpr BoxText kDeleteFile{QT_TRANSLATE_NOOP("boxes", "Delete this file from diskimage ?"), 247};
inline constexpr BoxText kDiskLoadingError{QT_TRANSLATE_NOOP("boxes", "\r\nDisk Loading Error"), 167};
inline constexpr BoxText kDiskWriteError{QT_TRANSLATE_NOOP("boxes", "\r\nDisk write Error"), 151};

// A box's text in the user's language (the core's refusals as they are).
inline QString Text(const BoxText& box) {
  return QCoreApplication::translate("boxes", box.text);
}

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
