#pragma once

#include <QIcon>
#include <QString>

// The program's pictures: drawn as SVG, rendered by the build to PNGs at each size shown and at
// twice that (cmake/PlatterkinIcons.cmake), so they stay crisp on high-density screens.
namespace icons {

// Makes the compiled-in pictures available; call once before the first picture is used.
void InitResources();
// Picture `index` (0..29) of the listing's image list; a blank 16 x 16 picture for -1, so that
// rows with and without a picture line their texts up.
QIcon ListingIcon(int index);
// "mainicon", "mainicon2", "mainicon3" or "logo" at every size rendered, or a null icon while
// they are missing.
QIcon AppIcon(const QString& name);
// The same icon, its files read only when it is first drawn or asked for a size or a pixmap.
QIcon AppIconReadWhenShown(const QString& name);
// ":/icons/app/NAME.svg": the picture's SVG source, which the desktop's icon folders take.
QString AppPicturePath(const QString& name);

}  // namespace icons
