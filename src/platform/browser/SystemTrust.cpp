/*
 * Checks a server's certificate chain against a set of authorities with OpenSSL, each certificate
 * crossing over from Qt as DER. The system's set lives in one static bundle that SystemAuthorities
 * reads on demand and ScopedSystemBundle points at another path. The reference handed out is to
 * that shared bundle, so a later call may replace what it refers to; a copy keeps its own store
 * alive.
 */
#include "platform/browser/SystemTrust.h"

#include <QFile>
#include <QHostAddress>

#include <utility>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

namespace platform {
namespace {

// Where Debian's update-ca-certificates writes the store as one bundle.
constexpr char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

// OpenSSL's security level 2: 112 bits, as browsers ask today.
constexpr int kSecurityLevel = 2;

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    // Frees the stack and the certificates in it, so a certificate pushed onto it must have no
    // other owner.
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Null when the DER does not parse. d2i_X509 advances the pointer it is given, hence the separate
// variable.
X509Ptr FromDer(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &bytes, der.size()));
}

std::shared_ptr<X509_STORE> NewStore() {
    return std::shared_ptr<X509_STORE>(X509_STORE_new(), &X509_STORE_free);
}

// The bundle in use, and the file as it was when last read.
struct Bundle {
    QString path = QString::fromLatin1(kSystemBundle);
    std::optional<struct stat> read;  // nothing: not read yet
    Authorities authorities;
};

Bundle& InUse() {
    static Bundle bundle;
    return bundle;
}

// A bundle replaced by a rename shows by its inode, even at the same size and time.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

Authorities::Authorities() : store_(NewStore()) {}

Authorities::Authorities(const QList<QSslCertificate>& certificates) : store_(NewStore()) {
    if (!store_) return;
    // The store takes a reference of its own, so x may go at the end of each pass; a certificate
    // that does not parse is skipped.
    for (const QSslCertificate& c : certificates)
        if (const X509Ptr x = FromDer(c)) X509_STORE_add_cert(store_.get(), x.get());
}

Authorities Authorities::ReadBundle(const QString& path) {
    Authorities read;
    if (read.store_) {
        const QByteArray file = QFile::encodeName(path);
        // A load that fails part way may already have added certificates; a fresh, empty set
        // replaces them.
        if (X509_STORE_load_file(read.store_.get(), file.constData()) != 1) read = Authorities();
    }
    return read;
}

bool ChainTrusted(const QList<QSslCertificate>& chain, const QString& host,
                  const Authorities& authorities) {
    if (chain.isEmpty() || host.isEmpty() || !authorities.store_) return false;
    const std::unique_ptr<STACK_OF(X509), StackFree> between(sk_X509_new_null());
    const X509Ptr leaf = FromDer(chain.first());
    if (!between || !leaf) return false;
    // Starts at 1, as the leaf is passed on its own. The push returns 0 on failure, and then x
    // still frees its certificate.
    for (qsizetype i = 1; i < chain.size(); ++i)
        if (X509Ptr x = FromDer(chain[i]); x && sk_X509_push(between.get(), x.get())) x.release();

    // Declared last to be freed first: it only borrows the leaf and the stack.
    const std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), authorities.store_.get(), leaf.get(),
                                        between.get()) != 1)
        return false;
    X509_VERIFY_PARAM* check = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(check, X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM_set_auth_level(check, kSecurityLevel);
    // The common name is ignored; "*.example.com" can match, "w*.example.com" cannot.
    X509_VERIFY_PARAM_set_hostflags(
        check, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT | X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const QByteArray name = host.toUtf8();
    const int named = QHostAddress(host).isNull()
                          ? X509_VERIFY_PARAM_set1_host(check, name.constData(), name.size())
                          : X509_VERIFY_PARAM_set1_ip_asc(check, name.constData());
    return named == 1 && X509_verify_cert(context.get()) == 1;
}

const Authorities& SystemAuthorities() {
    Bundle& bundle = InUse();
    struct stat now = {};
    // A missing file counts as all zeros, so it is tried once and again only when it appears.
    // Taking the stamp before the read lets a change during the read show at the next call.
    if (::stat(QFile::encodeName(bundle.path).constData(), &now) != 0) now = {};
    if (!bundle.read || !SameFile(*bundle.read, now)) {
        bundle.authorities = Authorities::ReadBundle(bundle.path);
        bundle.read = now;
    }
    return bundle.authorities;
}

ScopedSystemBundle::ScopedSystemBundle(QString path)
    : previous_(std::exchange(InUse().path, std::move(path))) {
    // Without a stamp, the next SystemAuthorities call reads the new path.
    InUse().read.reset();
}

ScopedSystemBundle::~ScopedSystemBundle() {
    InUse().path = std::move(previous_);
    InUse().read.reset();
}

}  // namespace platform
