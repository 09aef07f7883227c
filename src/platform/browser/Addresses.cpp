/*
 * Parses address text into a URL and sorts URLs by scheme alone, keeping no state between calls.
 */
#include "platform/browser/Addresses.h"

#include <stdexcept>

namespace platform {

QUrl CheckedAddress(const QString& address) {
    QUrl url(address, QUrl::StrictMode);
    // A relative address such as "example.com/a" parses as valid, so the missing scheme needs its
    // own test.
    if (!url.isValid() || url.scheme().isEmpty())
        throw std::runtime_error("Cannot navigate to " + address.toStdString());
    return url;
}

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool StaysInPane(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

bool MayGoToTheDesktop(const QUrl& url) {
    // QUrl lowercases the scheme, so "FILE:" is refused too.
    return url.scheme() != QLatin1String("file") && url.scheme() != QLatin1String("javascript");
}

}  // namespace platform
