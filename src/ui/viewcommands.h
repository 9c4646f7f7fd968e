#pragma once

#include <QPointer>
#include <cstdint>
#include <map>
#include <vector>

#include "samfs/document.h"

class DirectoryView;
class UserDialogs;
class QWidget;
class ViewerWindow;

// "View File": a window of its own on the selected file.
class ViewCommands {
 public:
  ViewCommands(const pk::Document& doc, const DirectoryView& view, UserDialogs& dialogs, QWidget& window)
      : m_doc(doc), m_view(view), m_dialogs(dialogs), m_window(window) {}

  // Opens a viewer window on the selected row's file, titled with the file and the image; a
  // window that shows that file as it is already is raised instead.
  void ViewFile1Click();

 private:
  struct Shown {
    QPointer<ViewerWindow> window;
    std::vector<std::uint8_t> content;
    QString title;
  };
  std::map<int, Shown> m_shown;  // by slot
  const pk::Document& m_doc;
  const DirectoryView& m_view;
  UserDialogs& m_dialogs;
  QWidget& m_window;
};
