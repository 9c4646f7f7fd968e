#pragma once

#include <QString>
#include <QStringList>

// What the window remembers between runs (QSettings under the application's name): its size and
// place, the listing's column widths, the last folder of each file dialog, the extract option.
namespace settings {

// The folder the dialog named `dialog` was last confirmed in, or "" the first time.
QString LastFolder(const char* dialog);
// Remembers the folder of `chosen` (a file, or the folder itself when `isFolder`).
void RememberFolder(const char* dialog, const QString& chosen, bool isFolder = false);

// The image files opened or saved lately, the latest first; those that no longer exist are
// dropped from the list (and forgotten) as it is read.
QStringList RecentFiles();
// Puts `path` at the head of the list, which keeps kRecentFiles entries.
void RememberRecentFile(const QString& path);
void ForgetRecentFiles();
inline constexpr int kRecentFiles = 8;

}  // namespace settings
