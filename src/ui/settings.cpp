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

namespace {
const QString kRecentKey = QStringLiteral("recent/files");
}  // namespace

QStringList RecentFiles() {
  QSettings settings;
  const QStringList stored = settings.value(kRecentKey).toStringList();
  QStringList present;
  for (const QString& path : stored) {
    if (QFileInfo(path).isFile() && !present.contains(path)) present << path;
  }
  if (present != stored) settings.setValue(kRecentKey, present);
  return present;
}

void RememberRecentFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QSettings settings;
  QStringList list = settings.value(kRecentKey).toStringList();
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > kRecentFiles) list.removeLast();
  settings.setValue(kRecentKey, list);
}

void ForgetRecentFiles() {
  QSettings().remove(kRecentKey);
}

}  // namespace settings
