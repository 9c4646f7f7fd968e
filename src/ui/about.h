#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The About box: logo, program icon, name and version, and an OK button.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1;
  QWidget* ProgramLogo;
  QWidget* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QPushButton* OKButton;
};
