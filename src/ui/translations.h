#pragma once

#include <QLocale>

// Loads the program's own texts and Qt's for `locale` (the system's language in the program),
// English being the texts as written. Returns whether a translation of the program's own was
// found; Qt's is taken from the Qt installation when there is one. Safe to call again: the
// translators of the previous call are replaced.
bool InstallTranslations(const QLocale& locale);
