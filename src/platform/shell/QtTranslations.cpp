#include "platform/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace platform {

QtTranslations::QtTranslations(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers the toolkit's modules; the browser panes have their own.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            translators_.push_back(std::move(translator));
    }
}

QtTranslations::~QtTranslations() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

}  // namespace platform
