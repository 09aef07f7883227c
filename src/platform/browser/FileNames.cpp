#include "platform/browser/FileNames.h"

#include "platform/browser/PageText.h"

#include <QList>

#include <algorithm>

namespace platform {
namespace {

// Longer than this after its last dot, a name has no extension to keep.
constexpr int kLongestExtension = 16;

int Utf8Bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The longest start of the text that fits in the bytes, whole characters only.
QString CutToBytes(const QString& text, int maxBytes) {
    int bytes = 0;
    qsizetype end = 0;
    for (const char32_t c : text.toUcs4()) {
        bytes += Utf8Bytes(c);
        if (bytes > maxBytes) break;
        end += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return text.left(end);
}

int Utf8Length(const QString& text) { return int(text.toUtf8().size()); }

// The name's extension, with its dot; empty when the name has no short one.
QString Extension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && name.size() - dot <= kLongestExtension ? name.mid(dot) : QString();
}

// The name cut to the bytes, its extension kept when it has a short one.
QString FitName(const QString& name, int maxBytes) {
    if (Utf8Length(name) <= maxBytes) return name;
    const QString extension = Extension(name);
    const int room = maxBytes - Utf8Length(extension);
    if (room <= 0) return CutToBytes(name, maxBytes);
    return CutToBytes(name.left(name.size() - extension.size()), room) + extension;
}

}  // namespace

QString PlainFileName(const QString& serverName, int maxBytes) {
    // Only the last part of a path, so nothing leads out of the folder.
    const qsizetype slash = std::max(serverName.lastIndexOf(u'/'), serverName.lastIndexOf(u'\\'));
    QString name = Printable(serverName.mid(slash + 1)).trimmed();
    // No hidden file, and nothing that reads as the folder or its parent.
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace())) ++start;
    name = FitName(name.mid(start), maxBytes);
    return name.isEmpty() ? QStringLiteral("下载") : name;
}

QString PageFileName(QString title, const QString& host, const QDate& date,
                     const QString& extension) {
    title = title.trimmed();
    if (title.isEmpty() || title.startsWith(QLatin1String("http"))) title = host;
    if (title.isEmpty()) title = QStringLiteral("网页");
    for (QChar& c : title)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    return PlainFileName(
        QStringLiteral("%1 %2%3").arg(title, date.toString(Qt::ISODate), extension));
}

QString NumberedFileName(const QString& name, int n) {
    const QString number = QStringLiteral(" (%1)").arg(n);
    const QString extension = Extension(name);
    const QString base = name.left(name.size() - extension.size());
    return CutToBytes(base, kFileNameBytes - Utf8Length(number + extension)) + number + extension;
}

}  // namespace platform
