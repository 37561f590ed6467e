#pragma once
// An HTTPS client for the server's tests, on Beast's SSL stream, sharing none of the server's
// code: it verifies the server against the given authority and host name (or not at all), may
// speak no newer than a given TLS version, and says which certificate the server showed.
#include <string>

#include "support/HttpClient.h"

namespace keloserver::testing {

struct TlsOptions {
    std::string caFile;              // "" checks nothing
    std::string host = "localhost";  // the SNI name and the name the certificate must have
    int maxVersion = 0;              // TLS1_1_VERSION and the like; 0: the newest
};

struct HttpsAnswer {
    std::string refusal;     // why the handshake failed; "" when it passed
    std::string serverName;  // the common name of the certificate the server showed
    HttpAnswer http;         // status 0 when no answer came
};

HttpsAnswer httpsRequest(int port, const std::string& method, const std::string& target, const TlsOptions& tls,
                         const std::string& body = "", const Fields& headers = {});

}  // namespace keloserver::testing
