#pragma once

#include <QColor>
#include <QPalette>

// A dark desktop: light text on a dark window.
inline bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// The red of a warning or a refusal, readable on the palette's window colour: the dark red the
// layout was made with on a light desktop, a light red on a dark one.
inline QColor AlertTextColour(const QPalette& palette) {
  return IsDarkPalette(palette) ? QColor(0xff, 0x80, 0x80) : QColor(0xa0, 0x00, 0x00);
}

// A style sheet that sets the alert colour; made again when the palette changes.
inline QString AlertStyleSheet(const QPalette& palette) {
  return QStringLiteral("color: %1").arg(AlertTextColour(palette).name());
}
