#pragma once

#include "ui/lazydialog.h"

class TOKBottomDlg;

// "&Options": the dialog of file associations and shortcuts.
class OptionsCommands {
 public:
  explicit OptionsCommands(LazyDialog<TOKBottomDlg>& dialog) : m_dialog(dialog) {}

  void Options1Click();

 private:
  LazyDialog<TOKBottomDlg>& m_dialog;
};
