#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Takes "--floppy DEVICE" (or "--floppy=DEVICE") out of the program's arguments and gives
// DEVICE, the drive that "&Load" and "&Save" use; the rest are files to open. Arguments after
// "--" are files whatever they look like.
std::optional<QString> TakeFloppyOption(QStringList& arguments);

// The text printed, without opening a window, for "--help" or "--version" among the arguments
// before any "--"; none when the arguments are for the window.
std::optional<QString> InformationRequest(const QStringList& arguments);
