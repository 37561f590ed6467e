#include "server/service/ContentAnswer.h"

#include "protocol/Json.h"
#include "protocol/Messages.h"

namespace keloserver {

std::string MapListAnswer::write(Store& store, std::int64_t version) {
    return protocol::writeJson({{protocol::field::kMapList, store.maps()}, {protocol::field::kVersion, version}});
}

std::shared_ptr<const std::string> MapListAnswer::scriptData(Store& store) {
    const std::int64_t version = store.contentVersion();
    // Held while the list is written: a second reader asking for the same version waits for it
    // rather than write it too.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!text_ || version_ != version) {
        text_ = sharedText(write(store, version), unreadAnswers_);
        version_ = version;
    }
    return text_;
}

}  // namespace keloserver
