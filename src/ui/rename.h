#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog: one edit field for a disk name or a file name. Each caller sets the caption,
// the edit's maximum length and its text before showing it, and reads the text afterwards.
class TOKBottomDlg2 : public QDialog {
  Q_OBJECT
 public:
  explicit TOKBottomDlg2(QWidget* parent = nullptr);

  QFrame* Bevel1;
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
