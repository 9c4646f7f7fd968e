#include "ui/icons.h"

#include <QFile>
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
    const QString path = QStringLiteral(":/icons/listing/%1.svg").arg(index, 2, 10, QLatin1Char('0'));
    icon = QFile::exists(path) ? QIcon(path) : ListingIcon(-1);
  }
  return icon;
}

QString AppPicturePath(const QString& name) {
  return QStringLiteral(":/icons/app/%1.svg").arg(name);
}

QIcon AppIcon(const QString& name) {
  const QString path = AppPicturePath(name);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace icons
