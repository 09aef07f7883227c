// Qt's own translations for a locale: the stock texts of the toolkit (the
// boxes' buttons, the date picker's calendar, the browser panes' menus)
// follow the user's language, while the program's own texts stay as they
// are. Installed for the life of the object.
#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace platform {

class QtTranslations {
public:
    // Loads the catalogues that Qt's translations folder holds for the
    // locale, a Chinese one falling back by its script and then to the
    // Simplified texts; a language without them leaves the English texts.
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace platform
