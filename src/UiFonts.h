// The two fonts the windows are designed in. "MS Sans Serif" 8 pt becomes the
// default sans font at 11 pixels; "宋体" becomes SimSun where fontconfig has
// it, else an installed monospaced CJK font.
#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

inline QFont WindowFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

inline QFont SongFont(int pixelHeight) {
    QFont font;
    // SimSun sets Latin letters and digits at a fixed half width, which the
    // calculator's blank-padded display relies on: Noto's monospaced CJK
    // face keeps that.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace ui
