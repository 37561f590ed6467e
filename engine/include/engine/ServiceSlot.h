#pragma once
// The one instance of a process-wide service behind an interface: hosts install the real one,
// tests a recorder, and until then (or after null is installed) a stand-in answers.
//
//   namespace { class NoAds final : public RewardedVideo { ... }; }
//   using Slot = engine::ServiceSlot<RewardedVideo, NoAds>;
//   RewardedVideo& RewardedVideo::getInstance() { return Slot::get(); }
#include <memory>
#include <utility>

namespace engine {

template <typename Interface, typename StandIn>
class ServiceSlot {
public:
    static Interface& get() { return *slot(); }
    static void set(std::unique_ptr<Interface> service) {
        slot() = service ? std::move(service) : std::make_unique<StandIn>();
    }
    // Installs a new T and returns it (owned by the slot).
    template <typename T>
    static T& install() {
        auto service = std::make_unique<T>();
        T& installed = *service;
        set(std::move(service));
        return installed;
    }

private:
    static std::unique_ptr<Interface>& slot() {
        static std::unique_ptr<Interface> service = std::make_unique<StandIn>();
        return service;
    }
};

}  // namespace engine
