#pragma once
// The server's certificate and key, as the TLS context every new connection is made with. The
// pair is read from its files at start and again on reload(): a pair that does not load (a file
// missing or unreadable, a key that is not the certificate's) is refused and the one in use stays,
// so a botched renewal never takes the server off the air. Connections already open keep the
// context they were made with; only new ones take the reloaded pair.
//
// TLS 1.2 is the oldest version spoken; compression and session tickets are off.
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace keloserver {

class TlsCertificate {
public:
    // Loads the pair; throws std::runtime_error naming what is wrong when it does not load.
    TlsCertificate(std::string certificateFile, std::string keyFile);

    // Loads the files again. True when the new pair is in use; false (with why in whyNot, and the
    // old pair kept) when it did not load. From any thread.
    bool reload(std::string& whyNot);

    // The context a new connection is made with; it lives as long as a connection holds it.
    std::shared_ptr<boost::asio::ssl::context> current() const;

    const std::string& certificateFile() const { return certificateFile_; }

private:
    const std::string certificateFile_;
    const std::string keyFile_;
    mutable std::mutex mutex_;
    std::shared_ptr<boost::asio::ssl::context> current_;
};

// A server context of the pair; throws std::runtime_error naming the file and OpenSSL's reason.
std::shared_ptr<boost::asio::ssl::context> serverTlsContext(const std::string& certificateFile,
                                                            const std::string& keyFile);

}  // namespace keloserver
