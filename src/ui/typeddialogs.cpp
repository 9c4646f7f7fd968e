// Typed files in the window: "Add as...", "Properties..." and "Make bootable...".
#include "ui/typeddialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/pcfiles.h"
#include "samfs/boot.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "ui/directoryview.h"
#include "ui/qtstrings.h"
#include "ui/windowboxes.h"
#include "view/basictokens.h"
#include "view/screenconvert.h"

namespace {

QString Number(std::optional<std::uint32_t> value) {
  return value ? QString::number(*value) : QString();
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QLineEdit* NumberEdit(QWidget* parent, const QString& placeholder) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(placeholder);
  edit->setMaxLength(10);
  return edit;
}

// The type codes the properties dialog offers, in list order.
constexpr int kSamTypes[] = {pk::kBasicFile, pk::kNumericArrayFile, pk::kStringArrayFile, pk::kCodeFile,
                             pk::kScreenFile};

}  // namespace

pk::Outcome<std::optional<std::uint32_t>> ParseField(const QString& text, const char* field) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) return std::optional<std::uint32_t>();
  bool ok = false;
  qulonglong value = 0;
  if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    value = t.mid(2).toULongLong(&ok, 16);
  } else if (t.startsWith(QLatin1Char('&'))) {
    value = t.mid(1).toULongLong(&ok, 16);
  } else {
    value = t.toULongLong(&ok, 10);
  }
  if (!ok || value > 0xFFFFFFFFull)
    return pk::Refuse(std::string(field) +
                      " must be a number (decimal, or hexadecimal after 0x or &), or empty for none.");
  return std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
}

// --- Add as -------------------------------------------------------------------------------------

AddAsDialog::AddAsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AddAsDialog"));
  setWindowTitle(QStringLiteral("Add as"));
  auto* form = new QFormLayout;
  Type = new QComboBox(this);
  Type->setObjectName(QStringLiteral("Type"));
  Type->addItems({QStringLiteral("CODE"), QStringLiteral("BASIC (listing or program)"),
                  QStringLiteral("SCREEN$ from a PNG picture"), QStringLiteral("SCREEN$ (SAM form)"),
                  QStringLiteral("Numeric array"), QStringLiteral("String array")});
  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Name->setMaxLength(pk::entry::kFileNameLength);
  Name->setValidator(new Latin1Validator(Name));
  Load = NumberEdit(this, QStringLiteral("32768"));
  Load->setObjectName(QStringLiteral("Load"));
  Exec = NumberEdit(this, QStringLiteral("none"));
  Exec->setObjectName(QStringLiteral("Exec"));
  Autorun = NumberEdit(this, QStringLiteral("none"));
  Autorun->setObjectName(QStringLiteral("Autorun"));
  Mode = new QComboBox(this);
  Mode->setObjectName(QStringLiteral("Mode"));
  Mode->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  Fit = new QCheckBox(QStringLiteral("&Fit a picture of any size"), this);
  Fit->setObjectName(QStringLiteral("Fit"));
  Dither = new QComboBox(this);
  Dither->setObjectName(QStringLiteral("Dither"));
  Dither->addItems({QStringLiteral("None"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Ordered")});
  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setFixedSize(256, 192);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setWordWrap(true);
  Auto = new QCheckBox(QStringLiteral("R&un after booting (AUTO name)"), this);
  Auto->setObjectName(QStringLiteral("Auto"));
  Protect = new QCheckBox(QStringLiteral("&Protected"), this);
  Protect->setObjectName(QStringLiteral("Protect"));
  Hide = new QCheckBox(QStringLiteral("&Hidden"), this);
  Hide->setObjectName(QStringLiteral("Hide"));
  form->addRow(QStringLiteral("&Type:"), Type);
  form->addRow(QStringLiteral("&Name:"), Name);
  form->addRow(QStringLiteral("&Load address:"), Load);
  form->addRow(QStringLiteral("&Execution address:"), Exec);
  form->addRow(QStringLiteral("&Auto-run line:"), Autorun);
  form->addRow(QStringLiteral("Screen &mode:"), Mode);
  form->addRow(Fit);
  form->addRow(QStringLiteral("&Dither:"), Dither);
  form->addRow(Preview);
  form->addRow(Auto);
  form->addRow(Protect);
  form->addRow(Hide);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
  connect(Type, &QComboBox::currentIndexChanged, this, [this] { EnableFields(); });
  connect(Mode, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });
  connect(Dither, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });
  connect(Fit, &QCheckBox::toggled, this, [this] { ShowPreview(); });
  Mode->setCurrentIndex(3);
  EnableFields();
}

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

pk::ScreenOptions AddAsDialog::PictureOptions() const {
  pk::ScreenOptions options;
  options.mode = Mode->currentIndex() + 1;
  options.fit = Fit->isChecked();
  constexpr pk::Dither kDithers[] = {pk::Dither::None, pk::Dither::FloydSteinberg, pk::Dither::Ordered};
  options.dither = kDithers[Dither->currentIndex()];
  return options;
}

void AddAsDialog::ShowPreview() {
  if (SelectedKind() != kPicture || m_content.empty()) {
    Preview->clear();
    return;
  }
  // The very conversion the add makes, shown as the viewer shows the screen, at half its size.
  const pk::ScreenOptions options = PictureOptions();
  const pk::Outcome<std::vector<std::uint8_t>> screen = pk::ScreenFromPictureFile(m_content, options);
  if (!screen) {
    Preview->setPixmap({});
    Preview->setText(FromDisk(screen.Message()));
    return;
  }
  pk::ScreenFormat format;
  format.modeByte = options.mode - 1;
  const pk::Picture shown = pk::ScaleForDisplay(pk::RenderScreen(*screen, format).picture);
  const QImage image(shown.rgb.data(), shown.width, shown.height, shown.width * 3, QImage::Format_RGB888);
  Preview->setPixmap(QPixmap::fromImage(image.scaled(256, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void AddAsDialog::Prepare(const QString& pcPath, const std::string& samName, std::vector<std::uint8_t> content) {
  m_content = std::move(content);
  const QString suffix = QFileInfo(pcPath).suffix().toLower();
  Kind kind = kCode;
  if (suffix == QStringLiteral("png")) kind = kPicture;
  if (suffix == QStringLiteral("bas") || suffix == QStringLiteral("txt")) kind = kBasic;
  Type->setCurrentIndex(kind);
  Name->setText(FromDisk(samName.substr(0, pk::entry::kFileNameLength)));
  Load->clear();
  Exec->clear();
  Autorun->clear();
  Mode->setCurrentIndex(3);
  Fit->setChecked(false);
  Dither->setCurrentIndex(0);
  Auto->setChecked(false);
  Protect->setChecked(false);
  Hide->setChecked(false);
  EnableFields();
}

AddAsDialog::Kind AddAsDialog::SelectedKind() const {
  return static_cast<Kind>(Type->currentIndex());
}

std::string AddAsDialog::SamName() const {
  return ToDisk(Name->text());
}

pk::Outcome<pk::FileSpec> AddAsDialog::Spec() const {
  pk::FileSpec spec;
  switch (SelectedKind()) {
    case kCode:
      spec.type = pk::kCodeFile;
      break;
    case kBasic:
      spec.type = pk::kBasicFile;
      break;
    case kPicture:
    case kScreen:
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
    const auto load = ParseField(Load->text(), "The load address");
    if (!load) return pk::Refuse(load.Message());
    if (*load) spec.load = **load;
    const auto exec = ParseField(Exec->text(), "The execution address");
    if (!exec) return pk::Refuse(exec.Message());
    spec.exec = *exec;
  }
  if (spec.type == pk::kBasicFile) {
    const auto line = ParseField(Autorun->text(), "The auto-run line");
    if (!line) return pk::Refuse(line.Message());
    if (*line) spec.autorunLine = **line;
  }
  spec.screenMode = Mode->currentIndex() + 1;
  spec.autoRun = Auto->isChecked();
  spec.protect = Protect->isChecked();
  spec.hidden = Hide->isChecked();
  return spec;
}

// --- Properties ---------------------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PropertiesDialog"));
  setWindowTitle(QStringLiteral("Properties"));
  auto* form = new QFormLayout;
  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Name->setMaxLength(pk::entry::kFileNameLength);
  Name->setValidator(new Latin1Validator(Name));
  Type = new QComboBox(this);
  Type->setObjectName(QStringLiteral("Type"));
  Type->addItems({QStringLiteral("BASIC"), QStringLiteral("Numeric array"), QStringLiteral("String array"),
                  QStringLiteral("CODE"), QStringLiteral("SCREEN$")});
  Protect = new QCheckBox(QStringLiteral("&Protected"), this);
  Protect->setObjectName(QStringLiteral("Protect"));
  Hide = new QCheckBox(QStringLiteral("&Hidden"), this);
  Hide->setObjectName(QStringLiteral("Hide"));
  Load = NumberEdit(this, QStringLiteral("32768"));
  Load->setObjectName(QStringLiteral("Load"));
  Exec = NumberEdit(this, QStringLiteral("none"));
  Exec->setObjectName(QStringLiteral("Exec"));
  Autorun = NumberEdit(this, QStringLiteral("none"));
  Autorun->setObjectName(QStringLiteral("Autorun"));
  Mode = new QComboBox(this);
  Mode->setObjectName(QStringLiteral("Mode"));
  Mode->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  form->addRow(QStringLiteral("&Name:"), Name);
  form->addRow(QStringLiteral("&Type:"), Type);
  form->addRow(Protect);
  form->addRow(Hide);
  form->addRow(QStringLiteral("&Load address:"), Load);
  form->addRow(QStringLiteral("&Execution address:"), Exec);
  form->addRow(QStringLiteral("&Auto-run line:"), Autorun);
  form->addRow(QStringLiteral("Screen &mode:"), Mode);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
  connect(Type, &QComboBox::currentIndexChanged, this, [this] { EnableFields(); });
}

void PropertiesDialog::EnableFields() {
  const int type = m_samType ? kSamTypes[std::max(0, Type->currentIndex())] : 0;
  Type->setEnabled(m_samType);
  Load->setEnabled(type == pk::kCodeFile);
  Exec->setEnabled(type == pk::kCodeFile);
  Autorun->setEnabled(type == pk::kBasicFile);
  Mode->setEnabled(type == pk::kScreenFile);
}

void PropertiesDialog::Show(const pk::FileProperties& props) {
  Name->setText(FromDisk(props.name));
  m_samType = props.type >= pk::kBasicFile && props.type <= pk::kScreenFile;
  Type->setCurrentIndex(m_samType ? props.type - pk::kBasicFile : 0);
  Protect->setChecked(props.protect);
  Hide->setChecked(props.hidden);
  Load->setText(QString::number(props.load));
  Exec->setText(Number(props.exec));
  Autorun->setText(props.autorunLine ? QString::number(*props.autorunLine) : QString());
  Mode->setCurrentIndex(props.screenMode - 1);
  EnableFields();
}

pk::Outcome<pk::FileProperties> PropertiesDialog::Properties(const pk::FileProperties& before) const {
  pk::FileProperties p = before;
  p.name = ToDisk(Name->text());
  if (m_samType) p.type = kSamTypes[Type->currentIndex()];
  p.protect = Protect->isChecked();
  p.hidden = Hide->isChecked();
  if (p.type == pk::kCodeFile) {
    const auto load = ParseField(Load->text(), "The load address");
    if (!load) return pk::Refuse(load.Message());
    p.load = *load ? **load : pk::kDefaultLoadAddress;
    const auto exec = ParseField(Exec->text(), "The execution address");
    if (!exec) return pk::Refuse(exec.Message());
    p.exec = *exec;
  }
  if (p.type == pk::kBasicFile) {
    const auto line = ParseField(Autorun->text(), "The auto-run line");
    if (!line) return pk::Refuse(line.Message());
    p.autorunLine = *line ? std::optional<unsigned>(**line) : std::nullopt;
  }
  if (p.type == pk::kScreenFile) p.screenMode = Mode->currentIndex() + 1;
  return p;
}

// --- Commands -----------------------------------------------------------------------------------

void TypedCommands::Relist() {
  m_view.ListAgain(pk::ScanDirectory(m_doc));
  m_view.UpdateStatusBar();
}

void TypedCommands::AddAsClick() {
  FileDialogSpec dialog;
  dialog.mode = FileDialogSpec::Mode::OpenOne;
  dialog.title = QStringLiteral("Add as");
  dialog.filters = {QStringLiteral("All files (*)")};
  const FileDialogResult chosen = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), dialog);
  if (!chosen.accepted || chosen.files.isEmpty()) return;
  const std::string path = QStringToPath(chosen.files.first());
  std::vector<std::uint8_t> content = pk::ReadPcFileContent(path);
  m_addAs.Prepare(chosen.files.first(), pk::SamNameOf(path), content);
  if (!m_boxes.ExecCentred(m_addAs)) return;
  const pk::Outcome<pk::FileSpec> spec = m_addAs.Spec();
  if (!spec) return m_boxes.ShowRefusal(spec.Message());
  if (m_addAs.SelectedKind() == AddAsDialog::kBasic && !pk::StartsWithBasicProgram(content)) {
    const pk::Outcome<std::vector<std::uint8_t>> program =
        pk::TokenizeBasic(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    if (!program) return m_boxes.ShowRefusal(program.Message());
    content = *program;
  }
  if (m_addAs.SelectedKind() == AddAsDialog::kPicture) {
    const pk::Outcome<std::vector<std::uint8_t>> screen = pk::ScreenFromPictureFile(content, m_addAs.PictureOptions());
    if (!screen) return m_boxes.ShowRefusal(screen.Message());
    content = *screen;
  }
  const std::string name = m_addAs.SamName().empty() ? pk::SamNameOf(path) : m_addAs.SamName();
  const pk::Outcome<pk::AddResult> added = pk::AddTypedFile(m_doc, content, name, *spec, pk::StampNow());
  if (!added) return m_boxes.ShowRefusal(added.Message());
  m_view.ShowAddedFile(*added);
}

void TypedCommands::PropertiesClick() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  const pk::Outcome<pk::FileProperties> before = pk::ReadFileProperties(m_doc, row);
  if (!before) return m_boxes.ShowRefusal(before.Message());
  m_properties.Show(*before);
  if (!m_boxes.ExecCentred(m_properties)) return;
  const pk::Outcome<pk::FileProperties> after = m_properties.Properties(*before);
  if (!after) return m_boxes.ShowRefusal(after.Message());
  if (*after == *before) return;
  if (const pk::Outcome<> written = pk::WriteFileProperties(m_doc, row, *after); !written)
    return m_boxes.ShowRefusal(written.Message());
  Relist();
  if (const std::string warning = pk::AutoRunWarning(m_doc, row); !warning.empty()) m_boxes.ShowRefusal(warning);
}

void TypedCommands::MakeBootableClick() {
  FileDialogSpec dialog;
  dialog.mode = FileDialogSpec::Mode::OpenOne;
  dialog.title = QStringLiteral("Make bootable: choose the DOS file");
  dialog.filters = {QStringLiteral("All files (*)")};
  const FileDialogResult chosen = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), dialog);
  if (!chosen.accepted || chosen.files.isEmpty()) return;
  const std::string path = QStringToPath(chosen.files.first());
  const pk::Outcome<pk::AddResult> made =
      pk::MakeBootable(m_doc, pk::ReadPcFileContent(path), pk::SamNameOf(path), pk::StampNow());
  if (!made) return m_boxes.ShowRefusal(made.Message());
  Relist();
  MessageBoxSpec box;
  box.icon = MessageBoxSpec::Icon::Question;
  box.buttons = MessageBoxSpec::Buttons::Ok;
  box.title = QStringLiteral("Make bootable");
  box.text = FromDisk(pk::BootReport(m_doc));
  box.width = m_boxes.MessageWidth(box.text, 200);
  m_boxes.Dialogs().messageBox(&m_boxes.Window(), box);
}
