#include "ui/icons.h"

#include <QDir>
#include <QFile>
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

// Every size of one picture that the build rendered: NAME.png and NAME@2x.png, or NAME-SIZE.png.
QIcon FromRenderedFiles(const QString& folder, const QString& name) {
  QIcon icon;
  const QDir dir(folder);
  const QStringList files =
      dir.entryList({name + QStringLiteral(".png"), name + QStringLiteral("@2x.png"), name + QStringLiteral("-*.png")},
                    QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // "mainicon-16.png" must not be taken for a size of "mainicon2".
    const QString rest = file.mid(name.size());
    if (rest != QStringLiteral(".png") && rest != QStringLiteral("@2x.png") && !rest.startsWith(QLatin1Char('-'))) continue;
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
