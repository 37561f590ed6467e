#pragma once
// The inputs kept in fuzz/regressions/<target>/, for the tests that pin what the game does with
// each fault one of them once showed.
#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"

inline std::string regressionPath(const std::string& target, const std::string& name) {
    return std::string(KELO_FUZZ_REGRESSION_DIR) + "/" + target + "/" + name;
}

inline std::string regressionInput(const std::string& target, const std::string& name) {
    const auto bytes = engine::FileUtils::readFile(regressionPath(target, name));
    if (!bytes) ADD_FAILURE() << "no regression input " << target << "/" << name;
    return bytes.value_or("");
}
