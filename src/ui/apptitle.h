#pragma once

#include <QString>

// The program's name as windows and the error box of a failed command show it.
inline const QString kApplicationTitle = QStringLiteral("SAM Coupé Platterkin");
