/*
 * Prepares OpenSSL for verified client connections and puts its failures into words.
 * tlsClientContext() supplies the shared settings and trusted authorities; expectHost() then ties
 * a single connection to its host before the handshake, since a shared context cannot know it.
 * After a failed handshake, tlsFailure() reads from the same connection which check failed.
 */
#include "sdk/desktop/net/TlsClient.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <boost/asio/ip/address.hpp>
#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace sdk::net {
namespace {

namespace ssl = boost::asio::ssl;

// Completes the sentence begun in tlsFailure(); codes without a wording here get OpenSSL's own
// text.
std::string certificateProblem(long code, const std::string& host) {
    switch (code) {
    case X509_V_ERR_HOSTNAME_MISMATCH: return "it is not for the host name " + host;
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return "it is not for the address " + host;
    case X509_V_ERR_CERT_HAS_EXPIRED: return "it has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "it is not valid yet";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return "it is self-signed and not trusted";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return "no trusted authority signed it";
    default: return X509_verify_cert_error_string(code);
    }
}

std::shared_ptr<ssl::context> makeClientContext(const std::string& caFile, std::string& whyNot) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::no_compression);
    if (SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION) != 1) {
        whyNot = "TLS 1.2 cannot be required by this OpenSSL";
        return nullptr;
    }
    boost::system::error_code error;
    // A machine without a system store still trusts the CA file.
    context->set_default_verify_paths(error);
    // OpenSSL keeps errors in a queue per thread, and an entry left there could be taken for the
    // failure of a later call.
    ERR_clear_error();
    if (!caFile.empty()) {
        context->load_verify_file(caFile, error);
        if (error) {
            ERR_clear_error();
            whyNot = "the CA file " + caFile + " cannot be read";
            return nullptr;
        }
    }
    // With verify_peer a client's handshake fails when the chain does not verify, instead of going
    // on unverified.
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

}  // namespace

std::shared_ptr<ssl::context> tlsClientContext(const std::string& caFile, std::string& whyNot) {
    // Reading the system's store costs some 25 ms, so a context is made once and shared by every
    // connection (OpenSSL lets many threads make connections of one context); a CA file that
    // changes on disk makes a new one.
    struct Made {
        std::filesystem::file_time_type written;
        std::shared_ptr<ssl::context> context;
    };
    static std::mutex mutex;
    static std::map<std::string, Made> made;
    std::error_code noFile;
    // With noFile passed, a missing file yields a fixed minimum time instead of an exception. An
    // empty caFile has a constant time, so its context is made once and kept.
    const auto written =
        caFile.empty() ? std::filesystem::file_time_type() : std::filesystem::last_write_time(caFile, noFile);
    // Held while the context is made, so threads arriving together wait for one context instead of
    // each reading the store.
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = made.find(caFile);
    if (found != made.end() && found->second.written == written) return found->second.context;
    std::shared_ptr<ssl::context> context = makeClientContext(caFile, whyNot);
    // Failures are not kept, so the next call tries the file again. Connections still using a
    // replaced context hold their own share of it.
    if (context) made[caFile] = {written, context};
    return context;
}

bool expectHost(SSL* ssl, const std::string& host, std::string& whyNot) {
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address(host, notAnAddress);
    bool done = false;
    if (!notAnAddress) {
        // An address is checked as one; SNI carries host names only.
        done = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
    } else {
        // A wildcard may stand for a whole label, as in *.example.org, but not for part of one, as
        // in w*.example.org.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        done = SSL_set1_host(ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
    }
    if (!done) {
        ERR_clear_error();
        whyNot = "the host " + host + " cannot be checked against a certificate";
    }
    return done;
}

std::string tlsFailure(SSL* ssl, const boost::system::error_code& error, const std::string& host) {
    // Still X509_V_OK when the handshake failed for another reason, such as a time-out before a
    // certificate came; then the error's own message is used.
    const long verified = SSL_get_verify_result(ssl);
    ERR_clear_error();
    if (verified != X509_V_OK) return "the server's certificate was refused: " + certificateProblem(verified, host);
    return "the TLS handshake failed: " + error.message();
}

}  // namespace sdk::net
