#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// Takes "--floppy DEVICE" (or "--floppy=DEVICE") out of the program's arguments and gives
// DEVICE, the drive that "&Load" and "&Save" use; the rest are files to open. Arguments after
// "--" are files whatever they look like.
std::optional<QString> TakeFloppyOption(QStringList& arguments);

// The name a disk read from a floppy is saved under unless the user picks another: its disk name
// with blanks and control characters trimmed from both ends, made safe as a file name, followed
// by ".dsk"; "Untitled.dsk" for a disk without a name.
std::string FloppyImageFileName(const std::string& diskName);
