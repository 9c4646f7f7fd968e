/*
 * Converts paths with Qt's file-name encoding and rejects text outside Latin-1.
 */
#include "ui/qtstrings.h"

#include <QFile>

QString PathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string QStringToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QValidator::State Latin1Validator::validate(QString& input, int&) const {
  for (QChar c : input) {
    // Invalid, unlike Intermediate, makes a line edit refuse the keystroke.
    if (c.unicode() > 0xFF) return Invalid;
  }
  return Acceptable;
}
