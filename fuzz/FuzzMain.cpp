// The libFuzzer entry of one target, chosen when the program is built (KELO_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/Log.h"

namespace {
const fuzz::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target = fuzz::findTarget(KELO_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "fuzz: no target %s\n", KELO_FUZZ_TARGET);
        std::abort();
    }
    // The readers log every refusal; millions of lines would only slow the run.
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
