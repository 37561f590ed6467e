#pragma once
// The game's assets reach the browser as packs (tools/web/pack.py): "common.pack" with what every
// screen needs, and one pack per art tier ("res-md.pack", ...), so a page downloads only the tier
// its canvas draws with. A pack is
//   "KPK1", the index's length (4 bytes, little-endian), the index (JSON: [{"path", "size"}...]),
//   then the files' bytes in the index's order;
// its files land under kAssetRoot in the browser's memory file system.
#include <functional>
#include <string>
#include <vector>

namespace webhost {

inline constexpr const char* kAssetRoot = "/assets/";

// Fetches the packs (next to the page) and unpacks them; then `done(true)`, or `done(false)`
// once any of them could not be had (the page already shows why).
void loadAssetPacks(const std::vector<std::string>& names, std::function<void(bool)> done);

// "res/hd/" -> "res-hd.pack"
std::string tierPackName(const std::string& tierDirectory);

}  // namespace webhost
