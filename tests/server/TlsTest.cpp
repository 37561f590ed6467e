// TLS on the server: the certificate pair as it loads and reloads, and the real program serving
// its HTTP routes over TLS 1.2 or newer only, taking a renewed pair on SIGHUP and keeping the one
// it has when the new one does not load. The certificates are a throw-away authority's, made
// for each test.
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <openssl/ssl.h>

#include "server/net/TlsCertificate.h"
#include "support/HttpsClient.h"
#include "support/ServerFixture.h"
#include "support/SignInFlow.h"
#include "support/TestCertificates.h"

namespace keloserver::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder named after the process and itself, so tests running side by side do not
// share files. It may only be called while a test is running, as there is no current test
// otherwise; a fixture's member initialisers run within that time.
std::string folderOfThisTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Names of parameterised tests contain a slash, which would turn one folder into two nested
    // ones.
    for (char& c : name)
        if (c == '/') c = '-';
    const fs::path folder = fs::temp_directory_path() / ("kelo-tls-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    return folder.string();
}

// The live pair's files, which a renewal overwrites in place.
CertificatePair installPair(const CertificatePair& from, const std::string& folder) {
    const CertificatePair live{folder + "/live.pem", folder + "/live.key"};
    // The paths stay the same and only the contents change, so a server started with them finds
    // the new pair by reading the same files again. Without overwrite_existing the second copy
    // would throw.
    fs::copy_file(from.certificate, live.certificate, fs::copy_options::overwrite_existing);
    fs::copy_file(from.key, live.key, fs::copy_options::overwrite_existing);
    return live;
}

// A file of the live pair replaced by another, or gone when there is none.
void replaceOrRemove(const std::string& from, const std::string& live) {
    if (fs::exists(from)) fs::copy_file(from, live, fs::copy_options::overwrite_existing);
    else fs::remove(live);
}

class TlsCertificateTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(folder_); }
    // folder_ has to be declared before certificates_, which is built from it: members are
    // initialised in the order of their declaration.
    const std::string folder_ = folderOfThisTest();
    const TestCertificates certificates_{folder_};
};

TEST_F(TlsCertificateTest, APairThatDoesNotLoadIsNamedAndNeverReplacesTheOneInUse) {
    // The file can be read and has the right first and last lines, so loading fails at the
    // contents and not at opening.
    std::ofstream(folder_ + "/garbage.pem") << "-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n";
    // Each case spoils one thing and takes the rest from a good pair; says is a piece of text that
    // the error has to contain. In the last case both files are valid, and only their belonging
    // together is wrong.
    struct Bad {
        const char* what;
        CertificatePair pair;
        std::string says;
    } bad[] = {
        {"no certificate file", {folder_ + "/missing.pem", certificates_.good.key},
         "missing.pem cannot be read: No such file"},
        {"a certificate that is not one", {folder_ + "/garbage.pem", certificates_.good.key}, "garbage.pem"},
        {"no key file", {certificates_.good.certificate, folder_ + "/missing.key"},
         "missing.key cannot be read: No such file"},
        {"the key of another certificate", {certificates_.good.certificate, certificates_.renewed.key},
         "is not the key of"},
    };
    // Each bad pair is tried in two ways: at the start, where the constructor throws, and as a
    // replacement for a working pair, where reload returns false and gives the reason.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        try {
            TlsCertificate refused(b.pair.certificate, b.pair.key);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(b.says), std::string::npos) << error.what();
        }

        // Sets up the good pair again in each pass, because the one before ended with the renewed
        // pair in these files.
        const CertificatePair live = installPair(certificates_.good, folder_);
        TlsCertificate tls(live.certificate, live.key);
        const auto inUse = tls.current();
        replaceOrRemove(b.pair.certificate, live.certificate);
        replaceOrRemove(b.pair.key, live.key);
        std::string whyNot;
        EXPECT_FALSE(tls.reload(whyNot));
        EXPECT_FALSE(whyNot.empty());
        // The certificate in use is the very one from before the reload, so a refused pair has not
        // disturbed it even for a moment that would show here.
        EXPECT_EQ(tls.current(), inUse);

        // A refusal is not final: once a matching pair is in place, also where a file had been
        // removed, the next reload takes it.
        installPair(certificates_.renewed, folder_);
        EXPECT_TRUE(tls.reload(whyNot)) << whyNot;
        EXPECT_NE(tls.current(), inUse);
    }
}

class TlsServer : public ServerFixture {
protected:
    void TearDown() override { fs::remove_all(folder_); }

    // The settings hold the files' paths, not their contents, so a test can later change what the
    // server loads by overwriting the files.
    ServerProcess& startTlsServer(const CertificatePair& pair) {
        return startServer(identitySettings({{"tls", {{"certificate_file", pair.certificate}, {"key_file", pair.key}}}}));
    }
    HttpsAnswer getOverTls(int port, const std::string& target, TlsOptions options = {}) {
        // Fills in the test's own authority only when the caller named none, so a test can still
        // ask with another one.
        if (options.caFile.empty()) options.caFile = certificates_.caFile;
        return httpsRequest(port, "GET", target, options);
    }
    // Asks over new connections until the server shows the certificate of `name`.
    bool servesCertificateOf(int port, const std::string& name) {
        // A signal returns before the server has acted on it, so the certificate is asked for
        // repeatedly: up to 100 times with 50 ms between, about 5 seconds and the time of the
        // requests.
        for (int i = 0; i < 100; ++i) {
            if (getOverTls(port, "/identity/authorize").serverName == name) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static bool logHolds(ServerProcess& server, const std::string& line) {
        for (int i = 0; i < 100; ++i) {
            // The line is written by another process and may come late, so this waits up to about
            // 5 seconds. It matches anywhere in the log, including lines written before the call.
            if (server.log().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    const std::string folder_ = folderOfThisTest();
    const TestCertificates certificates_{folder_};
};

TEST_P(TlsServer, TheSignInPageIsServedOverTlsOnlyAndNeverOlderThanTls12) {
    const int port = startTlsServer(certificates_.good).port();
    const std::string page = authorizeTarget(authorizeQuery(makePkce()));

    const HttpsAnswer secure = getOverTls(port, page);
    // An empty refusal means that the TLS connection was made; the checks of the page make sense
    // only after that.
    ASSERT_EQ(secure.refusal, "");
    EXPECT_EQ(secure.serverName, "localhost");
    EXPECT_EQ(secure.http.status, 200) << secure.http.body;
    EXPECT_NE(secure.http.body.find("<form"), std::string::npos);
    TlsOptions byAddress;
    // The same page has to be served to a client that connects by address and not by name.
    byAddress.host = "127.0.0.1";
    EXPECT_EQ(getOverTls(port, page, byAddress).http.status, 200);

    // Plain HTTP to the same port: a status of 0 means that no HTTP answer came back.
    EXPECT_EQ(httpGet(port, page).status, 0) << "nothing is answered in the clear";
    for (const int old : {TLS1_VERSION, TLS1_1_VERSION}) {
        TlsOptions outdated;
        // Caps the client at the old version, so the two sides have no version in common and the
        // handshake has to fail before any HTTP is exchanged.
        outdated.maxVersion = old;
        const HttpsAnswer refused = getOverTls(port, page, outdated);
        EXPECT_NE(refused.refusal, "") << "TLS version " << std::hex << old;
        EXPECT_EQ(refused.http.status, 0);
    }
    EXPECT_TRUE(logHolds(*servers_[0], "TLS handshake failed"));
}

TEST_P(TlsServer, SighupTakesARenewedPairForNewConnectionsAndKeepsItWhenTheNextDoesNotLoad) {
    // The server gets copies, so a renewal can overwrite them while the original pairs stay whole
    // for later steps.
    const CertificatePair live = installPair(certificates_.good, folder_);
    ServerProcess& server = startTlsServer(live);
    // Seeing the first certificate before the signal shows that the later change comes from the
    // reload.
    ASSERT_TRUE(servesCertificateOf(server.port(), "localhost"));

    installPair(certificates_.renewed, folder_);
    server.signal(SIGHUP);
    EXPECT_TRUE(servesCertificateOf(server.port(), "renewed.localhost"));
    EXPECT_TRUE(logHolds(server, "tls: certificate reloaded"));

    // A botched renewal: the key of another certificate.
    fs::copy_file(certificates_.wrongHost.key, live.key, fs::copy_options::overwrite_existing);
    // The certificate file still holds the renewed certificate and only the key was changed, so
    // the two no longer match.
    server.signal(SIGHUP);
    // Waits for the refusal before asking again. Without this, the request could be answered
    // before the signal was handled and would prove nothing.
    EXPECT_TRUE(logHolds(server, "tls: the new certificate is refused, the old one stays"));
    const HttpsAnswer still = getOverTls(server.port(), "/identity/authorize");
    EXPECT_EQ(still.refusal, "");
    // The certificate kept is the renewed one, the last that loaded, and not the one the server
    // started with.
    EXPECT_EQ(still.serverName, "renewed.localhost");
    // SIGHUP ends a process that does not handle it, so the server still running shows that it was
    // handled both times.
    EXPECT_TRUE(server.running());
}

INSTANTIATE_TEST_SUITE_P(, TlsServer, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace keloserver::testing
