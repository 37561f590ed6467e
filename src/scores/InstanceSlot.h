// The one object of a kind that the game's screens share, which tests can drop and make anew.
// Answers from the backend arrive after the object that asked for them may have been dropped, so
// every object made gets a number of its own and an answer goes only to the object that asked.
#pragma once

#include <cstdint>
#include <memory>

namespace scores {

// T makes this a friend: it calls T's private constructor and reads T::generation_.
template <typename T>
class InstanceSlot {
public:
    static T& get() {
        std::unique_ptr<T>& instance = slot();
        if (!instance) {
            instance.reset(new T());
            instance->generation_ = ++lastGeneration();
        }
        return *instance;
    }

    static void reset() { slot().reset(); }

    // The object in use if it is the one numbered `generation`; null once that one is gone.
    static T* ifStill(std::uint64_t generation) {
        const std::unique_ptr<T>& instance = slot();
        return instance && instance->generation_ == generation ? instance.get() : nullptr;
    }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
    static std::uint64_t& lastGeneration() {
        static std::uint64_t generation = 0;
        return generation;
    }
};

}  // namespace scores
