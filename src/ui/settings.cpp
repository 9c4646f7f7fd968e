#include "ui/settings.h"

#include <QCoreApplication>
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
  // Read afresh (another window may have opened something since), and the change is seen at once
  // by every QSettings of this process; the file itself is written when these settings go, from
  // the event loop: the write waits for the disk, and the listing being drawn does not need it.
  auto* settings = new QSettings(QCoreApplication::instance());
  QStringList list = settings->value(kRecentKey).toStringList();
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > kRecentFiles) list.removeLast();
  settings->setValue(kRecentKey, list);
  if (QCoreApplication::instance()) {
    settings->deleteLater();
  } else {
    delete settings;  // no event loop to write it later
  }
}

void ForgetRecentFiles() {
  QSettings().remove(kRecentKey);
}

}  // namespace settings
