// What a certificate the engine does not know must hold to be let through by
// the system's store: what a browser asks of the chain, the signatures, the
// keys and the host's name; and the store read again once it changes.
#include "platform/browser/SystemTrust.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LeafCase {
    const char* name;
    LeafRequest leaf;
    QString host;
    bool trusted;
};

void PrintTo(const LeafCase& c, std::ostream* os) { *os << c.name; }

const TestAuthority& Company() {
    static const TestAuthority authority;
    return authority;
}

class ChainTrustedTest : public testing::TestWithParam<LeafCase> {};

TEST_P(ChainTrustedTest, AsksWhatABrowserAsks) {
    const LeafCase& c = GetParam();
    const Leaf leaf = Company().Sign(c.leaf);
    ASSERT_FALSE(leaf.certificate.isNull());
    EXPECT_EQ(platform::ChainTrusted({leaf.certificate}, c.host,
                                     platform::Authorities({Company().Certificate()})),
              c.trusted);
}

const QString kRates = "rates.quorvane.test";
const QString kRatesName = "DNS:rates.quorvane.test";

INSTANTIATE_TEST_SUITE_P(
    Leaves, ChainTrustedTest,
    testing::Values(
        LeafCase{"AGoodLeaf", {kRates, {kRatesName}}, kRates, true},
        LeafCase{
            "AnAddressInTheAlternativeNames", {"127.0.0.1", {"IP:127.0.0.1"}}, "127.0.0.1", true},
        LeafCase{"AWildcardForAWholeLabel", {kRates, {"DNS:*.quorvane.test"}}, kRates, true},
        LeafCase{"SignedWithSha1", {kRates, {kRatesName}, Digest::Sha1}, kRates, false},
        LeafCase{"SignedWithMd5", {kRates, {kRatesName}, Digest::Md5}, kRates, false},
        LeafCase{"AShortKey", {kRates, {kRatesName}, Digest::Sha256, 1024}, kRates, false},
        LeafCase{"TheNameInTheCommonNameOnly", {kRates, {}}, kRates, false},
        LeafCase{"AnAddressInTheCommonNameOnly", {"127.0.0.1", {}}, "127.0.0.1", false},
        LeafCase{"APartialWildcard", {kRates, {"DNS:r*.quorvane.test"}}, kRates, false},
        LeafCase{"AnotherHost", {kRates, {"DNS:other.quorvane.test"}}, kRates, false}),
    [](const testing::TestParamInfo<LeafCase>& info) { return info.param.name; });

TEST(ChainTrustedTest, AnAuthorityOutsideTheStoreIsNotTrusted) {
    const TestAuthority other;
    const Leaf leaf = other.Sign({kRates, {kRatesName}});
    EXPECT_FALSE(platform::ChainTrusted({leaf.certificate}, kRates,
                                        platform::Authorities({Company().Certificate()})));
}

// Written as update-ca-certificates does: a new file in place of the old.
bool WriteBundle(const QString& path, const QByteArray& pem) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pem) == pem.size() && file.commit();
}

TEST(SystemAuthoritiesTest, TheBundleIsReadAgainOnceItChanges) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = folder.filePath("ca-certificates.crt");
    const TestAuthority other;
    const Leaf leaf = Company().Sign({kRates, {kRatesName}});
    const auto trusted = [&] {
        return platform::ChainTrusted({leaf.certificate}, kRates, platform::SystemAuthorities());
    };
    const platform::ScopedSystemBundle inPlace(bundle);
    EXPECT_FALSE(trusted());  // no bundle yet

    ASSERT_TRUE(WriteBundle(bundle, other.Bundle() + Company().Bundle()));
    EXPECT_TRUE(trusted());
    ASSERT_TRUE(WriteBundle(bundle, other.Bundle()));
    EXPECT_FALSE(trusted());
    ASSERT_TRUE(QFile::remove(bundle));
    EXPECT_FALSE(trusted());
}

}  // namespace
