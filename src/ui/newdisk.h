#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The new-image dialog: the directory flavour and an optional disk name. It keeps the flavour,
// the edit's enabled state and its length limit between showings.
class TOKBottomDlg1 : public QDialog {
  Q_OBJECT
 public:
  explicit TOKBottomDlg1(QWidget* parent = nullptr);

  // The selected flavour: 0 SAM-DOS, 1 MasterDOS, 2 B-DOS.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Reacts to a change of the selected flavour.
  void RadioGroup3Click();

  QGroupBox* RadioGroup3;
  QRadioButton* RadioButtons[3];
  QButtonGroup* Choices;
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
