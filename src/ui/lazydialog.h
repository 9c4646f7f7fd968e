#pragma once

#include <functional>
#include <utility>

// A dialog of the window that is made the first time a command wants it: most windows open few of
// their dialogs, if any, and each one made costs its widgets, fonts and layout before the window
// can show its listing. The dialog is the window's child, which deletes it.
template <typename Dialog>
class LazyDialog {
 public:
  explicit LazyDialog(std::function<Dialog*()> make) : m_make(std::move(make)) {}
  LazyDialog(const LazyDialog&) = delete;
  LazyDialog& operator=(const LazyDialog&) = delete;

  Dialog& operator*() {
    if (!m_dialog) m_dialog = m_make();
    return *m_dialog;
  }
  Dialog* operator->() { return &**this; }

 private:
  std::function<Dialog*()> m_make;
  Dialog* m_dialog = nullptr;
};
