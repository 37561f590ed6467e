#pragma once
// Makes a file read-only for the life of the object, even for root (who writes through a
// file's mode): its mode loses every write bit, and where the process may write anyway the
// file is also made immutable (the file system's "i" attribute). Both are undone at the end.
#include <string>

namespace keloserver::testing {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Whether the file now refuses to be opened for writing; why() says what failed otherwise.
    bool held() const { return why_.empty(); }
    const std::string& why() const { return why_; }

private:
    std::string path_;
    unsigned mode_ = 0;
    bool immutable_ = false;
    std::string why_;
};

}  // namespace keloserver::testing
