// The certificate authorities the system trusts (Debian's store, the bundle
// update-ca-certificates writes, which curl and apt read too), for a
// certificate the engine refuses only because it does not know its
// authority: the engine reads the user's NSS database and its own roots,
// every other program of the desktop the system's store.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

struct x509_store_st;

namespace platform {

// A set of authorities, made ready once to check any number of chains.
class Authorities {
public:
    Authorities();  // none
    explicit Authorities(const QList<QSslCertificate>& certificates);
    // The authorities of a PEM bundle; none when it cannot be read.
    static Authorities ReadBundle(const QString& path);

private:
    friend bool ChainTrusted(const QList<QSslCertificate>&, const QString&, const Authorities&);
    std::shared_ptr<x509_store_st> store_;
};

// Whether the chain (the host's certificate first, as the server showed it)
// leads to one of the authorities, and holds what a browser asks of it: every
// certificate in date, signatures and keys of OpenSSL's security level 2 (no
// SHA-1 or MD5, no RSA key under 2048 bits), and the first one made out to
// the host (a name or an address) in its subjectAltName, a wildcard only for
// a whole label.
bool ChainTrusted(const QList<QSslCertificate>& chain, const QString& host,
                  const Authorities& authorities);

// The system's authorities: the bundle is read at the first call and again
// only once the file has changed. For the life of a ScopedSystemBundle, the
// bundle it names.
const Authorities& SystemAuthorities();

class ScopedSystemBundle {
public:
    explicit ScopedSystemBundle(QString path);
    ~ScopedSystemBundle();
    ScopedSystemBundle(const ScopedSystemBundle&) = delete;
    ScopedSystemBundle& operator=(const ScopedSystemBundle&) = delete;

private:
    QString previous_;
};

}  // namespace platform
