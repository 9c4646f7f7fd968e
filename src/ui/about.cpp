/*
 * Builds a small dialog of fixed size in its constructor alone, with every widget placed by hand
 * instead of by a layout. The panel holds the pictures and texts, so their positions count from
 * the panel's corner; the button sits below it on the dialog itself. Qt's parent links delete all
 * of them with the dialog.
 */
#include "ui/about.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ui/icons.h"
#include "ui/palettecolours.h"

namespace {

// A picture at its own size, from the rendering that suits the screen's density.
QWidget* Picture(const QString& name, QSize size, QWidget* parent) {
  auto* label = new QLabel(parent);
  const QIcon icon = icons::AppIcon(name);
  // A missing icon leaves the label empty, yet the label is still returned, so the constructor can
  // name and place it unchecked.
  if (!icon.isNull()) label->setPixmap(icon.pixmap(size, parent->devicePixelRatioF()));
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("About"));
  setFixedSize(247, 189);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  // The width follows from the dialog's: 8 + 231 + 8 = 247. Change one and the other must follow.
  Panel1->setGeometry(8, 8, 231, 137);

  // The name is drawn in dark blue, which a dark window would swallow.
  ProgramLogo = Picture(IsDarkPalette(palette()) ? QStringLiteral("darklogo") : QStringLiteral("logo"), QSize(130, 32), Panel1);
  ProgramLogo->setObjectName(QStringLiteral("ProgramLogo"));
  ProgramLogo->setGeometry(50, 10, 130, 32);

  auto* line = new QFrame(Panel1);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(8, 50, 215, 4);

  ProgramIcon = Picture(QStringLiteral("mainicon"), QSize(32, 32), Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(16, 70, 32, 32);

  ProductName = new QLabel(QStringLiteral("Platterkin"), Panel1);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont large = ProductName->font();
  large.setPixelSize(19);
  ProductName->setFont(large);
  ProductName->setGeometry(64, 62, 160, 28);

  // QStringLiteral needs PLATTERKIN_VERSION to be a string literal at compile time.
  Version = new QLabel(tr("Version %1").arg(QStringLiteral(PLATTERKIN_VERSION)), Panel1);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setGeometry(64, 94, 160, 18);

  OKButton = new QPushButton(tr("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // Centred by hand: 86 + 75 + 86 = 247, the dialog's width.
  OKButton->setGeometry(86, 155, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
