/*
 * Gives each input a clean world to run in. The first call of prepare() installs the host and the
 * scripted connections and clears the environment. Every call then points the file layer at the
 * scratch directories, empties the writable one and reloads the settings, so it has to come before
 * a target writes its input. Failed checks go through one replaceable handler, while failures of
 * the scratch world itself abort directly. Paths, handler and directory list live in
 * function-local statics, built on first use.
 */
#include "FuzzSupport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "sdk/backend/ScriptedConnection.h"
#include "sdk/host/HostBridge.h"

extern char** environ;

namespace fuzz {
namespace {

// Never returns, and the callers below rely on that: makeScratchDir goes on to use the path and
// has no error result.
void abortOnFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what.c_str());
    std::abort();
}

// Returns a reference so that setFailureHandler can replace the handler in place.
FailureHandler& handlerSlot() {
    static FailureHandler handler = abortOnFailure;
    return handler;
}

// A host that is always online and keeps nothing: the backend client's requests go out.
class OnlineHost final : public sdk::HostBridge {
public:
    void showLocalNotification(const std::string&, int, int) override {}
    void cancelLocalNotification(int) override {}
    bool isConnectedToInternet() override { return true; }
    void showMessageBox(const std::string&, const std::string&) override {}
};

// Scratch directories go when the process ends normally; a crashed run leaves them for a look.
std::vector<std::string>& scratchDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void removeScratchDirs() {
    std::error_code ignored;
    for (const auto& dir : scratchDirs()) std::filesystem::remove_all(dir, ignored);
}

// Memory-backed when the system has it: every save flushes to disk, which would otherwise be
// most of a run's time.
std::filesystem::path scratchBase() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::string makeScratchDir(const char* what) {
    std::string pattern = (scratchBase() / (std::string("kelotile-fuzz-") + what + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters inside pattern itself, so afterwards pattern holds the
    // real name.
    if (!mkdtemp(pattern.data())) abortOnFailure("no scratch directory");
    // Registered once, before the first directory is listed. The list is constructed by the call
    // in the condition, so at exit the handler runs before the list is destroyed.
    if (scratchDirs().empty()) std::atexit(removeScratchDirs);
    scratchDirs().push_back(pattern);
    return pattern + "/";
}

const std::string& scratchWritable() {
    static const std::string dir = makeScratchDir("data");
    return dir;
}

// Not recursive: a subdirectory that still holds something fails to be removed, and that error is
// ignored.
void removeFilesIn(const std::string& dir) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) std::filesystem::remove(entry.path(), ignored);
}

void writeFile(const std::string& path, std::string_view content) {
    if (!engine::FileUtils::writeFileAtomically(path, std::string(content))) abortOnFailure("cannot write " + path);
}
}  // namespace

FailureHandler setFailureHandler(FailureHandler handler) {
    FailureHandler previous = handlerSlot();
    // Null restores the aborting default, so the slot always holds something callable.
    handlerSlot() = handler ? handler : abortOnFailure;
    return previous;
}

void check(bool ok, const std::string& what) {
    if (!ok) handlerSlot()(what);
}

std::string scratchDirectory(const char* what) { return makeScratchDir(what); }

std::string scratchAssets() {
    static const std::string dir = makeScratchDir("assets");
    return dir;
}

void prepare() {
    // The initialiser of a static runs once per process; later calls skip straight to the
    // per-input part below.
    static const bool once = [] {
        sdk::HostBridge::setInstance(std::make_unique<OnlineHost>());
        // No target ever talks to a real service: every connection made is scripted.
        sdk::backend::ScriptedConnection::install();
        // Settings come from the files alone, so what a target reads is what its input says.
        std::vector<std::string> names;
        // The names are collected first because unsetenv changes the very array this loop walks.
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            // For an entry such as "KELO_X=1" the name kept is "KELO_X".
            if (variable.rfind("KELO_", 0) == 0) names.push_back(variable.substr(0, variable.find('=')));
        }
        for (const auto& name : names) unsetenv(name.c_str());
        return true;
    }();
    (void)once;
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({scratchAssets(), KELO_ASSET_DIR});
    files.setWritablePath(scratchWritable());
    removeFilesIn(scratchWritable());
    // Loaded last, once the asset roots and the emptied writable directory are in place.
    engine::Settings::getInstance().load();
}

void writeAsset(const std::string& name, std::string_view content) {
    const auto slash = name.find('/');
    // Makes the first path component only, so "a/b.json" works while "a/b/c.json" needs a/b to
    // exist already. The result is ignored because the directory may remain from an earlier input;
    // a real failure shows up in writeFile.
    if (slash != std::string::npos) mkdir((scratchAssets() + name.substr(0, slash)).c_str(), 0755);
    writeFile(scratchAssets() + name, content);
}

void writeWritable(const std::string& name, std::string_view content) { writeFile(scratchWritable() + name, content); }

bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned int codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above ends up here.
            return false;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
        codePoint = lead & (0x7F >> length);
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the lowest code point that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace fuzz
