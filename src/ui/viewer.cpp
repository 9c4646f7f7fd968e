#include "ui/viewer.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/pcnames.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "samfs/text.h"
#include "ui/apptitle.h"
#include "ui/qtstrings.h"
#include "view/hexview.h"
#include "view/png.h"

namespace {

QStringList FromDiskLines(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(qsizetype(lines.size()));
  for (const std::string& line : lines) out << FromDisk(line);
  return out;
}

QImage ToImage(const pk::Picture& picture) {
  const QImage view(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
  return view.copy();  // the picture's bytes go away with the view
}

}  // namespace

ViewerWindow::ViewerWindow(UserDialogs& dialogs, const QString& name, pk::FileView view, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_name(name) {
  setObjectName(QStringLiteral("ViewerWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(name);
  auto* layout = new QVBoxLayout(this);
  m_problem = new QLabel(this);
  m_problem->setObjectName(QStringLiteral("Problem"));
  m_problem->setTextFormat(Qt::PlainText);
  m_problem->setWordWrap(true);
  m_problem->hide();
  layout->addWidget(m_problem);
  m_buttons = new QHBoxLayout;
  // Shown as far as it goes, as extraction writes it, but never as if it were whole.
  if (!view.damage.empty()) ShowProblem("This file is damaged: " + view.damage + ".");

  switch (view.kind) {
    case pk::ViewKind::Picture:
      if (view.screen.Valid()) {
        ShowPicture(view.screen);
        break;
      }
      ShowProblem(view.screen.problem);
      ShowText(FromDiskLines(pk::HexView(view.content)));
      break;
    case pk::ViewKind::Listing:
      if (!view.listing.Valid()) ShowProblem(view.listing.problem);
      if (view.listing.Valid() || !view.listing.lines.empty()) {
        ShowText(FromDiskLines(view.listing.lines));
        m_buttons->addStretch();
        m_copy = AddButton(QStringLiteral("Copy"), &ViewerWindow::CopyClick);
        m_saveText = AddButton(QStringLiteral("Save as text..."), &ViewerWindow::SaveTextClick);
      } else {
        ShowText(FromDiskLines(pk::HexView(view.content)));
      }
      break;
    case pk::ViewKind::Bytes:
      if (view.content.empty()) ShowProblem("The file is empty.");
      ShowText(FromDiskLines(pk::HexView(view.content, view.origin)));
      break;
  }
  layout->addLayout(m_buttons);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window, as it closes a dialog; the text view passes it on.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ViewerWindow::ShowPicture(const pk::ScreenResult& screen) {
  m_shown = pk::ScaleForDisplay(screen.picture);
  m_picture = ToImage(m_shown);
  m_pictureLabel = new QLabel(this);
  m_pictureLabel->setObjectName(QStringLiteral("Picture"));
  m_pictureLabel->setPixmap(QPixmap::fromImage(m_picture));
  m_pictureLabel->setFixedSize(m_picture.size());
  layout()->addWidget(m_pictureLabel);
  const QString what =
      screen.mode == 0 ? QStringLiteral("ZX Spectrum screen") : QStringLiteral("Mode %1 screen").arg(screen.mode);
  auto* caption = new QLabel(
      QStringLiteral("%1, %2 × %3 pixels").arg(what).arg(screen.picture.width).arg(screen.picture.height), this);
  caption->setObjectName(QStringLiteral("Caption"));
  m_buttons->addWidget(caption);
  m_buttons->addStretch();
  m_savePicture = AddButton(QStringLiteral("Save picture as PNG..."), &ViewerWindow::SavePictureClick);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString FixedPitchSample() {
  QString sample;
  for (char16_t c = 0x20; c < 0x7f; ++c) sample += QChar(c);
  // The two letters of the SAM's character set beyond ASCII that listings show.
  sample += QChar(0xa3);  // £
  sample += QChar(0xa9);  // ©
  return sample;
}

bool HasEqualAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString sample = FixedPitchSample();
  const qreal advance = metrics.horizontalAdvance(sample.at(0));
  if (advance <= 0) return false;
  for (const QChar c : sample) {
    if (!metrics.inFont(c) || qAbs(metrics.horizontalAdvance(c) - advance) > 0.01) return false;
  }
  return true;
}

QFont FixedPitchFont(const QFont& preferred) {
  if (HasEqualAdvances(preferred)) return preferred;
  QStringList candidates = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                            QStringLiteral("Noto Sans Mono"),   QStringLiteral("Noto Mono"),
                            QStringLiteral("Consolas"),         QStringLiteral("Courier New"),
                            QStringLiteral("Cousine")};
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && !candidates.contains(family)) candidates << family;
  for (const QString& family : candidates) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont font(preferred);
    font.setFamilies({family});
    // The database's own name, not a substitute the system picks for a missing one.
    if (QFontInfo(font).family() != family) continue;
    if (HasEqualAdvances(font)) return font;
  }
  return preferred;
}

void ViewerWindow::ShowText(const QStringList& lines) {
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("Text"));
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setFont(FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
  m_text->setPlainText(lines.join(QLatin1Char('\n')));
  layout()->addWidget(m_text);
  // Room for a hex line (74 columns) or a typical listing, and 30 lines.
  const QFontMetrics metrics(m_text->font());
  resize(metrics.horizontalAdvance(QLatin1Char('0')) * 80 + 48, metrics.lineSpacing() * 30 + 80);
}

void ViewerWindow::ShowProblem(const std::string& problem) {
  const QString text = QString::fromStdString(pk::Latin1ToUtf8(problem));
  m_problem->setText(m_problem->text().isEmpty() ? text : m_problem->text() + QLatin1Char('\n') + text);
  m_problem->show();
}

QPushButton* ViewerWindow::AddButton(const QString& caption, void (ViewerWindow::*handler)()) {
  auto* button = new QPushButton(caption, this);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  m_buttons->addWidget(button);
  return button;
}

QString ViewerWindow::Text() const {
  return m_text ? m_text->toPlainText() : QString();
}

QString ViewerWindow::AskSaveName(const QString& title, const QString& filter, const QString& suffix) {
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Save;
  spec.title = title;
  spec.filters = {filter, QStringLiteral("All files (*)")};
  spec.typeSuffixes = {suffix, QString()};
  // The proposal comes from the disk: it must not lead into another folder.
  spec.proposed = PathToQString(pk::PcFileName(ToDisk(m_name))) + QLatin1Char('.') + suffix;
  spec.confirmOverwrite = true;
  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted || result.files.isEmpty()) return {};
  return result.files.first();
}

void ViewerWindow::RunSave(const std::function<void()>& save) {
  try {
    save();
  } catch (const pk::FileError& error) {
    ShowError(QString::fromLocal8Bit(error.description()));
  }
}

void ViewerWindow::ShowError(const QString& text) {
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Error;
  spec.buttons = MessageBoxSpec::Buttons::Ok;
  spec.title = kApplicationTitle;
  spec.text = text;
  m_dialogs.messageBox(this, spec);
}

void ViewerWindow::SavePictureClick() {
  if (m_picture.isNull()) return;
  const QString path =
      AskSaveName(QStringLiteral("Save picture as PNG"), QStringLiteral("PNG picture (*.png)"), QStringLiteral("png"));
  if (path.isEmpty()) return;
  // The same PNG writer as the command line's `view --png`.
  const std::vector<std::uint8_t> png = pk::EncodePng(m_shown);
  RunSave([&] { pk::WriteFileAtomically(QStringToPath(path), pk::ConstBytes(png.data(), png.size())); });
}

void ViewerWindow::CopyClick() {
  QGuiApplication::clipboard()->setText(Text());
}

void ViewerWindow::SaveTextClick() {
  const QString path =
      AskSaveName(QStringLiteral("Save as text"), QStringLiteral("Text file (*.txt)"), QStringLiteral("txt"));
  if (path.isEmpty()) return;
  const QByteArray utf8 = (Text() + QLatin1Char('\n')).toUtf8();
  RunSave([&] {
    pk::WriteFileAtomically(QStringToPath(path), pk::ConstBytes(reinterpret_cast<const std::uint8_t*>(utf8.constData()),
                                                                std::size_t(utf8.size())));
  });
}
