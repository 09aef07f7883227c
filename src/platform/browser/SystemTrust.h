// The certificate authorities the system trusts (Debian's store, kept by
// update-ca-certificates), for a certificate the engine refuses only because
// it does not know its authority: the engine reads the user's NSS database
// and its own roots, every other program of the desktop the system's store.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <optional>

namespace platform {

// Whether the chain (the host's certificate first, as the server showed it)
// leads to an authority of the store, every certificate is in date, and the
// first one is made out to the host (a name or an address).
bool ChainTrusted(const QList<QSslCertificate>& chain, const QString& host,
                  const QList<QSslCertificate>& authorities);

// The system's authorities, as Qt Network reads them, read again at each
// call; for the life of a ScopedSystemAuthorities, the store it was given.
QList<QSslCertificate> SystemAuthorities();

class ScopedSystemAuthorities {
public:
    explicit ScopedSystemAuthorities(QList<QSslCertificate> store);
    ~ScopedSystemAuthorities();
    ScopedSystemAuthorities(const ScopedSystemAuthorities&) = delete;
    ScopedSystemAuthorities& operator=(const ScopedSystemAuthorities&) = delete;

private:
    std::optional<QList<QSslCertificate>> previous_;
};

}  // namespace platform
