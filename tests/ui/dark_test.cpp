// The window on a dark desktop (Fusion with a dark palette): the listing's pictures, the warning
// and refusal lines, the viewer's text and the About box stay readable. With
// PLATTERKIN_SCREENSHOTS=folder the suite also saves what it drew there (and, on a real X
// display, the whole screen with its window manager) for a person to look at.
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTreeWidget>
#include <cmath>

#include "support/fixtures.h"
#include "ui/about.h"
#include "ui/icons.h"
#include "ui/typeddialogs.h"
#include "ui/viewer.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Fusion's own dark scheme, as dark desktop themes set it.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x24, 0x24, 0x24), text(0xee, 0xee, 0xee);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
  p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return p;
}

double Luminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The picture as drawn over `background`.
QImage Over(const QPixmap& picture, const QColor& background) {
  QImage image(picture.size(), QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, picture);
  return image;
}

// The share of the picture's pixels that stand out from `background` by at least `ratio`.
double ShareStandingOut(const QImage& image, const QColor& background, double ratio) {
  int standing = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Contrast(image.pixel(x, y), background.rgb()) >= ratio) ++standing;
  return double(standing) / (image.width() * image.height());
}
// The contrast of the pixel that stands out most: for text, that of the letters themselves.
double BestContrast(const QImage& image, const QColor& background) {
  double best = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) best = std::max(best, Contrast(image.pixel(x, y), background.rgb()));
  return best;
}

void Keep(QWidget* widget, const char* name) {
  const QString folder = qEnvironmentVariable("PLATTERKIN_SCREENSHOTS");
  if (folder.isEmpty()) return;
  widget->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

}  // namespace

class DarkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
  }

  // Every picture of the listing keeps itself apart from a dark list about as well as it does
  // from a white one.
  void theListingsPicturesStandOut() {
    const QColor base = DarkPalette().color(QPalette::Base);
    QStringList faint;
    for (int i = 0; i < 30; ++i) {
      const QImage image = Over(icons::ListingIcon(i).pixmap(QSize(16, 16), 1.0), base);
      const double share = ShareStandingOut(image, base, 3.0);
      // As much of it as stands out on a white list, or a quarter of it (a picture that is mostly
      // a dark frame with light inside stands out by its inside).
      const double light =
          ShareStandingOut(Over(icons::ListingIcon(i).pixmap(QSize(16, 16), 1.0), Qt::white), Qt::white, 3.0);
      if (share < std::min(0.25, 0.8 * light))
        faint << QStringLiteral("%1 (%2% against %3% on white)").arg(i).arg(int(share * 100)).arg(int(light * 100));
    }
    QVERIFY2(faint.isEmpty(), qPrintable(QStringLiteral("faint on a dark list: ") + faint.join(QStringLiteral(", "))));
  }

  void theWarningUnderTheListingIsReadable() {
    TempDir dir;
    const std::string path = dir.file("notsam.mgt");
    WriteImage(path, 0xe5);  // a formatted but never written disk: not a SAM directory
    Harness h({Q(path)});
    h.coldStart();
    auto* warning = Widget<QLabel>(*h.form, "DiskWarning");
    QVERIFY2(!warning->text().isEmpty(), "no warning for a disk of 0xe5 bytes");
    const double contrast = BestContrast(warning->grab().toImage(), DarkPalette().color(QPalette::Window));
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("warning contrast %1").arg(contrast)));
    h.form->resize(760, 420);
    Keep(h.form.get(), "dark-warning");
  }

  void aRefusalInADialogIsReadable() {
    AddAsDialog dialog;
    dialog.Refusal.Show("The load address must be a number.", dialog.Load);
    dialog.show();
    QTest::qWait(0);
    const double contrast = BestContrast(dialog.Refusal.Label->grab().toImage(), DarkPalette().color(QPalette::Window));
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("refusal contrast %1").arg(contrast)));
    Keep(&dialog, "dark-addas");
  }

  void theViewersListingIsReadable() {
    TempDir dir;
    const std::string path = dir.file("basic.dsk");
    pk::test::WriteFile(path, pk::test::FixtureBytes("basic-program.mgt"));
    Harness h;
    h.open(path);
    QTreeWidget* list = Widget<QTreeWidget>(*h.form, "ListView1");
    list->setCurrentItem(list->topLevelItem(0));
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    const QList<ViewerWindow*> viewers = h.form->findChildren<ViewerWindow*>();
    QCOMPARE(viewers.size(), 1);
    QTest::qWait(0);
    QPlainTextEdit* text = viewers.first()->TextView();
    const double contrast = BestContrast(text->viewport()->grab().toImage(), DarkPalette().color(QPalette::Base));
    QVERIFY2(contrast >= 7, qPrintable(QStringLiteral("listing contrast %1").arg(contrast)));
    Keep(viewers.first(), "dark-viewer");
  }

  // The program's name in the About box, drawn in the logo's own dark blue, needs a light ground.
  void theAboutBoxsLogoIsReadable() {
    TAboutBox about;
    about.show();
    QTest::qWait(0);
    QLabel* logo = about.findChild<QLabel*>(QStringLiteral("ProgramLogo"));
    QVERIFY(logo);
    const QImage image = logo->grab().toImage();
    // The ground the logo is drawn on: its corner.
    const QColor ground = image.pixelColor(0, 0);
    const double share = ShareStandingOut(image, ground, 3.0);
    QVERIFY2(share >= 0.15, qPrintable(QStringLiteral("logo standing out: %1%").arg(int(share * 100))));
    Keep(&about, "dark-about");
  }

  // A real screen (an X display with a window manager, not the offscreen one): the window with a
  // disk of screens and the preview of one, kept whole with its frame.
  void screenshotOfTheWindow() {
    if (qEnvironmentVariable("PLATTERKIN_SCREENSHOTS").isEmpty()) QSKIP("PLATTERKIN_SCREENSHOTS not set");
    TempDir dir;
    const std::string path = dir.file("screens.mgt");
    pk::test::WriteFile(path, pk::test::FixtureBytes("screens.mgt"));
    Harness h;
    h.open(path);
    h.form->resize(820, 480);
    h.form->move(20, 20);
    QTreeWidget* list = Widget<QTreeWidget>(*h.form, "ListView1");
    list->setCurrentItem(list->topLevelItem(3));
    if (QAction* preview = h.form->findChild<QAction*>(QStringLiteral("ShowPreview1"))) preview->setChecked(true);
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    QTest::qWait(300);  // the window manager's frame; only the picture depends on it
    Keep(h.form.get(), "dark-window");
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      QScreen* screen = h.form->screen();
      screen->grabWindow(0).save(qEnvironmentVariable("PLATTERKIN_SCREENSHOTS") + QStringLiteral("/dark-screen.png"));
    }
  }
};

QTEST_MAIN(DarkTest)
#include "dark_test.moc"
