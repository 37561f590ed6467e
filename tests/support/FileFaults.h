#pragma once
// Fault injection for the file layer: while a FileFault lives, the Nth file step of the kinds it
// watches fails as the system would, and it counts the steps it saw. A test walks N = 1, 2, ...
// until a run sees fewer than N steps (no fault fired), checking after every failure that
// nothing already stored was lost:
//
//   for (int n = 1;; ++n) {
//       FileFault fault(n, FileFault::writes());
//       save();
//       if (!fault.fired()) break;
//       ... the previous file is intact ...
//   }
#include <set>
#include <string>
#include <utility>

#include "engine/FileUtils.h"

class FileFault {
public:
    static std::set<engine::FileStep> writes() {
        return {engine::FileStep::CREATE, engine::FileStep::WRITE, engine::FileStep::SYNC, engine::FileStep::RENAME};
    }
    static std::set<engine::FileStep> reads() { return {engine::FileStep::READ}; }

    FileFault(int failAt, std::set<engine::FileStep> steps) : failAt_(failAt), steps_(std::move(steps)) {
        previous_ = engine::FileUtils::setFaultHook([this](engine::FileStep step, const std::string& path) {
            if (!steps_.count(step)) return false;
            if (++seen_ != failAt_) return false;
            failedPath_ = path;
            return true;
        });
    }
    ~FileFault() { engine::FileUtils::setFaultHook(std::move(previous_)); }
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

    bool fired() const { return seen_ >= failAt_; }
    int stepsSeen() const { return seen_; }
    const std::string& failedPath() const { return failedPath_; }

private:
    int failAt_;
    std::set<engine::FileStep> steps_;
    engine::FileFaultHook previous_;
    int seen_ = 0;
    std::string failedPath_;
};
