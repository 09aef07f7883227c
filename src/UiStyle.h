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

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

// The contrast of two colours as the accessibility guidelines measure it,
// from 1 (the same) to 21 (black on white).
inline double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A little over the least contrast of text that must read (4.5), which a
// colour we choose aims at, so that the drawing's rounding keeps it there.
inline constexpr double kAimedContrast = 4.7;

// The ink, or the nearest of its hue that reads on every one of the grounds:
// darker on light grounds and lighter on dark ones, or the other way where
// that cannot reach it (white on a middle blue).
inline QColor Readable(const QColor& ink, std::initializer_list<QColor> grounds) {
    const auto least = [&](const QColor& c) {
        double contrast = 21;
        for (const QColor& ground : grounds) contrast = std::min(contrast, Contrast(c, ground));
        return contrast;
    };
    if (least(ink) >= kAimedContrast) return ink;
    double groundLightness = 0;
    for (const QColor& ground : grounds) groundLightness += ground.lightnessF();
    const bool darkGround = groundLightness / double(grounds.size()) < 0.5;
    float h = 0, s = 0, l = 0, a = 1;
    ink.getHslF(&h, &s, &l, &a);
    for (const bool lighten : {darkGround, !darkGround})
        for (int step = 1; step <= 50; ++step) {
            const float t = float(step) / 50;
            const QColor c = QColor::fromHslF(h, s, lighten ? l + (1 - l) * t : l * (1 - t), a);
            if (least(c) >= kAimedContrast) return c;
        }
    return least(Qt::white) > least(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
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
