// Text from the network, made safe where the program shows it, names a file
// with it or hands it to a script.
#pragma once

#include <QString>
#include <QTextDocument>

namespace platform {

// The text without what would hide or disguise the rest (the characters
// text::IsInvisible names: controls, direction marks and other invisible
// format characters, line breaks of every kind); a stray half of a surrogate
// pair becomes U+FFFD.
QString Printable(const QString& text);

// The text's start, printable, and "…" when some was cut off.
QString PrintableStart(const QString& text, qsizetype maxCharacters);

// The text as a JavaScript string literal, in double quotes, that nothing in
// it can end; hardly longer than the text, however it is made.
QString ScriptString(const QString& text);
// The same, added to the end of a script (a body write of megabytes).
void AppendScriptString(QString& script, const QString& text);

// A document that loads nothing a markup names (an image, a style sheet, a
// file): only the markup's own text and layout are there.
class TextOnlyDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The text a markup shows, printable, on one line: what a screen reader
// says of it.
QString ShownText(const QString& markup);

}  // namespace platform
