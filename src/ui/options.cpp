/*
 * Shows the program's desktop settings (file associations, their icon and the shortcuts) and
 * writes them back when the user confirms. Execute reads them into m_state, fills the widgets,
 * runs the dialog, and on acceptance copies the boxes back and applies the state. The icon is the
 * exception: the arrows change its index in m_state at once, and the picture is redrawn from
 * there. All reading and writing goes through System(), which is either the desktop given to
 * UseDesktop or one made on first need.
 */
#include "ui/options.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <functional>

#include "ui/icons.h"
#include "ui/userdialogs.h"

namespace {

// Indexed by IconIndex in the options state and by position in ProgramIcons, so the order here
// decides which picture an index means.
const char* const kIconNames[pk::IconCount] = {"mainicon", "mainicon2", "mainicon3"};

// An up arrow above a down arrow; the arrow keys work it while it has the focus.
class SpinButton : public QWidget {
 public:
  explicit SpinButton(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
  // Either callback may be left unset; the key handler tests it first, because calling an empty
  // std::function throws.
  std::function<void()> up;
  std::function<void()> down;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up && up) {
      up();
    } else if (event->key() == Qt::Key_Down && down) {
      down();
    } else {
      // Other keys go to the base class, which lets them travel on to the dialog, so Escape and
      // Enter still work while this widget has the focus.
      QWidget::keyPressEvent(event);
    }
  }
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
  }
};

QToolButton* Arrow(Qt::ArrowType type, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setArrowType(type);
  // The arrows take no focus themselves; it belongs to the surrounding SpinButton, whose key
  // handler serves both.
  button->setFocusPolicy(Qt::NoFocus);
  // Holding the mouse down repeats the clicked signal, so the icons keep stepping.
  button->setAutoRepeat(true);
  return button;
}

pk::ProgramIcons ProgramIcons() {
  pk::ProgramIcons pictures;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    QFile file(icons::AppPicturePath(QString::fromLatin1(kIconNames[i])));
    // A picture that can't be read leaves its entry as it was, and the others keep their
    // positions.
    if (file.open(QIODevice::ReadOnly)) pictures[i] = file.readAll().toStdString();
  }
  return pictures;
}

}  // namespace

TOKBottomDlg::TOKBottomDlg(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_dialogs(dialogs) {
  icons::InitResources();
  setObjectName(QStringLiteral("OKBottomDlg"));
  setWindowTitle(tr("Options"));
  setFixedSize(257, 168);

  GroupBox1 = new QGroupBox(tr("Associations"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 81, 105);
  Image1 = new QLabel(GroupBox1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 64, 32, 32);
  SpinButton1 = new SpinButton(GroupBox1);
  SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
  SpinButton1->setGeometry(56, 64, 17, 32);
  SpinUp = Arrow(Qt::UpArrow, QStringLiteral("SpinUp"), SpinButton1);
  SpinUp->setGeometry(0, 0, 17, 16);
  SpinDown = Arrow(Qt::DownArrow, QStringLiteral("SpinDown"), SpinButton1);
  SpinDown->setGeometry(0, 16, 17, 16);
  // The cast holds because SpinButton1 was created as a SpinButton above. Keys and mouse clicks
  // end in the same two handlers.
  static_cast<SpinButton*>(SpinButton1)->up = [this] { SpinButton1UpClick(); };
  static_cast<SpinButton*>(SpinButton1)->down = [this] { SpinButton1DownClick(); };
  connect(SpinUp, &QToolButton::clicked, this, &TOKBottomDlg::SpinButton1UpClick);
  connect(SpinDown, &QToolButton::clicked, this, &TOKBottomDlg::SpinButton1DownClick);

  // The two extension boxes lie over the frame rather than in it.
  CheckBox1 = new QCheckBox(QStringLiteral("DSK"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // These coordinates are the dialog's, not the frame's: x 24 lies 16 inside a frame that starts
  // at 8. Moving GroupBox1 would therefore leave both boxes behind.
  CheckBox1->setGeometry(24, 28, 41, 17);
  CheckBox2 = new QCheckBox(QStringLiteral("SAD"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(24, 48, 41, 17);
  CheckBox1->setAccessibleDescription(tr("Open .dsk disk images with this program"));
  CheckBox2->setAccessibleDescription(tr("Open .sad disk images with this program"));
  Image1->setAccessibleName(tr("Icon of the disk image files"));
  SpinButton1->setAccessibleName(tr("Choose the icon"));
  SpinButton1->setAccessibleDescription(tr("The up and down arrow keys choose the icon the disk image files show"));
  SpinUp->setAccessibleName(tr("Previous icon"));
  SpinDown->setAccessibleName(tr("Next icon"));

  GroupBox2 = new QGroupBox(tr("Accessibility"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(96, 8, 153, 105);
  // The layout puts the first boxes right under the frames' top lines, where the captions run
  // through the line; styles that set the caption above the frame would cross the boxes with it.
  if (QStyle* framed = QStyleFactory::create(QStringLiteral("Windows"))) {
    // setStyle does not take ownership, so the dialog becomes the style's parent and deletes it.
    // When the factory has no such style, the frames keep the application's.
    framed->setParent(this);
    GroupBox1->setStyle(framed);
    GroupBox2->setStyle(framed);
  }
#ifdef _WIN32
  const char* captions[pk::kShortcutPlaces] = {QT_TR_NOOP("Add to Desktop"), QT_TR_NOOP("Add to Quick launch bar"),
                                               QT_TR_NOOP("Add to Start menu"), QT_TR_NOOP("Add to Send to folder"),
                                               QT_TR_NOOP("Create Program group")};
#else
  // A freedesktop.org desktop's own places: its start menu and program groups are the
  // applications menu and its folders.
  const char* captions[pk::kShortcutPlaces] = {QT_TR_NOOP("Add to the desktop"), QT_TR_NOOP("Add to Quick launch bar"),
                                               QT_TR_NOOP("Add to the applications menu"),
                                               QT_TR_NOOP("Add to Send to folder"), QT_TR_NOOP("Create a menu folder")};
#endif
  // Links each shortcut place to its member, in the order ShortcutBox uses: place 0 is CheckBox3
  // and place 4 is CheckBox7. The captions above must follow that order too.
  QCheckBox** boxes[pk::kShortcutPlaces] = {&CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7};
  for (int i = 0; i < pk::kShortcutPlaces; ++i) {
    QCheckBox* box = new QCheckBox(tr(captions[i]), GroupBox2);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 3));
    box->setGeometry(8, 16 + 16 * i, 137, 17);
    *boxes[i] = box;
  }

  OKBtn = new QPushButton(tr("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(47, 132, 75, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  CancelBtn = new QPushButton(tr("&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(135, 132, 75, 25);
  CancelBtn->setAutoDefault(false);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects as well

  // The captions were measured for a narrower font than most platforms have: widen the
  // extension boxes within their frame, and each frame (with the dialog) by what its caption or
  // its longest box lacks, rather than cut them. The layout stays as it is otherwise.
  for (QCheckBox* box : {CheckBox1, CheckBox2}) {
    // Polishing applies the final style and font first; a size hint taken earlier could be too
    // small.
    box->ensurePolished();
    box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
  }
  GroupBox1->ensurePolished();
  const int lackingLeft = qMax(0, GroupBox1->minimumSizeHint().width() - GroupBox1->width());
  int lackingRight = qMax(0, GroupBox2->minimumSizeHint().width() - GroupBox2->width());
  for (QCheckBox* box : {CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7}) {
    box->ensurePolished();
    // The right frame grows by the largest single shortage, whether of its caption or of one of
    // its five boxes.
    lackingRight = qMax(lackingRight, box->sizeHint().width() - box->width());
  }
  GroupBox1->resize(GroupBox1->width() + lackingLeft, GroupBox1->height());
  // The right frame shifts by what the left one gained. With 10 lacking on the left and 25 on the
  // right, it moves from x 96 to 106 and widens from 153 to 178, the dialog goes from 257 to 292,
  // and the buttons move 17.
  GroupBox2->setGeometry(GroupBox2->x() + lackingLeft, GroupBox2->y(), GroupBox2->width() + lackingRight,
                         GroupBox2->height());
  for (QCheckBox* box : {CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7}) {
    box->resize(box->width() + lackingRight, box->height());
  }
  const int lacking = lackingLeft + lackingRight;
  setFixedSize(width() + lacking, height());
  OKBtn->move(OKBtn->x() + lacking / 2, OKBtn->y());
  CancelBtn->move(CancelBtn->x() + lacking / 2, CancelBtn->y());

  // The order starts at OK, where Execute puts the focus. Creation order would reach the icon
  // chooser before the two extension boxes. Each call continues from the widget that ended the
  // previous one.
  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, CheckBox1);
  setTabOrder(CheckBox1, CheckBox2);
  setTabOrder(CheckBox2, SpinButton1);
  setTabOrder(SpinButton1, CheckBox3);
  setTabOrder(CheckBox3, CheckBox4);
  setTabOrder(CheckBox4, CheckBox5);
  setTabOrder(CheckBox5, CheckBox6);
  setTabOrder(CheckBox6, CheckBox7);
}

TOKBottomDlg::~TOKBottomDlg() = default;

// Only the address is kept, so the system must outlive its use by this dialog. Called before the
// first Execute, it also prevents System() from making its own.
void TOKBottomDlg::UseDesktop(pk::DesktopSystem& system) {
  m_system = &system;
}

pk::DesktopSystem& TOKBottomDlg::System() {
  if (!m_system) {
    // The pictures are read here, once, and not when the dialog is built; later calls return the
    // same object.
    m_own = pk::MakeSystemDesktop(ProgramIcons());
    m_system = m_own.get();
  }
  return *m_system;
}

// The place is not checked and must be from 0 to kShortcutPlaces - 1.
QCheckBox* TOKBottomDlg::ShortcutBox(int place) const {
  QCheckBox* const boxes[pk::kShortcutPlaces] = {CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7};
  return boxes[place];
}

bool TOKBottomDlg::Execute() {
  // Reading afresh each time drops whatever a cancelled run left in m_state, such as a stepped
  // icon index.
  m_state = pk::ReadOptions(System());
  CheckBox1->setChecked(m_state.dsk);
  CheckBox2->setChecked(m_state.sad);
  for (int place = 0; place < pk::kShortcutPlaces; ++place) {
    const pk::Shortcut& shortcut = m_state.shortcuts[std::size_t(place)];
    // A disabled box still shows its state, and that state is read back unchanged after OK.
    ShortcutBox(place)->setEnabled(shortcut.enabled);
    ShortcutBox(place)->setChecked(shortcut.checked);
  }
  UpdateIconPreview();
  OKBtn->setFocus();
  // Centres the dialog on the parent's top-level window: over a frame at 100 that is 538 wide, a
  // 257 wide dialog goes to x 240. Without a parent the position is left alone.
  if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect frame = window->frameGeometry();
    move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
  }

  // Leaving here on a rejected dialog means nothing has been written to the desktop.
  if (!m_dialogs.execDialog(*this)) return false;

  // The icon index needs no copying, since the arrow handlers have already stored it.
  m_state.dsk = CheckBox1->isChecked();
  m_state.sad = CheckBox2->isChecked();
  for (int place = 0; place < pk::kShortcutPlaces; ++place) {
    m_state.shortcuts[std::size_t(place)].checked = ShortcutBox(place)->isChecked();
  }
  pk::ApplyOptions(System(), m_state);
  return true;
}

void TOKBottomDlg::UpdateIconPreview() {
  const QIcon icon = icons::AppIcon(QString::fromLatin1(kIconNames[m_state.IconIndex]));
  // The device pixel ratio keeps the picture sharp on dense screens: at ratio 2, the 32 by 32
  // label asks for 64 by 64 pixels.
  Image1->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));
}

void TOKBottomDlg::SpinButton1DownClick() {
  // Only m_state changes here; the desktop sees the new icon when Execute applies the state. What
  // follows the last icon is up to NextIcon.
  m_state.IconIndex = pk::NextIcon(m_state.IconIndex);
  UpdateIconPreview();
}

void TOKBottomDlg::SpinButton1UpClick() {
  m_state.IconIndex = pk::PreviousIcon(m_state.IconIndex);
  UpdateIconPreview();
}

// Returns true when the options were confirmed and applied, false when the dialog was cancelled.
bool ShowOptions(TOKBottomDlg& dialog) {
  return dialog.Execute();
}
