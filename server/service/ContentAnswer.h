#pragma once
// The answer to "checkGameMapVersion": the whole map list and the content's version, the same for
// every player at one version. Its text is written once per version and shared by every answer
// that gives it (counted once in the server's unread answers), so a crowd asking for it costs
// storage a version check each instead of reading, parsing and writing the whole list.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/service/OutgoingFrame.h"
#include "server/storage/Store.h"

namespace keloserver {

class MapListAnswer {
public:
    explicit MapListAnswer(std::shared_ptr<HeldBytes> unreadAnswers) : unreadAnswers_(std::move(unreadAnswers)) {}

    // The answer's "scriptData" at the content version the store's transaction sees; any
    // storage thread.
    std::shared_ptr<const std::string> scriptData(Store& store);

    // The same, written afresh.
    static std::string write(Store& store, std::int64_t version);

private:
    const std::shared_ptr<HeldBytes> unreadAnswers_;
    std::mutex mutex_;
    // The last version written: a reader behind the newest one writes its own, and the next
    // reader to see the newest writes it again.
    std::int64_t version_ = 0;
    std::shared_ptr<const std::string> text_;
};

}  // namespace keloserver
