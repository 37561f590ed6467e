#include "server/net/TlsCertificate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace keloserver {
namespace {

namespace ssl = boost::asio::ssl;

// What OpenSSL says went wrong last, without the error stack's codes.
std::string openSslReason(const boost::system::error_code& error) {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code) {
        if (const char* reason = ERR_reason_error_string(code)) return reason;
    }
    return error.message();
}

void check(const boost::system::error_code& error, const std::string& what) {
    if (error) throw std::runtime_error(what + ": " + openSslReason(error));
}

// OpenSSL says only "system lib" of a file it cannot open.
void mustOpen(const std::string& file, const std::string& what) {
    std::FILE* opened = std::fopen(file.c_str(), "rb");
    if (!opened) throw std::runtime_error(what + " cannot be read: " + std::strerror(errno));
    std::fclose(opened);
}

}  // namespace

std::shared_ptr<ssl::context> serverTlsContext(const std::string& certificateFile, const std::string& keyFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::no_compression |
                         ssl::context::single_dh_use);
    SSL_CTX* native = context->native_handle();
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1)
        throw std::runtime_error("TLS 1.2 cannot be required by this OpenSSL");
    SSL_CTX_set_options(native, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    // A key under a passphrase is refused rather than asked for on the terminal.
    context->set_password_callback([](std::size_t, ssl::context::password_purpose) { return std::string(); });
    // The files are read here, by path, so the error names the one that is wrong.
    // The key first: a certificate that is not its pair then leaves the context without a key,
    // which the check below names, rather than OpenSSL's "key values mismatch".
    mustOpen(keyFile, "the key file " + keyFile);
    mustOpen(certificateFile, "the certificate file " + certificateFile);
    boost::system::error_code error;
    context->use_private_key_file(keyFile, ssl::context::pem, error);
    check(error, "the key file " + keyFile);
    context->use_certificate_chain_file(certificateFile, error);
    check(error, "the certificate file " + certificateFile);
    if (SSL_CTX_check_private_key(native) != 1) {
        ERR_clear_error();
        throw std::runtime_error("the key file " + keyFile + " is not the key of " + certificateFile);
    }
    return context;
}

TlsCertificate::TlsCertificate(std::string certificateFile, std::string keyFile)
    : certificateFile_(std::move(certificateFile)),
      keyFile_(std::move(keyFile)),
      current_(serverTlsContext(certificateFile_, keyFile_)) {}

bool TlsCertificate::reload(std::string& whyNot) {
    std::shared_ptr<ssl::context> fresh;
    try {
        fresh = serverTlsContext(certificateFile_, keyFile_);
    } catch (const std::exception& error) {
        whyNot = error.what();
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = std::move(fresh);
    return true;
}

std::shared_ptr<ssl::context> TlsCertificate::current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

}  // namespace keloserver
