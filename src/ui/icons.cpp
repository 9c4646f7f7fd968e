#include "ui/icons.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

// Outside any namespace, as the resource macro requires; a static library's resources are
// linked in only when named.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace icons {

void InitResources() {
  static bool done = false;
  if (!done) {
    InitIconResources();
    done = true;
  }
}

namespace {

// The files of a folder of the compiled-in pictures, by name, listed once: a listing filtered by
// name patterns for each picture compiles its patterns every time.
const QStringList& FilesIn(const QString& folder) {
  static QHash<QString, QStringList> listed;
  auto found = listed.constFind(folder);
  if (found == listed.constEnd()) found = listed.insert(folder, QDir(folder).entryList(QDir::Files, QDir::Name));
  return *found;
}

// Every size of one picture that the build rendered: NAME.png and NAME@2x.png, or NAME-SIZE.png.
QIcon FromRenderedFiles(const QString& folder, const QString& name) {
  QIcon icon;
  const QDir dir(folder);
  for (const QString& file : FilesIn(folder)) {
    // "mainicon-16.png" must not be taken for a size of "mainicon2".
    if (!file.startsWith(name, Qt::CaseInsensitive)) continue;
    const QString rest = file.mid(name.size());
    const bool plain = rest.compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0 ||
                       rest.compare(QStringLiteral("@2x.png"), Qt::CaseInsensitive) == 0;
    const bool sized = rest.startsWith(QLatin1Char('-')) && rest.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    if (!plain && !sized) continue;
    // Read as the PNGs they are: a reader left to guess (as QIcon::addFile's is) asks every image
    // plugin installed whether it reads "png", which loads them all, the SVG one with its library.
    QImageReader reader(dir.filePath(file), "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (reader.read(&image)) icon.addPixmap(QPixmap::fromImage(std::move(image)));  // "@2x": ratio 2, from the name
  }
  return icon;
}

}  // namespace

QIcon ListingIcon(int index) {
  if (index < 0 || index > 29) {
    static const QIcon blank = [] {
      QPixmap pixmap(16, 16);
      pixmap.fill(Qt::transparent);
      return QIcon(pixmap);
    }();
    return blank;
  }
  static QIcon cache[30];
  QIcon& icon = cache[index];
  if (icon.isNull()) {
    icon = FromRenderedFiles(QStringLiteral(":/icons/listing"), QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
    if (icon.isNull()) icon = ListingIcon(-1);
  }
  return icon;
}

QString AppPicturePath(const QString& name) {
  return QStringLiteral(":/icons/app/%1.svg").arg(name);
}

QIcon AppIcon(const QString& name) {
  return FromRenderedFiles(QStringLiteral(":/icons/app"), name);
}

}  // namespace icons
