/*
 * Builds the small name dialog at fixed positions, without layouts. The constructor creates and
 * connects the widgets and does nothing more: OK and Cancel end the dialog through accept and
 * reject, and the typed text stays in Edit1 until the caller reads it.
 */
#include "ui/rename.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/qtstrings.h"

TOKBottomDlg2::TOKBottomDlg2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("OKBottomDlg2"));
  setWindowTitle(tr("Change disk name"));
  setFixedSize(234, 124);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 217, 73);

  Label1 = new QLabel(tr("Enter new name:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The label is as wide as its text needs: the platform's font is wider than the original one.
  Label1->setGeometry(24, 16, qMax(80, Label1->sizeHint().width()), qMax(13, Label1->sizeHint().height()));

  Edit1 = new QLineEdit(QStringLiteral("WWWWWWWWWWWWWWWW"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(24, 40, 185, 21);
  Edit1->setMaxLength(16);
  // Edit1 owns the validator, which keeps out characters without a Latin-1 byte, such as the euro
  // sign; the limit of 16 characters is therefore also a limit of 16 bytes.
  Edit1->setValidator(new Latin1Validator(Edit1));
  Label1->setBuddy(Edit1);
  Edit1->setAccessibleName(tr("New name"));
  Edit1->setAccessibleDescription(tr("The name as the SAM shows it; the box takes as many characters as the name may have"));

  OKBtn = new QPushButton(tr("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(39, 92, 75, 25);
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn = new QPushButton(tr("&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(119, 92, 75, 25);
  // Without auto-default, Cancel does not become the default button when it gets the focus; OK
  // keeps that role.
  CancelBtn->setAutoDefault(false);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects as well

  setTabOrder(Edit1, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
}
