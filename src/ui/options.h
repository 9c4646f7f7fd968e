#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

#include "desktop/options.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class UserDialogs;

// The options dialog: file associations (left) and shortcuts to the program (right). It shows
// what the system has each time it opens and, on OK, makes the system match its boxes; the work
// itself is done by the core (desktop/options.h).
class TOKBottomDlg : public QDialog {
  Q_OBJECT
 public:
  TOKBottomDlg(UserDialogs& dialogs, QWidget* parent = nullptr);
  ~TOKBottomDlg() override;

  // The services the dialog reads and writes; the running system's unless set.
  void UseDesktop(pk::DesktopSystem& system);

  // Fills the dialog, shows it modally and applies the settings on OK; true for OK. A registry
  // value that cannot be written throws pk::RegistryError.
  bool Execute();
  // Shows icon IconIndex of the program in Image1.
  void UpdateIconPreview();
  // The spin button's lower arrow (next icon) and upper arrow (previous icon).
  void SpinButton1DownClick();
  void SpinButton1UpClick();
  std::uint16_t IconIndex() const { return m_state.IconIndex; }

  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QLabel* Image1;
  QWidget* SpinButton1;
  QToolButton* SpinUp;
  QToolButton* SpinDown;
  QGroupBox* GroupBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox5;
  QCheckBox* CheckBox6;
  QCheckBox* CheckBox7;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  pk::DesktopSystem& System();
  QCheckBox* ShortcutBox(int place) const;

  UserDialogs& m_dialogs;
  std::unique_ptr<pk::DesktopSystem> m_own;
  pk::DesktopSystem* m_system = nullptr;
  pk::OptionsState m_state;
};

// Runs the one options dialog; true when it was closed with OK.
bool ShowOptions(TOKBottomDlg& dialog);
