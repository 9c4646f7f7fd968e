#pragma once

class TOKBottomDlg;

// "&Options": the dialog of file associations and shortcuts.
class OptionsCommands {
 public:
  explicit OptionsCommands(TOKBottomDlg& dialog) : m_dialog(dialog) {}

  void Options1Click();

 private:
  TOKBottomDlg& m_dialog;
};
