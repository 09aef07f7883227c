// Program entry: the application object and its title, the two windows, the
// message loop until the main window closes, then the windows' teardown.
#include "Startup.h"
#include "Unit1.h"
#include "forex/Settings.h"
#include "platform/browser/PaneFactory.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/shell/Application.h"
#include "platform/shell/QtTranslations.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

int main(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    // The toolkit's stock texts in the system's language.
    const platform::QtTranslations translations(QLocale::system());
    QApplication::setApplicationName(QString::fromUtf8(platform::kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("quorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvane.png")));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    Startup windows(forex::BuiltInSettings(), platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
    windows.MainWindow()->ShowCentred();
    return QApplication::exec();
}
