#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "content/ZoFileUtils.h"
#include "targets/Checks.h"
#include "storage/FileOperation.h"
#include "targets/Targets.h"

namespace fuzz {

void runContentCache(std::string_view input) {
    prepare();
    // An empty asset, so a cache that cannot be used costs nothing to fall back from.
    static const bool assetWritten = (writeAsset(ZoFileUtils::kMapAssetName, R"({"objects":[]})"), true);
    (void)assetWritten;
    std::string text(input);
    // A cache of 1000 bytes or fewer is taken for none; padding with blanks keeps every input in play.
    if (text.size() <= 1000) text.resize(1001, ' ');
    check(FileOperation::writeToFile(ZoFileUtils::kMapCacheName, text, false), "the cache can be written");
    const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
    checkPlayable(catalogue);
    checkCacheRoundTrip(catalogue);
}

}  // namespace fuzz
