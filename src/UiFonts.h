// The two fonts the windows are designed in. "MS Sans Serif" 8 pt becomes the
// default sans font at 11 pixels; "宋体" becomes the installed CJK font that
// fontconfig knows as SimSun, with the Noto and WenQuanYi fonts behind it.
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
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace ui
