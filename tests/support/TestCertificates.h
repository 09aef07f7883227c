// Certificates made at run time: a company's authority and the leaves it
// signs, strong or weak as a row needs.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <memory>

enum class Digest { Sha256, Sha1, Md5 };

struct LeafRequest {
    QString commonName;
    QStringList alternativeNames;  // as OpenSSL writes them: "DNS:a.test", "IP:127.0.0.1"
    Digest digest = Digest::Sha256;
    int keyBits = 2048;
};

struct Leaf {
    QSslCertificate certificate;
    QSslKey key;
};

class TestAuthority {
public:
    TestAuthority();  // RSA 2048, SHA-256, valid from yesterday for ten years
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    const QSslCertificate& Certificate() const { return certificate_; }
    // The authority alone, as a PEM bundle of the system's store.
    QByteArray Bundle() const { return certificate_.toPem(); }
    Leaf Sign(const LeafRequest& request) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    QSslCertificate certificate_;
};
