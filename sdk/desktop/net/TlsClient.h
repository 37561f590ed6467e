#pragma once
// TLS for the desktop's network clients (the backend's WebSocket, the sign-in's and the
// analytics' HTTP): TLS 1.2 at least, and the server proven to be the one named in the URL. Its
// certificate must chain to an authority of the system's store or of the CA file the settings
// name (`backend_ca_file`, for a server with a certificate of its own authority), and be valid
// now for the URL's host name (or IP address). SNI names the host to the server.
#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>
#include <openssl/ssl.h>

namespace sdk::net {

// The setting naming a CA file (PEM) trusted beside the system's store; KELO_BACKEND_CA_FILE in
// the environment.
inline constexpr const char* kCaFileSetting = "backend_ca_file";

// A client context that verifies as above, shared by every connection while the CA file stays as
// it was; null, and why in whyNot, when the CA file cannot be read.
std::shared_ptr<boost::asio::ssl::context> tlsClientContext(const std::string& caFile, std::string& whyNot);

// Sets one connection up, before its handshake, to expect `host`: the name (or address) its
// certificate must have, and the SNI name. False, and why in whyNot, when OpenSSL refuses it.
bool expectHost(SSL* ssl, const std::string& host, std::string& whyNot);

// Why a handshake on `ssl` failed, as a person reads it: which check the server's certificate
// failed ("the server's certificate was refused: it has expired"), or the TLS error.
std::string tlsFailure(SSL* ssl, const boost::system::error_code& error, const std::string& host);

}  // namespace sdk::net
