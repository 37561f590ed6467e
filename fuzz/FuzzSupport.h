#pragma once
// What the fuzz targets share: the table of targets, the check that reports a broken promise,
// and a scratch world (writable directory, asset root, host) each target reads its input from.
//
// A target reads one input the way the game reads that kind of outside data, then checks more
// than "no crash": what it accepted obeys the game's rules and, where the game writes it back,
// saves and reads back the same. The same functions run under libFuzzer (fuzz_<name>, built
// with clang) and in the normal test suite, which replays every regression input and seed.
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
    const char* name;
    void (*run)(std::string_view input);
};

// Every target, by name (targets/Targets.h says what each reads).
const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);

// Reports a broken promise of the reader: under libFuzzer it aborts (so the input is kept as a
// crash), under the tests it is a test failure. The handler is replaceable for the tests.
using FailureHandler = void (*)(const std::string& what);
FailureHandler setFailureHandler(FailureHandler handler);
void check(bool ok, const std::string& what);

// The scratch world, made on first use: a fresh writable directory, a fresh asset root that
// comes before the project's assets (so what a target writes there wins), the project's settings
// with nothing from the environment, a connected host, scripted backend connections. Every call removes the files the previous
// input left in the writable directory and reloads the settings.
void prepare();
std::string scratchAssets();  // ends in '/'
// A fresh directory of its own for what, removed when the process ends; ends in '/'.
std::string scratchDirectory(const char* what);
void writeAsset(const std::string& name, std::string_view content);
void writeWritable(const std::string& name, std::string_view content);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(std::string_view text);

}  // namespace fuzz
