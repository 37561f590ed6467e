#pragma once
// A throw-away certificate authority and server certificates it signed, made with the openssl
// command in a folder of the test's own: one good for localhost and 127.0.0.1, and one wrong in
// each way a client must refuse (another host, expired, self-signed). Nothing here is trusted by
// the system; a client trusts the authority only when given caFile.
#include <string>

namespace keloserver::testing {

struct CertificatePair {
    std::string certificate;  // PEM files
    std::string key;
};

class TestCertificates {
public:
    // Makes everything in `folder` (made if missing); fails the test when openssl does not.
    explicit TestCertificates(const std::string& folder);

    std::string caFile;
    CertificatePair good;        // localhost and 127.0.0.1, valid now
    CertificatePair renewed;     // the same names, another key: what a renewal brings
    CertificatePair wrongHost;   // elsewhere.test only, valid now
    CertificatePair expired;     // localhost and 127.0.0.1, valid on the 1st of January 2020 only
    CertificatePair selfSigned;  // localhost and 127.0.0.1, valid now, signed by itself

private:
    CertificatePair signedLeaf(const std::string& name, const std::string& commonName, const std::string& names,
                               const std::string& dates);
    bool run(const std::string& command);

    std::string folder_;
};

}  // namespace keloserver::testing
