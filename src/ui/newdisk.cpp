/*
 * Builds the dialog that asks for a new image's directory format and disk name, and keeps the two
 * in step. The format is held only as the checked radio button, whose group id is the index that
 * ItemIndex returns and SetItemIndex accepts. A change of format, by the user or through
 * SetItemIndex, passes through the group's toggle signal to RadioGroup3Click, which resets the
 * name field for the new format. The dialog creates no image itself; OK and Cancel merely end it
 * as accepted or rejected.
 */
#include "ui/newdisk.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "samfs/direntry.h"
#include "ui/qtstrings.h"

TOKBottomDlg1::TOKBottomDlg1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("OKBottomDlg1"));
  setWindowTitle(tr("New diskimage"));
  setFixedSize(274, 181);

  RadioGroup3 = new QGroupBox(tr("Disk format"), this);
  RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
  RadioGroup3->setGeometry(8, 8, 257, 73);
  auto* choicesLayout = new QVBoxLayout(RadioGroup3);
  choicesLayout->setContentsMargins(8, 2, 8, 2);
  choicesLayout->setSpacing(0);
  Choices = new QButtonGroup(this);
  const char* captions[3] = {QT_TR_NOOP("SAM-DOS format (no disk name)"),
                             QT_TR_NOOP("MasterDOS format (10 character disk name)"),
                             QT_TR_NOOP("B-DOS format (16 character disk name)")};
  for (int i = 0; i < 3; ++i) {
    RadioButtons[i] = new QRadioButton(tr(captions[i]), RadioGroup3);
    RadioButtons[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i));
    // The explicit id makes checkedId the format index, 0 to 2.
    Choices->addButton(RadioButtons[i], i);
    choicesLayout->addWidget(RadioButtons[i]);
  }
  // This runs before the toggle signal is connected, so RadioGroup3Click does not see it, and the
  // name field has to be disabled by hand below.
  RadioButtons[0]->setChecked(true);

  GroupBox1 = new QGroupBox(tr("Disk name"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 88, 257, 49);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(16, 16, 225, 21);
  Edit1->setEnabled(false);
  Edit1->setValidator(new Latin1Validator(Edit1));
  Edit1->setAccessibleName(tr("Disk name"));
  Edit1->setAccessibleDescription(tr("The new disk's name: up to 10 characters for MasterDOS, 16 for B-DOS"));
  RadioGroup3->setAccessibleDescription(tr("The directory format of the new disk"));

  OKBtn = new QPushButton(tr("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(55, 148, 75, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn = new QPushButton(tr("&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(143, 148, 75, 25);
  CancelBtn->setAutoDefault(false);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects as well

  // The captions were measured for a narrower font than most platforms have: widen the dialog
  // by what the longest caption lacks, keeping the layout, rather than cut the captions.
  RadioGroup3->ensurePolished();
  // If the frame needs 290 pixels, 33 are lacking: the dialog grows from 274 to 307, and the
  // buttons move 16 to stay centred.
  const int lacking = RadioGroup3->sizeHint().width() - RadioGroup3->width();
  if (lacking > 0) {
    setFixedSize(width() + lacking, height());
    RadioGroup3->resize(RadioGroup3->width() + lacking, RadioGroup3->height());
    GroupBox1->resize(GroupBox1->width() + lacking, GroupBox1->height());
    Edit1->resize(Edit1->width() + lacking, Edit1->height());
    OKBtn->move(OKBtn->x() + lacking / 2, OKBtn->y());
    CancelBtn->move(CancelBtn->x() + lacking / 2, CancelBtn->y());
  }

  // A change toggles two buttons, the old one off and the new one on; reacting to the checked one
  // resets the name once.
  connect(Choices, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) RadioGroup3Click();
  });
}

int TOKBottomDlg1::ItemIndex() const {
  // checkedId is -1 when no button is checked, which counts as format 0.
  return qMax(0, Choices->checkedId());
}

void TOKBottomDlg1::SetItemIndex(int index) {
  // Out-of-range values go to the nearest format, so 5 selects 2. Choosing the format already
  // checked sends no toggle and leaves a typed name alone.
  RadioButtons[qBound(0, index, 2)]->setChecked(true);
}

void TOKBottomDlg1::RadioGroup3Click() {
  const int index = ItemIndex();
  Edit1->setEnabled(index > 0);
  Edit1->clear();
  // A name typed for the previous format is discarded, not shortened to the new limit.
  Edit1->setMaxLength(pk::entry::DiskNameLength(index));
}
