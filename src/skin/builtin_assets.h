#pragma once
// The images the layer carries: the built-in skin, the check mark of menu
// entries, the message box's icon strip and box-panel strip. They are drawn
// by tools/make_skin_assets at build time and compiled in.
#include <QByteArray>
#include <QImage>

namespace marvolt::skin {

// The 579 x 166 baseline JPEG used as the main window's skin until the user
// chooses another.
QByteArray BuiltinSkinImage();
// 20 x 20 check mark drawn for entries in state 4.
QImage CheckImage();
// 200 x 40 strip of five 40 x 40 message-box icons.
QImage IconStrip();
// 2 x 160 white strip whose alpha rises from the top, behind the message box's text.
QImage BoxPanelStrip();

}  // namespace marvolt::skin
