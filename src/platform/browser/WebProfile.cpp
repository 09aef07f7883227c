/*
 * Hands out the engine's default profile through a static whose initializer runs once, so that
 * repeated calls cannot connect TakeDownload a second time.
 */
#include "platform/browser/WebProfile.h"

#include "platform/browser/Download.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace platform {

QWebEngineProfile* ProgramProfile() {
    static QWebEngineProfile* const profile = [] {
        QWebEngineProfile* made = QWebEngineProfile::defaultProfile();
        QObject::connect(made, &QWebEngineProfile::downloadRequested, made, &TakeDownload);
        return made;
    }();
    return profile;
}

}  // namespace platform
