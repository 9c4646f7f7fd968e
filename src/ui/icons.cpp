#include "ui/icons.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <optional>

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
  if (found != listed.constEnd()) return *found;
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  if (files.isEmpty()) {
    static const QStringList none;
    return none;  // not kept: the pictures may not have been made available yet
  }
  return *listed.insert(folder, files);
}

// The files of every size of one picture that the build rendered: NAME.png and NAME@2x.png, or
// NAME-SIZE.png.
QStringList RenderedFiles(const QString& folder, const QString& name) {
  QStringList files;
  for (const QString& file : FilesIn(folder)) {
    // "mainicon-16.png" must not be taken for a size of "mainicon2".
    if (!file.startsWith(name, Qt::CaseInsensitive)) continue;
    const QString rest = file.mid(name.size());
    const bool plain = rest.compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0 ||
                       rest.compare(QStringLiteral("@2x.png"), Qt::CaseInsensitive) == 0;
    const bool sized = rest.startsWith(QLatin1Char('-')) && rest.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    if (plain || sized) files << folder + QLatin1Char('/') + file;
  }
  return files;
}

QIcon FromRenderedFiles(const QString& folder, const QString& name) {
  QIcon icon;
  for (const QString& path : RenderedFiles(folder, name)) {
    // Read as the PNGs they are: a reader left to guess (as QIcon::addFile's is) asks every image
    // plugin installed whether it reads "png", which loads them all, the SVG one with its library.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (reader.read(&image)) icon.addPixmap(QPixmap::fromImage(std::move(image)));  // "@2x": ratio 2, from the name
  }
  return icon;
}

// A picture whose files are read the first time it is drawn or asked for its sizes: the window's
// icon is given as the window is built, and only a window system that shows it reads its pixels
// (X11 and Windows as the window is made; some never). Everything is the read icon's own answer.
class RenderedIconEngine : public QIconEngine {
 public:
  RenderedIconEngine(QString folder, QString name) : m_folder(std::move(folder)), m_name(std::move(name)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }  // made only for a picture the build rendered
  QIconEngine* clone() const override { return new RenderedIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!m_icon) m_icon = FromRenderedFiles(m_folder, m_name);
    return *m_icon;
  }

  QString m_folder;
  QString m_name;
  std::optional<QIcon> m_icon;
};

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
    icon =
        FromRenderedFiles(QStringLiteral(":/icons/listing"), QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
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

QIcon AppIconReadWhenShown(const QString& name) {
  const QString folder = QStringLiteral(":/icons/app");
  if (RenderedFiles(folder, name).isEmpty()) return QIcon();
  return QIcon(new RenderedIconEngine(folder, name));
}

}  // namespace icons
