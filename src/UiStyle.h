// What both windows are designed with: the two fonts, the money-green
// colour and the frame of a fixed-size window. "MS Sans Serif" 8 pt becomes
// the default sans font at 11 pixels, its Chinese in a Simplified face; "宋体"
// becomes SimSun where fontconfig has it, else an installed monospaced CJK
// font.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace ui {

// The Windows "money green".
inline const QColor kMoneyGreen(192, 220, 192);

// Every fixed colour has a fixed partner, so that it reads the same in a
// dark scheme as in a light one: text on a fixed light background is this
// ink, and a caption of a fixed colour lies on this light face.
inline const QColor kInk(0, 0, 0);
inline const QColor kLightFace(239, 239, 239);

// A push button whose caption has a fixed colour.
inline void SetCaptionColour(QWidget* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Button, kLightFace);
    button->setPalette(palette);
}

// A window with a caption, system menu, minimise and close boxes, and no
// maximise box.
inline constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The windows' font: 8 point, 11 pixels at 96 pixels per inch, and larger
// where the desktop sets its texts larger, as its own boxes are.
inline QFont WindowFont() {
    QFont font;
    // The texts are Simplified Chinese: a Simplified face comes before the
    // one the locale would pick for Chinese (Hong Kong's, Taiwan's, Japan's).
    font.setFamilies({QStringLiteral("Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

inline QFont SongFont(int pixelHeight) {
    QFont font;
    // SimSun sets Latin letters and digits at a fixed half width, which the
    // calculator's blank-padded display relies on: Noto's monospaced CJK
    // face keeps that.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace ui
