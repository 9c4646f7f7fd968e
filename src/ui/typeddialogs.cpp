// Typed files in the window: "Add as...", "Properties..." and "Make bootable...".
#include "ui/typeddialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "samfs/boot.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/text.h"
#include "ui/directoryview.h"
#include "ui/palettecolours.h"
#include "ui/qtstrings.h"
#include "ui/windowboxes.h"
#include "view/screenconvert.h"

namespace {

// An absent value becomes an empty field, which ParseField reads back as none, so an untouched
// field keeps its meaning.
QString Number(std::optional<std::uint32_t> value) {
  return value ? QString::number(*value) : QString();
}

// The box is a child of the dialog, which owns it. The captions are set by hand so that they come
// from the program's own translations and not from Qt's.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("TypedCommands", "&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("TypedCommands", "&Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QLineEdit* NumberEdit(QWidget* parent, const QString& placeholder) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(placeholder);
  // Ten characters hold the largest 32-bit value in either notation: 4294967295 or 0xFFFFFFFF.
  edit->setMaxLength(10);
  return edit;
}

// Looks the text up at run time. Qt's lupdate cannot see a text behind a variable, so the literals
// passed here are marked with QT_TRANSLATE_NOOP where they are written.
QString TypedText(const char* text) {
  return QCoreApplication::translate("TypedCommands", text);
}

// The names and descriptions a screen reader gives the fields both dialogs share.
void DescribeFields(QLineEdit* name, QComboBox* type, QLineEdit* load, QLineEdit* exec, QLineEdit* autorun,
                    QComboBox* mode, QCheckBox* protect, QCheckBox* hide) {
  const auto describe = [](QWidget* field, const char* accessibleName, const char* description) {
    field->setAccessibleName(TypedText(accessibleName));
    field->setAccessibleDescription(TypedText(description));
  };
  describe(name, QT_TRANSLATE_NOOP("TypedCommands", "Name"),
           QT_TRANSLATE_NOOP("TypedCommands", "The SAM file's name, up to 10 characters"));
  describe(type, QT_TRANSLATE_NOOP("TypedCommands", "Type"),
           QT_TRANSLATE_NOOP("TypedCommands", "The kind of SAM file"));
  describe(load, QT_TRANSLATE_NOOP("TypedCommands", "Load address"),
           QT_TRANSLATE_NOOP("TypedCommands", "Where the CODE loads in memory: decimal, or hexadecimal after 0x or &"));
  describe(exec, QT_TRANSLATE_NOOP("TypedCommands", "Execution address"),
           QT_TRANSLATE_NOOP("TypedCommands", "Where the CODE starts when it is run; empty for none"));
  describe(autorun, QT_TRANSLATE_NOOP("TypedCommands", "Auto-run line"),
           QT_TRANSLATE_NOOP("TypedCommands", "The line the BASIC program runs from when loaded; empty for none"));
  describe(mode, QT_TRANSLATE_NOOP("TypedCommands", "Screen mode"),
           QT_TRANSLATE_NOOP("TypedCommands", "The screen mode of the SCREEN$, 1 to 4"));
  // The check boxes get a description only: their caption already serves as their accessible name.
  protect->setAccessibleDescription(
      TypedText(QT_TRANSLATE_NOOP("TypedCommands", "The SAM will not erase or overwrite a protected file")));
  hide->setAccessibleDescription(
      TypedText(QT_TRANSLATE_NOOP("TypedCommands", "A hidden file is left out of the SAM's directory listing")));
}

// The type codes the properties dialog offers, in list order.
constexpr int kSamTypes[] = {pk::kBasicFile, pk::kNumericArrayFile, pk::kStringArrayFile, pk::kCodeFile,
                             pk::kScreenFile};

}  // namespace

// There are three results: a refusal for text that is no number, a success holding nullopt for an
// empty field or "none", and a success holding the number. Callers therefore test twice, first the
// Outcome and then the optional in it. For example, "&8000", "0x8000" and "32768" all give 32768.
// The field argument is the untranslated name; it is translated only when a message needs it.
pk::Outcome<std::optional<std::uint32_t>> ParseField(const QString& text, const char* field) {
  const QString t = text.trimmed();
  // "none" as the placeholder shows it, in English or in the user's language.
  if (t.isEmpty() || t.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0 ||
      t.compare(QCoreApplication::translate("TypedCommands", "none"), Qt::CaseInsensitive) == 0)
    return std::optional<std::uint32_t>();
  bool ok = false;
  qulonglong value = 0;
  if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    // With the prefix cut off, "0x" alone leaves no digits; ok stays false and the text is
    // refused, not read as 0.
    value = t.mid(2).toULongLong(&ok, 16);
  } else if (t.startsWith(QLatin1Char('&'))) {
    value = t.mid(1).toULongLong(&ok, 16);
  } else {
    value = t.toULongLong(&ok, 10);
  }
  // The number is read in 64 bits so that 4294967296, which fits the field's ten characters, is
  // refused here; the cast below would turn it into 0.
  if (!ok || value > 0xFFFFFFFFull)
    // In the 8-bit form the dialog's refusal line shows.
    return pk::Refuse(
        ToDisk(QCoreApplication::translate(
                   "TypedCommands", "%1 must be a number (decimal, or hexadecimal after 0x or &), or empty for none.")
                   .arg(QCoreApplication::translate("TypedCommands", field))));
  return std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
}

// Creates the label, so it must run before the dialog puts Label into its layout. The alert colour
// is picked from the parent's palette at this moment. Hidden, the label takes no room until there
// is a refusal to show.
void RefusalLine::Build(QWidget* parent) {
  Label = new QLabel(parent);
  Label->setObjectName(QStringLiteral("Refusal"));
  Label->setWordWrap(true);
  Label->setStyleSheet(AlertStyleSheet(parent->palette()));
  Label->setAccessibleName(TypedText(QT_TRANSLATE_NOOP("TypedCommands", "Refusal")));
  Label->setAccessibleDescription(TypedText(QT_TRANSLATE_NOOP("TypedCommands", "Why the request was refused")));
  Label->hide();
}

// The message is taken as Latin-1 bytes, the form ParseField makes with ToDisk. The command loops
// call this between two runs of the dialog, so the focus is set for the next one. A line edit also
// has its text selected, so that typing replaces it; a combo box only gets the focus, and a null
// field leaves the focus alone.
void RefusalLine::Show(const std::string& message, QWidget* field) {
  Label->setText(FromDisk(message));
  Label->show();
  if (!field) return;
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

void RefusalLine::Clear() {
  Label->clear();
  Label->hide();
}

// --- Add as -------------------------------------------------------------------------------------

AddAsDialog::AddAsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AddAsDialog"));
  setWindowTitle(tr("Add as"));
  auto* form = new QFormLayout;
  Type = new QComboBox(this);
  Type->setObjectName(QStringLiteral("Type"));
  // The items must stay in the order of Kind: SelectedKind casts the index to a Kind, and Prepare
  // passes a Kind as the index.
  Type->addItems({QStringLiteral("CODE"), tr("BASIC (listing or program)"), tr("SCREEN$ from a PNG picture"),
                  tr("SCREEN$ (SAM form)"), tr("Numeric array"), tr("String array")});
  // Every character reaches the core's rule for names, which says why it refuses one.
  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Load = NumberEdit(this, QStringLiteral("32768"));
  Load->setObjectName(QStringLiteral("Load"));
  Exec = NumberEdit(this, QCoreApplication::translate("TypedCommands", "none"));
  Exec->setObjectName(QStringLiteral("Exec"));
  Autorun = NumberEdit(this, QCoreApplication::translate("TypedCommands", "none"));
  Autorun->setObjectName(QStringLiteral("Autorun"));
  Mode = new QComboBox(this);
  Mode->setObjectName(QStringLiteral("Mode"));
  // The mode is the item's index plus 1, so index 3 is mode 4.
  Mode->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  Fit = new QCheckBox(tr("&Fit a picture of any size"), this);
  Fit->setObjectName(QStringLiteral("Fit"));
  Dither = new QComboBox(this);
  Dither->setObjectName(QStringLiteral("Dither"));
  // Same order as the kDithers table in PictureOptions, which is read with this box's index.
  Dither->addItems({tr("None"), QStringLiteral("Floyd-Steinberg"), tr("Ordered")});
  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  // The size ShowPreview scales the picture to. A conversion's refusal appears in the same label,
  // hence the word wrap.
  Preview->setFixedSize(256, 192);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setWordWrap(true);
  Auto = new QCheckBox(tr("R&un after booting (AUTO name)"), this);
  Auto->setObjectName(QStringLiteral("Auto"));
  Protect = new QCheckBox(tr("&Protected"), this);
  Protect->setObjectName(QStringLiteral("Protect"));
  Hide = new QCheckBox(tr("&Hidden"), this);
  Hide->setObjectName(QStringLiteral("Hide"));
  form->addRow(tr("&Type:"), Type);
  form->addRow(tr("&Name:"), Name);
  form->addRow(tr("&Load address:"), Load);
  form->addRow(tr("&Execution address:"), Exec);
  form->addRow(tr("&Auto-run line:"), Autorun);
  form->addRow(tr("Screen &mode:"), Mode);
  form->addRow(Fit);
  form->addRow(tr("&Dither:"), Dither);
  form->addRow(Preview);
  form->addRow(Auto);
  form->addRow(Protect);
  form->addRow(Hide);
  // Sets the texts shared with the properties dialog. The descriptions of Type and Name are
  // replaced just below, so this call has to come first.
  DescribeFields(Name, Type, Load, Exec, Autorun, Mode, Protect, Hide);
  Type->setAccessibleDescription(tr("What kind of SAM file the PC file becomes"));
  Name->setAccessibleDescription(tr("The SAM file's name, up to 10 characters; empty takes the PC file's name"));
  Fit->setAccessibleDescription(tr("Scales a picture of another size to the screen"));
  Dither->setAccessibleName(tr("Dither"));
  Dither->setAccessibleDescription(tr("How the colours the screen lacks are mixed from those it has"));
  Preview->setAccessibleName(tr("Preview"));
  Preview->setAccessibleDescription(tr("The picture as the SAM screen will show it"));
  Auto->setAccessibleDescription(tr("Names the file so that the DOS runs it after booting"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  Refusal.Build(this);
  layout->addWidget(Refusal.Label);
  layout->addWidget(OkCancel(this));
  connect(Type, &QComboBox::currentIndexChanged, this, [this] { EnableFields(); });
  connect(Mode, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });
  connect(Dither, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });
  connect(Fit, &QCheckBox::toggled, this, [this] { ShowPreview(); });
  // The signals are connected by now, so this runs ShowPreview, which merely clears the label
  // while m_content is empty. EnableFields is called explicitly because the type box took its
  // first item before its signal was connected.
  Mode->setCurrentIndex(3);
  EnableFields();
}

// Sets which fields the chosen kind can use: a picture has fit, dither and preview, while a screen
// already in SAM form needs only its mode. A disabled field keeps its text, but Request reads the
// addresses and the auto-run line only for their own kind. The preview is redone at the end
// because a change of kind can fill or empty it.
void AddAsDialog::EnableFields() {
  const Kind kind = SelectedKind();
  Load->setEnabled(kind == kCode);
  Exec->setEnabled(kind == kCode);
  Autorun->setEnabled(kind == kBasic);
  Mode->setEnabled(kind == kPicture || kind == kScreen);
  Fit->setEnabled(kind == kPicture);
  Dither->setEnabled(kind == kPicture);
  Preview->setVisible(kind == kPicture);
  ShowPreview();
}

// Used by both ShowPreview and Request, so the preview and the add work with the same settings.
// Both boxes must have a current item, as their indexes are used directly: index 1 of Dither gives
// FloydSteinberg.
pk::ScreenOptions AddAsDialog::PictureOptions() const {
  pk::ScreenOptions options;
  options.mode = Mode->currentIndex() + 1;
  options.fit = Fit->isChecked();
  constexpr pk::Dither kDithers[] = {pk::Dither::None, pk::Dither::FloydSteinberg, pk::Dither::Ordered};
  options.dither = kDithers[Dither->currentIndex()];
  return options;
}

void AddAsDialog::ShowPreview() {
  // Other kinds have no preview, and m_content is empty until Prepare has stored a file's bytes.
  if (SelectedKind() != kPicture || m_content.empty()) {
    Preview->clear();
    return;
  }
  // The very conversion the add makes, shown as the viewer shows the screen, at half its size.
  const pk::ScreenOptions options = PictureOptions();
  pk::AddRequest request;
  request.content = pk::AddRequest::Content::Picture;
  request.screen = options;
  const pk::Outcome<std::vector<std::uint8_t>> screen = pk::ConvertPcFileContent(m_content, request);
  if (!screen) {
    // The reason takes the picture's place. OK stays enabled: the add converts the file itself and
    // gives its own refusal.
    Preview->setPixmap({});
    Preview->setText(FromDisk(screen.Message()));
    return;
  }
  pk::ScreenFormat format;
  // The format counts modes from 0 and the options count from 1, so mode 4 becomes modeByte 3.
  format.modeByte = options.mode - 1;
  const pk::Picture shown = pk::ScaleForDisplay(pk::RenderScreen(*screen, format).picture);
  // The QImage borrows the bytes of shown without copying them, so shown must live until the
  // pixmap is made. The row length is given because rows are packed at 3 bytes a pixel; without it
  // QImage expects each row to start on a 4-byte boundary.
  const QImage image(shown.rgb.data(), shown.width, shown.height, shown.width * 3, QImage::Format_RGB888);
  Preview->setPixmap(QPixmap::fromImage(image.scaled(256, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// The same dialog object serves one add after another, so the fields go back to their defaults
// here. The content must be stored before the boxes are set, because their signals run
// ShowPreview, which reads m_content.
void AddAsDialog::Prepare(const QString& pcPath, std::vector<std::uint8_t> content) {
  m_content = std::move(content);
  // Only the part after the last dot counts, in either case: SHOT.PNG starts as a picture,
  // demo.bas and notes.txt as BASIC, the rest as CODE. This is a proposal; the user can still pick
  // another type.
  const QString suffix = QFileInfo(pcPath).suffix().toLower();
  Kind kind = kCode;
  if (suffix == QStringLiteral("png")) kind = kPicture;
  if (suffix == QStringLiteral("bas") || suffix == QStringLiteral("txt")) kind = kBasic;
  Type->setCurrentIndex(kind);
  Name->clear();
  // The PC file's name is only a placeholder, so an untouched field gives Request an empty name.
  // FieldOfRefusal relies on this to tell a typed name from none.
  Name->setPlaceholderText(QFileInfo(pcPath).fileName());
  Refusal.Clear();
  Load->clear();
  Exec->clear();
  Autorun->clear();
  Mode->setCurrentIndex(3);
  Fit->setChecked(false);
  Dither->setCurrentIndex(0);
  Auto->setChecked(false);
  Protect->setChecked(false);
  Hide->setChecked(false);
  // A combo box sends no signal when its index stays the same, as when two CODE files are added in
  // a row. This call brings the fields and the preview up to date in that case too.
  EnableFields();
}

AddAsDialog::Kind AddAsDialog::SelectedKind() const {
  return static_cast<Kind>(Type->currentIndex());
}

// On a refusal, field is set to the widget that caused it; otherwise it is left as it was, so
// callers start with null. Only the number fields are checked here, and the name is passed on as
// typed.
pk::Outcome<pk::AddRequest> AddAsDialog::Request(const std::string& pcPath, QWidget*& field) const {
  pk::AddRequest request;
  request.pcPath = pcPath;
  // UTF-8, not ToDisk: a character outside Latin-1 must reach the core's rule for names as itself,
  // and ToDisk would lose it.
  request.name = Name->text().toStdString();
  pk::FileSpec& spec = request.spec;
  switch (SelectedKind()) {
    case kCode:
      spec.type = pk::kCodeFile;
      break;
    case kBasic:
      spec.type = pk::kBasicFile;
      request.content = pk::AddRequest::Content::Basic;
      break;
    case kPicture:
      spec.type = pk::kScreenFile;
      request.content = pk::AddRequest::Content::Picture;
      break;
    case kScreen:
      // Same type as a picture, but the content setting keeps its default: the file already has
      // the SAM's form and needs no conversion.
      spec.type = pk::kScreenFile;
      break;
    case kNumericArray:
      spec.type = pk::kNumericArrayFile;
      break;
    case kStringArray:
      spec.type = pk::kStringArrayFile;
      break;
  }
  if (spec.type == pk::kCodeFile) {
    const auto load = ParseField(Load->text(), QT_TRANSLATE_NOOP("TypedCommands", "The load address"));
    if (!load) {
      field = Load;
      return pk::Refuse(load.Message());
    }
    // An empty field keeps the load address that FileSpec starts with. The execution address below
    // is assigned even when empty, since none is a valid answer there.
    if (*load) spec.load = **load;
    const auto exec = ParseField(Exec->text(), QT_TRANSLATE_NOOP("TypedCommands", "The execution address"));
    if (!exec) {
      field = Exec;
      return pk::Refuse(exec.Message());
    }
    spec.exec = *exec;
  }
  if (spec.type == pk::kBasicFile) {
    const auto line = ParseField(Autorun->text(), QT_TRANSLATE_NOOP("TypedCommands", "The auto-run line"));
    if (!line) {
      field = Autorun;
      return pk::Refuse(line.Message());
    }
    if (*line) spec.autorunLine = **line;
  }
  // Filled in for every kind, even where the mode box is disabled. This value and the mode in
  // request.screen come from the same index, so they agree.
  spec.screenMode = Mode->currentIndex() + 1;
  request.screen = PictureOptions();
  spec.autoRun = Auto->isChecked();
  spec.protect = Protect->isChecked();
  spec.hidden = Hide->isChecked();
  return request;
}

// --- Properties ---------------------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PropertiesDialog"));
  setWindowTitle(tr("Properties"));
  auto* form = new QFormLayout;
  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Type = new QComboBox(this);
  Type->setObjectName(QStringLiteral("Type"));
  // The items follow kSamTypes, which turns an index into a type code. Show goes the other way by
  // subtracting kBasicFile, so the five codes must also be consecutive and in this order: CODE,
  // item 3, has to be kBasicFile + 3.
  Type->addItems({QStringLiteral("BASIC"), tr("Numeric array"), tr("String array"), QStringLiteral("CODE"),
                  QStringLiteral("SCREEN$")});
  Protect = new QCheckBox(tr("&Protected"), this);
  Protect->setObjectName(QStringLiteral("Protect"));
  Hide = new QCheckBox(tr("&Hidden"), this);
  Hide->setObjectName(QStringLiteral("Hide"));
  Load = NumberEdit(this, QStringLiteral("32768"));
  Load->setObjectName(QStringLiteral("Load"));
  Exec = NumberEdit(this, QCoreApplication::translate("TypedCommands", "none"));
  Exec->setObjectName(QStringLiteral("Exec"));
  Autorun = NumberEdit(this, QCoreApplication::translate("TypedCommands", "none"));
  Autorun->setObjectName(QStringLiteral("Autorun"));
  Mode = new QComboBox(this);
  Mode->setObjectName(QStringLiteral("Mode"));
  Mode->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  form->addRow(tr("&Name:"), Name);
  form->addRow(tr("&Type:"), Type);
  form->addRow(Protect);
  form->addRow(Hide);
  form->addRow(tr("&Load address:"), Load);
  form->addRow(tr("&Execution address:"), Exec);
  form->addRow(tr("&Auto-run line:"), Autorun);
  form->addRow(tr("Screen &mode:"), Mode);
  DescribeFields(Name, Type, Load, Exec, Autorun, Mode, Protect, Hide);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  Refusal.Build(this);
  layout->addWidget(Refusal.Label);
  layout->addWidget(OkCancel(this));
  // The fields are not enabled or disabled here; Show does that and must run before the dialog is
  // opened.
  connect(Type, &QComboBox::currentIndexChanged, this, [this] { EnableFields(); });
}

void PropertiesDialog::EnableFields() {
  // A file whose type is not in the list gets 0 in place of a type code, and its type box is
  // disabled below. The max keeps index -1, no current item, from reading in front of the table.
  const int type = m_samType ? kSamTypes[std::max(0, Type->currentIndex())] : 0;
  Type->setEnabled(m_samType);
  Load->setEnabled(type == pk::kCodeFile);
  Exec->setEnabled(type == pk::kCodeFile);
  Autorun->setEnabled(type == pk::kBasicFile);
  Mode->setEnabled(type == pk::kScreenFile);
}

// Fills the fields once per command. PropertiesClick calls it before its loop and not inside, so a
// refused attempt keeps what the user typed.
void PropertiesDialog::Show(const pk::FileProperties& props) {
  // Read as UTF-8, the encoding Properties writes back, so that a name left alone compares equal
  // to the one before.
  Name->setText(QString::fromStdString(props.name));
  Refusal.Clear();
  // Must be set before the type box: a change of its index runs EnableFields, which reads
  // m_samType.
  m_samType = props.type >= pk::kBasicFile && props.type <= pk::kScreenFile;
  Type->setCurrentIndex(m_samType ? props.type - pk::kBasicFile : 0);
  Protect->setChecked(props.protect);
  Hide->setChecked(props.hidden);
  Load->setText(QString::number(props.load));
  Exec->setText(Number(props.exec));
  Autorun->setText(props.autorunLine ? QString::number(*props.autorunLine) : QString());
  // Mode 1 is item 0. A screenMode of 0 gives -1, which selects no item, and Properties adds 1 to
  // get the same 0 back.
  Mode->setCurrentIndex(props.screenMode - 1);
  // Needed even after the index was set: no signal comes when the previous file had the same type.
  EnableFields();
}

// Starts from a copy of before, so values that belong to other kinds of file, or that the dialog
// does not show, stay as they were. The caller can then compare the result with before to see
// whether anything changed. As in Request, field is set only on a refusal.
pk::Outcome<pk::FileProperties> PropertiesDialog::Properties(const pk::FileProperties& before, QWidget*& field) const {
  pk::FileProperties p = before;
  p.name = Name->text().toStdString();
  if (m_samType) p.type = kSamTypes[Type->currentIndex()];
  p.protect = Protect->isChecked();
  p.hidden = Hide->isChecked();
  if (p.type == pk::kCodeFile) {
    const auto load = ParseField(Load->text(), QT_TRANSLATE_NOOP("TypedCommands", "The load address"));
    if (!load) {
      field = Load;
      return pk::Refuse(load.Message());
    }
    // Clearing the field means the default address, not the earlier one: a file that showed 40000
    // does not keep it.
    p.load = *load ? **load : pk::kDefaultLoadAddress;
    const auto exec = ParseField(Exec->text(), QT_TRANSLATE_NOOP("TypedCommands", "The execution address"));
    if (!exec) {
      field = Exec;
      return pk::Refuse(exec.Message());
    }
    p.exec = *exec;
  }
  if (p.type == pk::kBasicFile) {
    const auto line = ParseField(Autorun->text(), QT_TRANSLATE_NOOP("TypedCommands", "The auto-run line"));
    if (!line) {
      field = Autorun;
      return pk::Refuse(line.Message());
    }
    // Empty is stored as nullopt here, where Request skips the assignment: the copy of before may
    // hold a line that the user has just removed.
    p.autorunLine = *line ? std::optional<unsigned>(**line) : std::nullopt;
  }
  if (p.type == pk::kScreenFile) p.screenMode = Mode->currentIndex() + 1;
  return p;
}

// --- Commands -----------------------------------------------------------------------------------

void TypedCommands::Relist() {
  // The listing is made from a fresh scan, so this must come after the document has been changed.
  m_view.ListAgain(pk::ScanDirectory(m_doc));
  m_view.UpdateStatusBar();
}

namespace {

// The field a refusal of the core is about: the name when the rule for names or another file's
// name refuses it, else the kind of file.
QWidget* FieldOfRefusal(const pk::Document& doc, const std::string& typedName, int row, QLineEdit* name,
                        QWidget* otherwise) {
  // An empty name means that the user typed none or, for properties, left it unchanged, so the
  // name cannot be what was refused.
  if (typedName.empty()) return otherwise;
  // Repeats the checks on the name to find out whether it is to blame: first the rule for names,
  // then, in the form it gives, the comparison with the files on the disk. The row is that of the
  // file being changed, or -1 for a file being added.
  const pk::Outcome<std::string> stored = pk::GivenFileName(typedName);
  if (!stored || !pk::CheckNewFileName(doc, *stored, row)) return name;
  return otherwise;
}

}  // namespace

// Picks one PC file, lets the dialog describe it and adds it. After the file is chosen, the loop
// ends in two ways only: Cancel, which leaves the document alone, or a successful add. Refusals
// from Request and from the core both lead back to the open fields.
void TypedCommands::AddAsClick() {
  FileDialogSpec dialog;
  dialog.mode = FileDialogSpec::Mode::OpenOne;
  dialog.title = QCoreApplication::translate("TypedCommands", "Add as");
  dialog.filters = {QCoreApplication::translate("TypedCommands", "All files (*)")};
  const FileDialogResult chosen = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), dialog);
  if (!chosen.accepted || chosen.files.isEmpty()) return;
  const std::string path = QStringToPath(chosen.files.first());
  // The bytes for the preview of a picture; the add reads the file again, whole.
  m_addAs->Prepare(chosen.files.first(), pk::ReadPcFileForPreview(path));
  // A refusal keeps the dialog open with what the user typed.
  for (;;) {
    if (!m_boxes.ExecCentred(*m_addAs)) return;
    QWidget* field = nullptr;
    const pk::Outcome<pk::AddRequest> request = m_addAs->Request(path, field);
    if (!request) {
      m_addAs->Refusal.Show(request.Message(), field);
      continue;
    }
    const pk::Outcome<pk::AddedPcFile> added = pk::AddPcFile(m_doc, *request);
    if (!added) {
      m_addAs->Refusal.Show(added.Message(), FieldOfRefusal(m_doc, request->name, -1, m_addAs->Name, m_addAs->Type));
      continue;
    }
    m_addAs->Refusal.Clear();
    // The new file is listed before the notes open their message box.
    m_view.ShowAddedFile(added->result);
    ShowNotes(m_boxes, QCoreApplication::translate("TypedCommands", "Add as"), added->notes);
    return;
  }
}

// Works on the selected row. The properties in before are read once and stay fixed over all
// attempts, so each try is built from what is on the disk and not from a refused attempt.
void TypedCommands::PropertiesClick() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  const pk::Outcome<pk::FileProperties> before = pk::ReadFileProperties(m_doc, row);
  if (!before) return m_boxes.ShowRefusal(before.Message());
  m_properties->Show(*before);
  for (;;) {
    if (!m_boxes.ExecCentred(*m_properties)) return;
    QWidget* field = nullptr;
    const pk::Outcome<pk::FileProperties> after = m_properties->Properties(*before, field);
    if (!after) {
      m_properties->Refusal.Show(after.Message(), field);
      continue;
    }
    // OK without a change writes nothing and lists nothing again. A refusal line left by an
    // earlier attempt is cleared by the next Show.
    if (*after == *before) return;
    if (const pk::Outcome<> written = pk::WriteFileProperties(m_doc, row, *after); !written) {
      // Only a changed name can be at fault. An unchanged one is passed as empty, which sends the
      // focus to the type box.
      const std::string typed = after->name != before->name ? after->name : std::string();
      m_properties->Refusal.Show(written.Message(),
                                 FieldOfRefusal(m_doc, typed, row, m_properties->Name, m_properties->Type));
      continue;
    }
    break;
  }
  m_properties->Refusal.Clear();
  Relist();
  // The change is already written and stays; the warning only uses the same box as a refusal.
  if (const std::string warning = pk::AutoRunWarning(m_doc, row); !warning.empty()) m_boxes.ShowRefusal(warning);
}

// Has no dialog of its own and so no loop: a refusal is shown in a box and ends the command, and
// the user starts again from the menu.
void TypedCommands::MakeBootableClick() {
  FileDialogSpec dialog;
  dialog.mode = FileDialogSpec::Mode::OpenOne;
  dialog.title = QCoreApplication::translate("TypedCommands", "Make bootable: choose the DOS file");
  dialog.filters = {QCoreApplication::translate("TypedCommands", "All files (*)")};
  const FileDialogResult chosen = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), dialog);
  if (!chosen.accepted || chosen.files.isEmpty()) return;
  const pk::Outcome<std::string> made =
      pk::MakeBootableFromPcFile(m_doc, QStringToPath(chosen.files.first()), std::string());
  if (!made) return m_boxes.ShowRefusal(made.Message());
  Relist();
  MessageBoxSpec box;
  box.icon = MessageBoxSpec::Icon::Question;
  box.buttons = MessageBoxSpec::Buttons::Ok;
  box.title = QCoreApplication::translate("TypedCommands", "Make bootable");
  // On success the core returns the text to show, in 8-bit form like its refusals.
  box.text = FromDisk(*made);
  box.width = m_boxes.MessageWidth(box.text, 200);
  m_boxes.Dialogs().messageBox(&m_boxes.Window(), box);
}

// Puts all notes into one box, a line each, and opens none when there are no notes. The notes are
// read as UTF-8, while refusals are read as Latin-1 through FromDisk.
void ShowNotes(WindowBoxes& boxes, const QString& title, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  QStringList lines;
  for (const std::string& note : notes) lines << QString::fromStdString(note);
  MessageBoxSpec box;
  box.icon = MessageBoxSpec::Icon::Question;
  box.buttons = MessageBoxSpec::Buttons::Ok;
  box.title = title;
  box.text = lines.join(QLatin1Char('\n'));
  box.width = boxes.MessageWidth(box.text, 200);
  boxes.Dialogs().messageBox(&boxes.Window(), box);
}
