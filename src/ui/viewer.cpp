#include "ui/viewer.h"

#include <QClipboard>
#include <algorithm>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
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
  // The row stride is passed because the rows are packed: 3 pixels take 9 bytes, where QImage
  // would otherwise expect them padded to 12.
  const QImage view(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
  return view.copy();  // the picture's bytes go away with the view
}

}  // namespace

// The screen's picture: as View File's window shows it (512 x 384, each pixel doubled), or, in a
// pane, as large as the room it has with the screen's 4:3 shape kept, centred and never cut.
class FittedPicture : public QLabel {
 public:
  FittedPicture(const QImage& picture, QSize native, QWidget* parent)
      : QLabel(parent), m_picture(picture), m_native(native) {
    setAlignment(Qt::AlignCenter);
    setPixmap(QPixmap::fromImage(m_picture));
    setFixedSize(m_picture.size());
  }

  void SetFits() {
    m_fits = true;
    setMinimumSize(64, 48);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Rescale();
  }

  // Fitted, it asks for no more than its least and takes the room left: a pixmap would otherwise
  // hold the label, and the scroll area round it, at the pixmap's size.
  QSize sizeHint() const override { return m_fits ? minimumSize() : QLabel::sizeHint(); }
  QSize minimumSizeHint() const override { return m_fits ? minimumSize() : QLabel::minimumSizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (m_fits) Rescale();
  }

 private:
  void Rescale() {
    const qreal ratio = devicePixelRatioF();
    const QSize room = (QSizeF(contentsRect().size()) * ratio).toSize();
    const QSize size = m_picture.size().scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    if (!pixmap().isNull() && pixmap().size() == size) return;
    // Square pixels as View File draws them while every SAM pixel has at least one of the
    // desktop's; below that, smoothed, so that thin lines and text do not drop out.
    const bool whole = size.width() >= m_native.width() && size.height() >= m_native.height();
    QPixmap scaled = QPixmap::fromImage(
        m_picture.scaled(size, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
  }

  QImage m_picture;  // at the desktop's size, 512 x 384
  QSize m_native;    // the screen's own pixels
  bool m_fits = false;
};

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
  m_problem->setAccessibleName(tr("Problem"));
  m_problem->setAccessibleDescription(tr("Why the file cannot be shown whole, or as what it is"));
  layout->addWidget(m_problem);
  m_buttons = new QHBoxLayout;
  // Shown as far as it goes, as extraction writes it, but never as if it were whole.
  if (!view.damage.empty()) ShowProblem(ToDisk(tr("This file is damaged: %1.").arg(FromDisk(view.damage))));

  switch (view.kind) {
    case pk::ViewKind::Picture:
      if (view.screen.Valid()) {
        if (!view.screen.note.empty()) ShowProblem(view.screen.note);
        ShowPicture(view.screen);
        break;
      }
      ShowProblem(view.screen.problem);
      m_bytes = view.content;
      ShowText(FromDiskLines(pk::HexView(view.content)));
      break;
    case pk::ViewKind::Listing:
      if (!view.listing.Valid()) ShowProblem(view.listing.problem);
      if (view.listing.Valid() || !view.listing.lines.empty()) {
        ShowText(FromDiskLines(view.listing.lines));
        m_buttons->addStretch();
        m_copy = AddButton(tr("Copy"), &ViewerWindow::CopyClick);
        m_saveText = AddButton(tr("Save as text..."), &ViewerWindow::SaveTextClick);
      } else {
        m_bytes = view.content;
        ShowText(FromDiskLines(pk::HexView(view.content)));
      }
      break;
    case pk::ViewKind::Bytes:
      if (view.content.empty()) ShowProblem(ToDisk(tr("The file is empty.")));
      m_bytes = view.content;
      ShowText(FromDiskLines(pk::HexView(view.content, view.origin)));
      break;
  }
  layout->addLayout(m_buttons);
  if (m_text) {
    // Find: a line under the text, shown by Ctrl+F; Enter finds the next, Esc hides it.
    auto* bar = new QHBoxLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("FindEdit"));
    m_find->setPlaceholderText(m_bytes.empty() ? tr("Find text") : tr("Find text, or bytes in hex (C9 3E 01)"));
    m_find->setAccessibleName(tr("Find"));
    m_find->setClearButtonEnabled(true);
    m_findStatus = new QLabel(this);
    m_findStatus->setObjectName(QStringLiteral("FindStatus"));
    bar->addWidget(m_find, 1);
    bar->addWidget(m_findStatus);
    layout->addLayout(bar);
    m_find->hide();
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindNext(m_find->text()); });
  }
}

void ViewerWindow::ShowFindBar() {
  m_find->show();
  m_find->setFocus();
  m_find->selectAll();
}

namespace {

// "C9 3E 01", "c93e01": the bytes, or nothing when the text is no run of hex pairs.
std::vector<std::uint8_t> HexPairs(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(' '));
  std::vector<std::uint8_t> bytes;
  if (digits.isEmpty() || digits.size() % 2 != 0) return bytes;
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    bool ok = false;
    const uint value = digits.mid(i, 2).toUInt(&ok, 16);
    if (!ok) return {};
    bytes.push_back(std::uint8_t(value));
  }
  return bytes;
}

}  // namespace

bool ViewerWindow::FindNext(const QString& what) {
  if (!m_text || what.isEmpty()) return false;
  bool found = false;
  const std::vector<std::uint8_t> wanted = m_bytes.empty() ? std::vector<std::uint8_t>() : HexPairs(what);
  if (!wanted.empty()) found = FindBytes(wanted);
  if (!found) {
    found = m_text->find(what);
    if (!found) {
      // Round from the top.
      QTextCursor top = m_text->textCursor();
      top.movePosition(QTextCursor::Start);
      m_text->setTextCursor(top);
      found = m_text->find(what);
    }
  }
  if (m_findStatus) m_findStatus->setText(found ? QString() : tr("Not found"));
  return found;
}

bool ViewerWindow::FindBytes(const std::vector<std::uint8_t>& wanted) {
  // From the byte after the cursor's, round to the start.
  const QTextCursor cursor = m_text->textCursor();
  const QTextBlock current = m_text->document()->findBlock(cursor.selectionStart());
  const int hexAt = int(current.text().indexOf(QLatin1Char(' ')));
  const int column = cursor.selectionStart() - current.position() - hexAt - 2;
  const int k = qBound(0, column >= 24 ? (column - 1) / 3 : column / 3, pk::kHexViewBytesPerLine - 1);
  const std::size_t here = std::size_t(current.blockNumber()) * pk::kHexViewBytesPerLine + std::size_t(k);
  const auto search = [&](std::size_t from, std::size_t to) -> std::size_t {
    const auto end = m_bytes.begin() + std::ptrdiff_t(std::min(to, m_bytes.size()));
    const auto at = std::search(m_bytes.begin() + std::ptrdiff_t(std::min(from, m_bytes.size())), end, wanted.begin(),
                                wanted.end());
    return at == end ? m_bytes.size() : std::size_t(at - m_bytes.begin());
  };
  const bool anywhere = !cursor.hasSelection();
  std::size_t at = search(anywhere ? here : here + 1, m_bytes.size() + wanted.size());
  if (at >= m_bytes.size()) at = search(0, m_bytes.size() + wanted.size());
  if (at >= m_bytes.size()) return false;
  // The first byte found, selected in its line.
  const QTextBlock block = m_text->document()->findBlockByNumber(int(at / pk::kHexViewBytesPerLine));
  const int byte = int(at % pk::kHexViewBytesPerLine);
  const int hex = int(block.text().indexOf(QLatin1Char(' '))) + 2 + byte * 3 + (byte >= 8 ? 1 : 0);
  QTextCursor select(block);
  select.setPosition(block.position() + hex);
  select.setPosition(block.position() + hex + 2, QTextCursor::KeepAnchor);
  m_text->setTextCursor(select);
  m_text->ensureCursorVisible();
  return true;
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window, as it closes a dialog; the text view passes it on.
  // Ctrl+F, passed on by the text view, opens the find line.
  if (m_find && event->matches(QKeySequence::Find)) {
    ShowFindBar();
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_find && m_find->hasFocus()) {
    m_find->hide();
    m_text->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ViewerWindow::ShowPicture(const pk::ScreenResult& screen) {
  m_shown = pk::ScaleForDisplay(screen.picture);
  m_picture = ToImage(m_shown);
  m_pictureLabel = new FittedPicture(m_picture, QSize(screen.picture.width, screen.picture.height), this);
  m_pictureLabel->setAccessibleName(tr("Screen picture"));
  m_pictureLabel->setAccessibleDescription(tr("The SAM screen as the file holds it"));
  m_pictureLabel->setObjectName(QStringLiteral("Picture"));
  static_cast<QVBoxLayout*>(layout())->addWidget(m_pictureLabel, 1);
  const QString what =
      screen.mode == 0 ? tr("ZX Spectrum screen") : tr("Mode %1 screen").arg(screen.mode);
  m_caption = new QLabel(
      tr("%1, %2 × %3 pixels").arg(what).arg(screen.picture.width).arg(screen.picture.height), this);
  m_caption->setObjectName(QStringLiteral("Caption"));
  m_buttons->addWidget(m_caption, 1);
  m_buttons->addStretch();
  m_savePicture = AddButton(tr("Save picture as PNG..."), &ViewerWindow::SavePictureClick);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ViewerWindow::FitToPane() {
  if (m_pictureLabel) {
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    static_cast<FittedPicture*>(m_pictureLabel)->SetFits();
    m_caption->setWordWrap(true);
  }
  // A BASIC line runs on to the next screen line, as the SAM itself shows it; a hex line's
  // columns mean something only whole.
  if (m_text && m_copy) m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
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
  m_text->setAccessibleName(tr("File contents"));
  m_text->setAccessibleDescription(tr("The BASIC listing of the file, or its bytes in hex"));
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

// Can be called more than once: a second reason goes on its own line below the first, as when a
// damaged file also has a screen that cannot be read.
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
  spec.filters = {filter, tr("All files (*)")};
  spec.typeSuffixes = {suffix, QString()};
  // The proposal comes from the disk: it must not lead into another folder.
  spec.proposed = PathToQString(pk::PcFileName(ToDisk(m_name))) + QLatin1Char('.') + suffix;
  spec.confirmOverwrite = true;
  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted || result.files.isEmpty()) return {};
  return result.files.first();
}

// Calls `save` before returning, so lambdas may capture the caller's locals by reference.
// Exceptions other than pk::FileError pass through.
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
      AskSaveName(tr("Save picture as PNG"), tr("PNG picture (*.png)"), QStringLiteral("png"));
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
      AskSaveName(tr("Save as text"), tr("Text file (*.txt)"), QStringLiteral("txt"));
  if (path.isEmpty()) return;
  const QByteArray utf8 = (Text() + QLatin1Char('\n')).toUtf8();
  RunSave([&] {
    pk::WriteFileAtomically(QStringToPath(path), pk::ConstBytes(reinterpret_cast<const std::uint8_t*>(utf8.constData()),
                                                                std::size_t(utf8.size())));
  });
}
