#pragma once
// A text frame on its way to a client, and the bytes the server holds in such frames for clients
// that have not taken them. A frame counts against its connection's limit and the server's total
// (`limits.answer_bytes`, `limits.answer_total_bytes`) from when it is made, on a storage thread
// or at once, until the socket has taken it or it is dropped: storage sees what a connection
// already holds before it makes one more answer for it.
//
// A frame may hold a text shared by many frames (the map list, the same for every client at one
// content version): its connection counts all of it, since the client has that much to read,
// but the server's total counts it once, for as long as any frame or the cache holds it.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace keloserver {

// Bytes held, counted from any thread.
class HeldBytes {
public:
    // trimAfterBytes: once this much has been released, free memory is handed back to the system
    // (0: never). Answers are large and short-lived, and without it a burst of them stays in the
    // process for good.
    explicit HeldBytes(std::size_t trimAfterBytes = 0) : trimAfterBytes_(trimAfterBytes) {}
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    void hold(std::size_t bytes) { bytes_ += bytes; }
    void release(std::size_t bytes);
    std::size_t bytes() const { return bytes_; }

private:
    const std::size_t trimAfterBytes_;
    std::atomic<std::size_t> bytes_{0};
    std::atomic<std::size_t> releasedSinceTrim_{0};
};

// What a frame counts against: its connection's bytes and the server's.
struct FrameCounts {
    std::shared_ptr<HeldBytes> connection;
    std::shared_ptr<HeldBytes> server;
};

// A text counted in the server's bytes once, while it lives.
std::shared_ptr<const std::string> sharedText(std::string text, std::shared_ptr<HeldBytes> server);

class OutgoingFrame {
public:
    OutgoingFrame(std::string text, FrameCounts counts);
    // The text head + shared + tail.
    OutgoingFrame(std::string head, std::shared_ptr<const std::string> shared, std::string tail, FrameCounts counts);
    OutgoingFrame(OutgoingFrame&& other) noexcept;
    OutgoingFrame& operator=(OutgoingFrame&& other) noexcept;
    OutgoingFrame(const OutgoingFrame&) = delete;
    OutgoingFrame& operator=(const OutgoingFrame&) = delete;
    ~OutgoingFrame() { release(); }

    // The bytes the client is sent.
    std::size_t size() const { return head_.size() + sharedSize() + tail_.size(); }
    // The text in order, in pieces that stay where they are while the frame does.
    std::array<std::string_view, 3> pieces() const;
    std::string text() const;

private:
    std::size_t sharedSize() const { return shared_ ? shared_->size() : 0; }
    std::size_t ownSize() const { return head_.size() + tail_.size(); }
    void hold();
    void release();

    std::string head_;
    std::shared_ptr<const std::string> shared_;
    std::string tail_;
    FrameCounts counts_;
};

}  // namespace keloserver
