#include "ui/settings.h"

#include <QFileInfo>
#include <QSettings>

namespace settings {

namespace {
QString FolderKey(const char* dialog) {
  return QStringLiteral("folders/") + QString::fromLatin1(dialog);
}
}  // namespace

QString LastFolder(const char* dialog) {
  const QString folder = QSettings().value(FolderKey(dialog)).toString();
  // A folder that has gone since is no help: the dialog starts where the platform's starts.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(const char* dialog, const QString& chosen, bool isFolder) {
  const QFileInfo info(chosen);
  QSettings().setValue(FolderKey(dialog), isFolder ? info.absoluteFilePath() : info.absolutePath());
}

}  // namespace settings
