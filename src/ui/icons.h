#pragma once

#include <QIcon>
#include <QString>

// The program's pictures, drawn as SVG so they stay crisp at any screen scale.
namespace icons {

// Makes the compiled-in pictures available; call once before the first picture is used.
void InitResources();
// Picture `index` (0..29) of the listing's image list; a blank 16 x 16 picture for -1, so that
// rows with and without a picture line their texts up.
QIcon ListingIcon(int index);
// ":/icons/app/mainicon.svg" and friends, or a null icon while they are missing.
QIcon AppIcon(const QString& name);
QString AppPicturePath(const QString& name);

}  // namespace icons
