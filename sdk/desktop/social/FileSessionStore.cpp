// The session in a file of its owner's only.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sdk/desktop/social/SessionStore.h"

namespace sdk::social {
namespace {

class FileSessionStore final : public SessionStore {
public:
    explicit FileSessionStore(std::string path) : path_(std::move(path)) {}

    std::optional<std::string> load() override {
        std::ifstream in(path_);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool save(const std::string& text) override {
        const std::string temporary = path_ + ".tmp";
        // The token is the player's secret: the file is its owner's only, from its first byte.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        // A file left from before keeps its mode through O_CREAT: it is narrowed first.
        if (::fchmod(fd, 0600) != 0) {
            ::close(fd);
            return false;
        }
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written && std::rename(temporary.c_str(), path_.c_str()) == 0;
    }

    void erase() override { std::remove(path_.c_str()); }

    std::string where() const override { return path_.substr(path_.find_last_of('/') + 1); }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<SessionStore> fileSessionStore(std::string path) {
    return std::make_unique<FileSessionStore>(std::move(path));
}

std::unique_ptr<SessionStore> chooseSessionStore(const std::string& path) {
    std::unique_ptr<SessionStore> file = fileSessionStore(path);
    std::unique_ptr<SessionStore> secrets = secretServiceStore(path);
    if (!secrets) return file;
    if (const std::optional<std::string> before = file->load()) {
        if (!secrets->load() && secrets->save(*before)) file->erase();
    }
    return secrets;
}

}  // namespace sdk::social
