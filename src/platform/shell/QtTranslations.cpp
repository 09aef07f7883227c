#include "platform/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>

namespace platform {

namespace {

// The locales whose catalogues are tried, in order. Qt ships Chinese only
// for zh_CN and zh_TW, and looks for the exact locale: Hong Kong, Macao and
// Singapore fall back by their script, and any Chinese to the Simplified
// texts the program's own are written in.
QList<QLocale> Candidates(const QLocale& locale) {
    QList<QLocale> candidates{locale};
    if (locale.language() != QLocale::Chinese) return candidates;
    if (locale.script() == QLocale::TraditionalHanScript)
        candidates << QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    candidates << QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return candidates;
}

}  // namespace

QtTranslations::QtTranslations(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers the toolkit's modules; the browser panes have their own.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        for (const QLocale& candidate : Candidates(locale)) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(candidate, QString::fromLatin1(catalogue), QStringLiteral("_"),
                                  folder))
                continue;
            if (QCoreApplication::installTranslator(translator.get()))
                translators_.push_back(std::move(translator));
            break;
        }
    }
}

QtTranslations::~QtTranslations() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

}  // namespace platform
