/*
 * Keeps the byte counts in step with the life of the texts they stand for. A frame adds its sizes
 * when constructed and takes them off when destroyed or assigned over, while a shared text does so
 * through its deleter. Moving a frame moves its counts too, so no byte is taken off twice.
 */
#include "server/service/OutgoingFrame.h"

#include <malloc.h>

namespace keloserver {

void HeldBytes::release(std::size_t bytes) {
    if (bytes == 0) return;
    bytes_ -= bytes;
    // fetch_add gives the value before the addition, so bytes is added again: with a limit of 16,
    // 10 released before and 6 now, the sum reaches 16 and goes on.
    if (trimAfterBytes_ == 0 || releasedSinceTrim_.fetch_add(bytes) + bytes < trimAfterBytes_) return;
    // One thread trims; the others go on.
    if (releasedSinceTrim_.exchange(0) >= trimAfterBytes_) malloc_trim(0);
}

std::shared_ptr<const std::string> sharedText(std::string text, std::shared_ptr<HeldBytes> server) {
    // Taken before the text is moved away; the deleter must release exactly what was held.
    const std::size_t bytes = text.size();
    server->hold(bytes);
    return std::shared_ptr<const std::string>(new std::string(std::move(text)),
                                              [server = std::move(server), bytes](const std::string* held) {
                                                  delete held;
                                                  server->release(bytes);
                                              });
}

OutgoingFrame::OutgoingFrame(std::string text, FrameCounts counts)
    : head_(std::move(text)), counts_(std::move(counts)) {
    hold();
}

OutgoingFrame::OutgoingFrame(std::string head, std::shared_ptr<const std::string> shared, std::string tail,
                             FrameCounts counts)
    : head_(std::move(head)), shared_(std::move(shared)), tail_(std::move(tail)), counts_(std::move(counts)) {
    hold();
}

// The counts go with the text: the frame moved from holds nothing and counts nothing.
OutgoingFrame::OutgoingFrame(OutgoingFrame&& other) noexcept
    : head_(std::move(other.head_)), shared_(std::move(other.shared_)), tail_(std::move(other.tail_)),
      counts_(std::move(other.counts_)) {
    // A moved-from string may still hold characters, so it is cleared to make size() 0.
    other.head_.clear();
    other.tail_.clear();
}

OutgoingFrame& OutgoingFrame::operator=(OutgoingFrame&& other) noexcept {
    if (this == &other) return *this;
    // Must come first, while the old sizes and counts are still here.
    release();
    head_ = std::move(other.head_);
    shared_ = std::move(other.shared_);
    tail_ = std::move(other.tail_);
    counts_ = std::move(other.counts_);
    other.head_.clear();
    other.tail_.clear();
    return *this;
}

std::array<std::string_view, 3> OutgoingFrame::pieces() const {
    return {head_, shared_ ? std::string_view(*shared_) : std::string_view(), tail_};
}

std::string OutgoingFrame::text() const {
    std::string text;
    text.reserve(size());
    for (const std::string_view piece : pieces()) text.append(piece);
    return text;
}

// With a head of 20 bytes, a shared text of 1000 and a tail of 5, the connection counts 1025 and
// the server 25.
void OutgoingFrame::hold() {
    if (counts_.connection) counts_.connection->hold(size());
    if (counts_.server) counts_.server->hold(ownSize());
}

// The shared text is dropped last because size() reads it. Emptied counts make a second call do
// nothing.
void OutgoingFrame::release() {
    if (counts_.connection) counts_.connection->release(size());
    if (counts_.server) counts_.server->release(ownSize());
    counts_ = {};
    shared_.reset();
}

}  // namespace keloserver
