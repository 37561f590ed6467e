#include "support/HttpsClient.h"

#include <chrono>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/x509.h>

namespace keloserver::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = boost::asio::ssl;

std::string commonNameOf(SSL* connection) {
    // This call hands over a reference of its own, so the certificate has to be freed here. The
    // zeroed buffer makes a certificate without a common name come out as "".
    X509* certificate = SSL_get1_peer_certificate(connection);
    if (!certificate) return "";
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
    X509_free(certificate);
    return name;
}

}  // namespace

HttpsAnswer httpsRequest(int port, const std::string& method, const std::string& target, const TlsOptions& tls,
                         const std::string& body, const Fields& headers) {
    ssl::context context(ssl::context::tls_client);
    if (tls.maxVersion) {
        // An old version is asked for on purpose: OpenSSL's own floor must not refuse it first.
        SSL_CTX_set_security_level(context.native_handle(), 0);
        // 0 lowers the minimum to the oldest version the library supports; a minimum above
        // maxVersion would leave no version to offer.
        SSL_CTX_set_min_proto_version(context.native_handle(), 0);
        SSL_CTX_set_max_proto_version(context.native_handle(), tls.maxVersion);
    }
    if (!tls.caFile.empty()) {
        context.load_verify_file(tls.caFile);
        context.set_verify_mode(ssl::verify_peer);
    }
    boost::asio::io_context io;
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    // The connection goes to a bare address, so the server learns the wanted name only from here,
    // and it must be set before the handshake.
    SSL_set_tlsext_host_name(stream.native_handle(), tls.host.c_str());
    if (!tls.caFile.empty()) SSL_set1_host(stream.native_handle(), tls.host.c_str());

    http::request<http::string_body> request =
        requestOf(method, target, tls.host + ":" + std::to_string(port), body, headers);
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    HttpsAnswer answer;
    // Stands until the handshake reports, so a refused connection or a time-out while connecting
    // leaves this text.
    answer.refusal = "no TLS handshake";
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                  static_cast<unsigned short>(port));
    beast::get_lowest_layer(stream).async_connect(endpoint, [&](beast::error_code error) {
        if (error) return;
        stream.async_handshake(ssl::stream_base::client, [&](beast::error_code error) {
            if (error) {
                answer.refusal = error.message();
                return;
            }
            answer.refusal.clear();
            answer.serverName = commonNameOf(stream.native_handle());
            http::async_write(stream, request, [&](beast::error_code error, std::size_t) {
                if (error) return;
                http::async_read(stream, buffer, response, [&](beast::error_code error, std::size_t) {
                    if (!error) answer.http = answerOf(response);
                });
            });
        });
    });
    io.run();
    return answer;
}

}  // namespace keloserver::testing
