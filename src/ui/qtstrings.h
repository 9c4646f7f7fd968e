#pragma once

#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

// Texts on the disk are 8-bit: one byte is one character of Latin-1, both ways.
inline QString FromDisk(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
inline std::string ToDisk(const QString& text) {
  return text.toLatin1().toStdString();
}

// File paths are the file system's bytes.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);

// Accepts only texts that every character of can be stored on the disk as one byte.
class Latin1Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};
