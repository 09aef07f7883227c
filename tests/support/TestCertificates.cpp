/*
 * Builds RSA keys and X.509 certificates with OpenSSL and hands them out as Qt's types. The
 * authority is made once, signed with its own key, and kept in Keys; Sign then makes a fresh key
 * and certificate for each leaf and signs it with the authority's key. Certificates cross to Qt as
 * DER and keys as PEM. A failed step that is checked through Require throws std::runtime_error.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertificatePtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr NewKey(int bits) {
    KeyPtr key(EVP_RSA_gen(static_cast<unsigned>(bits)), &EVP_PKEY_free);
    Require(key != nullptr, "key");
    return key;
}

const EVP_MD* DigestOf(Digest digest) {
    switch (digest) {
        case Digest::Sha1:
            return EVP_sha1();
        case Digest::Md5:
            return EVP_md5();
        case Digest::Sha256:
            break;
    }
    return EVP_sha256();
}

void AddExtension(X509* certificate, X509* issuer, int nid, const QString& value) {
    // The context tells OpenSSL whose keys to use for values such as "hash" (the subject's) and
    // "keyid" (the issuer's).
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, nid, value.toUtf8().constData());
    Require(extension != nullptr, "extension");
    // The certificate takes a copy, at the end of its list (-1), so the extension made here is
    // still ours to free.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the key and name, issued by `issuer` (itself when null).
CertificatePtr Make(EVP_PKEY* key, const QString& commonName, X509* issuer) {
    static long serial = 1;
    CertificatePtr c(X509_new(), &X509_free);
    Require(c != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(c.get(), 2);
    // The counter is shared by all certificates of the process, so no two from one issuer carry
    // the same number; the first gets 2.
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 3650L * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME_add_entry_by_txt(
        X509_get_subject_name(c.get()), "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char*>(commonName.toUtf8().constData()), -1, -1, 0);
    X509_set_issuer_name(c.get(), X509_get_subject_name(issuer ? issuer : c.get()));
    return c;
}

QSslCertificate ToQt(X509* certificate) {
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer itself; the QByteArray copies it
    // before it is freed.
    const int size = i2d_X509(certificate, &der);
    Require(size > 0, "encoding");
    const QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return QSslCertificate(bytes, QSsl::Der);
}

QSslKey ToQt(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so the bytes are copied before BIO_free.
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    return QSslKey(pem, QSsl::Rsa);
}

}  // namespace

struct TestAuthority::Keys {
    KeyPtr key = NewKey(2048);
    // The deleter is a function pointer, so it has to be named even for an empty pointer.
    CertificatePtr certificate{nullptr, &X509_free};
};

TestAuthority::TestAuthority() : keys_(std::make_unique<Keys>()) {
    keys_->certificate = Make(keys_->key.get(), "Quorvane Test Company CA", nullptr);
    X509* c = keys_->certificate.get();
    AddExtension(c, c, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Sign depends on this identifier: a leaf's "keyid" is copied from it.
    AddExtension(c, c, NID_subject_key_identifier, "hash");
    // The signature covers the extensions, so it comes after the last of them.
    Require(X509_sign(c, keys_->key.get(), EVP_sha256()) > 0, "signing the authority");
    certificate_ = ToQt(c);
}

// Defaulted here, where Keys is complete, as unique_ptr needs in order to delete it.
TestAuthority::~TestAuthority() = default;

Leaf TestAuthority::Sign(const LeafRequest& request) const {
    const KeyPtr key = NewKey(request.keyBits);
    const CertificatePtr c = Make(key.get(), request.commonName, keys_->certificate.get());
    X509* issuer = keys_->certificate.get();
    AddExtension(c.get(), issuer, NID_basic_constraints, "CA:FALSE");
    AddExtension(c.get(), issuer, NID_ext_key_usage, "serverAuth");
    AddExtension(c.get(), issuer, NID_authority_key_identifier, "keyid");
    if (!request.alternativeNames.isEmpty())
        AddExtension(c.get(), issuer, NID_subject_alt_name, request.alternativeNames.join(','));
    // The requested digest applies to the leaf's signature alone; the authority's own stays
    // SHA-256.
    Require(X509_sign(c.get(), keys_->key.get(), DigestOf(request.digest)) > 0, "signing a leaf");
    return {ToQt(c.get()), ToQt(key.get())};
}
