#pragma once
// The layer's own images, drawn with QPainter.
#include <QImage>

namespace marvolt::tools {

// 579 x 166: deep blue to violet, soft glows and flowing bands.
QImage DrawSkin();
// 20 x 20 check mark on transparent.
QImage DrawCheck();
// 200 x 40: error, warning, question, information and success icons.
QImage DrawIconStrip();
// 2 x 160 white with alpha rising from 0x3A (row 0) to 0xEA (row 96), then high.
QImage DrawBoxPanel();

}  // namespace marvolt::tools
