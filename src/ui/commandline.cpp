/*
 * Two separate scans of the argument list, both ending at the first "--". One removes the floppy
 * option from the list it is given, the other only reads. Their order matters: in "--floppy
 * --help" the first takes "--help" as the device, so a later scan for information requests no
 * longer finds it.
 */
#include "ui/commandline.h"

// When the option is repeated the last one wins. An option without a value gives an empty string,
// which differs from no option at all.
std::optional<QString> TakeFloppyOption(QStringList& arguments) {
  static const QString kOption = QStringLiteral("--floppy");
  std::optional<QString> device;
  // The index moves on only past arguments that stay, as a removal slides the next one into place
  // i.
  for (qsizetype i = 0; i < arguments.size();) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("--")) break;
    if (argument == kOption) {
      device = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
      // As the last argument the option has no value to remove, so the count drops to 1.
      arguments.remove(i, qMin<qsizetype>(2, arguments.size() - i));
    } else if (argument.startsWith(kOption + QLatin1Char('='))) {
      device = argument.mid(kOption.size() + 1);
      arguments.remove(i);
    } else {
      ++i;
    }
  }
  return device;
}

std::optional<QString> InformationRequest(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--")) break;
    if (argument == QLatin1String("--version")) return QStringLiteral("platterkin " PLATTERKIN_VERSION "\n");
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      return QStringLiteral(
          "Usage: platterkin [--floppy DEVICE] [IMAGE...]\n"
          "Shows a SAM Coupe disk image in a window: its files, their types and dates, the disk\n"
          "summary; adds, extracts, views, renames and deletes files, and reads and writes whole\n"
          "SAM floppies. The last IMAGE opens in the window, every earlier one in a window of\n"
          "its own. Arguments after -- are images whatever they look like.\n"
          "  --floppy DEVICE  the drive of the SAM disk menu: a floppy device such as /dev/fd0,\n"
          "                   or an 819,200-byte file in DSK order standing in for one\n"
          "                   (default: $PLATTERKIN_FLOPPY, else /dev/fd0)\n"
          "  --help           show this text and exit\n"
          "  --version        show the version and exit\n"
          "Exit status: 0 when the window is closed, and after --help and --version.\n");
    }
  }
  return std::nullopt;
}
