#include "ui/commandline.h"

std::optional<QString> TakeFloppyOption(QStringList& arguments) {
  static const QString kOption = QStringLiteral("--floppy");
  std::optional<QString> device;
  for (qsizetype i = 0; i < arguments.size();) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("--")) break;
    if (argument == kOption) {
      device = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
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
