#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Takes "--floppy DEVICE" (or "--floppy=DEVICE") out of the program's arguments and gives
// DEVICE, the drive that "&Load" and "&Save" use; the rest are files to open. Arguments after
// "--" are files whatever they look like.
std::optional<QString> TakeFloppyOption(QStringList& arguments);
