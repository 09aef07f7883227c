/*
 * Filters and quotes text code point by code point or unit by unit, and reduces markup to its
 * visible words by laying it out in a document that loads nothing.
 */
#include "platform/browser/PageText.h"

#include "text/Invisible.h"

#include <QList>
#include <QStringList>

namespace platform {

QString Printable(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    // Whole code points are tested, so an invisible character stored as a surrogate pair is
    // recognised too.
    for (const char32_t c : text.toUcs4())
        if (!text::IsInvisible(c)) kept += QString::fromUcs4(&c, 1);
    return kept;
}

QString PrintableStart(const QString& text, qsizetype maxCharacters) {
    // The limit counts UTF-16 units before filtering, so the result can be shorter than the limit.
    const QString kept = Printable(text.left(maxCharacters));
    return text.size() > maxCharacters ? kept + QStringLiteral("…") : kept;
}

void AppendScriptString(QString& script, const QString& text) {
    script.reserve(script.size() + text.size() + text.size() / 16 + 2);
    script += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            script += u'\\';
            script += c;
        } else if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0) {
            script += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            script += c;
        }
    }
    script += u'"';
}

QString ScriptString(const QString& text) {
    QString quoted;
    AppendScriptString(quoted, text);
    return quoted;
}

QString ShownText(const QString& markup) {
    TextOnlyDocument document;
    document.setHtml(markup);
    QStringList lines;
    // Lines left empty by the filter are dropped, so the join makes no double spaces.
    for (const QString& line : document.toPlainText().split(u'\n'))
        if (const QString shown = Printable(line).simplified(); !shown.isEmpty()) lines << shown;
    return lines.join(u' ');
}

}  // namespace platform
