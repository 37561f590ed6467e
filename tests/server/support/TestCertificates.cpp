/*
 * Builds a small certificate authority on disk with the openssl command, then signs the leaf
 * certificates a test hands to its server. The constructor first writes the files in which openssl
 * ca keeps its records, then makes the authority, and only then the leaves, because each signing
 * reads ca.pem and ca.key. Commands run inside the folder and use relative names, while the paths
 * given to callers carry the folder. A failed command fails the test but construction goes on, so
 * a path may be set without its file.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace keloserver::testing {
namespace {

constexpr const char* kLocalNames = "DNS:localhost,IP:127.0.0.1";
constexpr const char* kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

// The text must hold no single quote, since one would end the quoted word early.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

TestCertificates::TestCertificates(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    // openssl ca wants its database to exist, even empty, and takes the next hexadecimal serial
    // number from serial, so the first leaf gets 1000. Opening truncates, so a reused folder
    // starts with no records.
    std::ofstream(folder_ + "/index.txt").close();
    std::ofstream(folder_ + "/serial") << "1000\n";
    // openssl ca takes the dates of a certificate from its command line; the sections name
    // what each certificate is for.
    std::ofstream(folder_ + "/ca.cnf") << "[ca]\ndefault_ca = test\n"
                                          "[test]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
                                          "default_md = sha256\npolicy = any\nunique_subject = no\n"
                                          "[any]\ncommonName = supplied\n";
    caFile = folder_ + "/ca.pem";
    EXPECT_TRUE(run("req -x509 " + std::string(kNewKey) + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test CA' "
                    "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"));
    good = signedLeaf("good", "localhost", kLocalNames, "-days 2");
    renewed = signedLeaf("renewed", "renewed.localhost", kLocalNames, "-days 2");
    wrongHost = signedLeaf("wrong-host", "elsewhere.test", "DNS:elsewhere.test", "-days 2");
    expired = signedLeaf("expired", "localhost", kLocalNames, "-startdate 20200101000000Z -enddate 20200102000000Z");
    // Made without signedLeaf, so its own key signs it and caFile does not vouch for it.
    selfSigned = {folder_ + "/self-signed.pem", folder_ + "/self-signed.key"};
    EXPECT_TRUE(run("req -x509 " + std::string(kNewKey) + " -keyout self-signed.key -out self-signed.pem -days 2 "
                    "-subj /CN=localhost -addext subjectAltName=" + kLocalNames));
}

CertificatePair TestCertificates::signedLeaf(const std::string& name, const std::string& commonName,
                                             const std::string& names, const std::string& dates) {
    std::ofstream(folder_ + "/" + name + ".ext")
        << "[leaf]\nsubjectAltName = " << names
        << "\nbasicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n";
    const CertificatePair pair{folder_ + "/" + name + ".pem", folder_ + "/" + name + ".key"};
    EXPECT_TRUE(run("req -new " + std::string(kNewKey) + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" +
                    commonName));
    // The alternative names come from the .ext file, as openssl ca does not copy a request's
    // extensions by default; -batch keeps it from waiting for a typed answer.
    EXPECT_TRUE(run("ca -batch -notext -config ca.cnf -cert ca.pem -keyfile ca.key -in " + name + ".csr -out " +
                    name + ".pem -extfile " + name + ".ext -extensions leaf " + dates));
    return pair;
}

bool TestCertificates::run(const std::string& command) {
    // Output is appended, so a failure also shows what the earlier commands wrote.
    const std::string line = "cd " + shellQuoted(folder_) + " && openssl " + command + " >>openssl.log 2>&1";
    if (std::system(line.c_str()) == 0) return true;
    std::ifstream log(folder_ + "/openssl.log");
    std::stringstream text;
    text << log.rdbuf();
    ADD_FAILURE() << "openssl " << command << " failed:\n" << text.str();
    return false;
}

}  // namespace keloserver::testing
