#include "platform/browser/SystemTrust.h"

#include <QHostAddress>
#include <QSslConfiguration>

#include <memory>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace platform {
namespace {

std::optional<QList<QSslCertificate>>& StoreInPlace() {
    static std::optional<QList<QSslCertificate>> store;
    return store;
}

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr FromDer(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

bool ChainTrusted(const QList<QSslCertificate>& chain, const QString& host,
                  const QList<QSslCertificate>& authorities) {
    if (chain.isEmpty() || host.isEmpty()) return false;
    const std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    const std::unique_ptr<STACK_OF(X509), StackFree> between(sk_X509_new_null());
    const X509Ptr leaf = FromDer(chain.first());
    if (!store || !between || !leaf) return false;
    for (const QSslCertificate& authority : authorities)
        if (const X509Ptr x = FromDer(authority)) X509_STORE_add_cert(store.get(), x.get());
    for (qsizetype i = 1; i < chain.size(); ++i)
        if (X509Ptr x = FromDer(chain[i]); x && sk_X509_push(between.get(), x.get())) x.release();

    const std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), between.get()) != 1)
        return false;
    X509_VERIFY_PARAM* check = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(check, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    const int named = QHostAddress(host).isNull()
                          ? X509_VERIFY_PARAM_set1_host(check, name.constData(), name.size())
                          : X509_VERIFY_PARAM_set1_ip_asc(check, name.constData());
    return named == 1 && X509_verify_cert(context.get()) == 1;
}

QList<QSslCertificate> SystemAuthorities() {
    if (StoreInPlace()) return *StoreInPlace();
    return QSslConfiguration::systemCaCertificates();
}

ScopedSystemAuthorities::ScopedSystemAuthorities(QList<QSslCertificate> store)
    : previous_(std::exchange(StoreInPlace(), std::move(store))) {}

ScopedSystemAuthorities::~ScopedSystemAuthorities() { StoreInPlace() = std::move(previous_); }

}  // namespace platform
