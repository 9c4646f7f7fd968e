#pragma once

#include "samfs/document.h"

class DirectoryView;
class UserDialogs;
class QWidget;

// "View File": a window of its own on the selected file.
class ViewCommands {
 public:
  ViewCommands(const pk::Document& doc, const DirectoryView& view, UserDialogs& dialogs, QWidget& window)
      : m_doc(doc), m_view(view), m_dialogs(dialogs), m_window(window) {}

  // Opens a viewer window on the selected row's file.
  void ViewFile1Click();

 private:
  const pk::Document& m_doc;
  const DirectoryView& m_view;
  UserDialogs& m_dialogs;
  QWidget& m_window;
};
