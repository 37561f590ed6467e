/*
 * Fetches the named packs at the same time, checks and unpacks each into the in-memory file
 * system, then reports one result for the whole list. The names cross into JavaScript as one
 * newline-joined string. The result comes back through the exported kelo_packs_loaded, which takes
 * the callback out of pending(). One load can wait there at a time.
 */
#include "AssetPacks.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace webhost {
namespace {

std::function<void(bool)>& pending() {
    static std::function<void(bool)> done;
    return done;
}

// Reads both strings before it returns; the fetches finish later.
EM_JS(void, fetchPacks, (const char* namesText, const char* rootText), {
    const names = UTF8ToString(namesText).split("\n");
    const root = UTF8ToString(rootText);
    const unpack = (name, buffer) => {
        const bytes = new Uint8Array(buffer);
        const magic = String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]);
        if (bytes.length < 8 || magic !== "KPK1") throw new Error(name + " is not a pack");
        const indexLength = new DataView(buffer).getUint32(4, true);
        const index = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + indexLength)));
        let offset = 8 + indexLength;
        for (const entry of index) {
            const parts = entry.path.split("/");
            // An empty part catches a leading or doubled slash, as in "/a" or "a//b".
            if (parts.some(part => part === "" || part === "." || part === "..")) {
                throw new Error(name + " names a file outside the assets: " + entry.path);
            }
            if (offset + entry.size > bytes.length) throw new Error(name + " is cut short");
            // The folders must exist before writeFile: "res/a.png" needs "/assets/res".
            FS.mkdirTree(root + parts.slice(0, -1).join("/"));
            FS.writeFile(root + entry.path, bytes.subarray(offset, offset + entry.size));
            offset += entry.size;
        }
    };
    // The page may have fetched a pack already (page/index.html), while this module compiled.
    const prefetched = Module.prefetched || {};
    const bytesOf = name => prefetched[name] || fetch(name).then(response => {
        if (!response.ok) throw new Error(name + ": HTTP " + response.status);
        return response.arrayBuffer();
    });
    Promise.all(names.map(name => bytesOf(name).then(buffer => unpack(name, buffer))))
        .then(() => {
            Module.prefetched = {};
            if (Module.packsLoaded) Module.packsLoaded(names);
            Module._kelo_packs_loaded(1);
        })
        .catch(error => {
            if (Module.showProblem) Module.showProblem("The game's files could not be loaded: " + error.message);
            Module._kelo_packs_loaded(0);
        });
});

}  // namespace

void loadAssetPacks(const std::vector<std::string>& names, std::function<void(bool)> done) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\n") + name;
    // Stored before the fetch starts, since its outcome is delivered through this slot.
    pending() = std::move(done);
    fetchPacks(joined.c_str(), kAssetRoot);
}

std::string tierPackName(const std::string& tierDirectory) {
    std::string name = tierDirectory;
    while (!name.empty() && name.back() == '/') name.pop_back();
    // Trailing slashes are gone by now, so none turns into a dash before ".pack".
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    return name + ".pack";
}

}  // namespace webhost

extern "C" EMSCRIPTEN_KEEPALIVE void kelo_packs_loaded(int ok) {
    // Emptied before the call, so the callback runs once and may itself start another load.
    auto done = std::exchange(webhost::pending(), nullptr);
    if (done) done(ok != 0);
}
