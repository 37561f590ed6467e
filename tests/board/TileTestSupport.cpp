/*
 * Builds the board that the tile tests run on and drives its turns. BoardTest::SetUp prepares
 * frames, shader text and a layer; buildBoard then makes a manager and hangs its tiles on that
 * layer, and touch feeds it cell centres. The manager answers through its delegate:
 * RecordingDelegate keeps the reports as strings, while PacedDelegate also calls back into the
 * manager through TurnPacing to move the turn on. Tiles sit in manager->allTiles in board order,
 * which tileAt relies on.
 */
#include "game/CellLayout.h"
#include "TileTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/TurnPacing.h"
#include "content/convertenum.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "widgets/WidgetBuilder.h"

namespace tiletest {

using engine::Vec2;

Vec2 cellCentre(int column, int row) { return kLayout.centre(column, row); }

namespace {

// The size is formatted once and used for the frame, the source rectangle and the source size, so
// the frame counts as untrimmed. For 20 by 28 the frame reads {{0,0},{20,28}}.
std::string frameEntry(const std::string& name, float width, float height) {
    char size[64];
    std::snprintf(size, sizeof size, "{%g,%g}", width, height);
    return "<key>" + name + "</key><dict><key>frame</key><string>{{0,0}," + size +
           "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceColorRect</key><string>{{0,0}," +
           size + "}</string><key>sourceSize</key><string>" + size + "</string></dict>";
}

}  // namespace

void registerTileFrames() {
    std::string frames;
    for (const char* name : {"bg.png", "bg_selected.png", "effectRotten.png", "recycle.png"}) {
        frames += frameEntry(name, 16, 16);
    }
    // The food names come from convertenum's own list, so a type added there gets its frame
    // without a change here.
    for (const std::string& food : convertenum::gameDynamicObjectTypeVector()) {
        frames += frameEntry(convertenum::dynamicObjectImageName(food), kFoodWidth, kFoodHeight);
    }
    // The entries all start at the page's corner and overlap; the largest, 20 by 28, fits the 64
    // by 32 page named in the metadata.
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
        "<string>{64,32}</string><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithText(plist,
                                                                    std::string(KELO_TEST_DATA_DIR) + "/engine/");
}

void provideShaderStandIns() {
    auto& files = engine::FileUtils::getInstance();
    const char* sources[] = {"shaders/generic.vert", "shaders/gray.frag", "shaders/blur.frag"};
    const auto present = [&](const char* source) { return files.isFileExist(source); };
    if (std::all_of(std::begin(sources), std::end(sources), present)) return;
    // The null renderer never compiles a program, so any text stands in for the sources.
    const std::string root = files.getWritablePath() + "tile-shader-stand-ins";
    std::filesystem::create_directories(root + "/shaders");
    for (const char* source : sources) {
        engine::FileUtils::writeFileAtomically(root + "/" + source, "void main() {}\n");
    }
    std::vector<std::string> roots = files.getAssetRoots();
    // SetUp calls this for each test, so the root is added only when it is not listed yet.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    files.setAssetRoots(roots);
}

// [SECTION] Delegates

size_t RecordingDelegate::count(const std::string& report) const {
    return static_cast<size_t>(std::count(reports.begin(), reports.end(), report));
}

void RecordingDelegate::record(const std::string& report) {
    reports.push_back(report);
    // The callback may be unset; when it runs, the report is already in reports.
    if (onReport) onReport(report);
}

void PacedDelegate::activeTilesChecksValues() {
    record("checks");
    // The tiles stay inactive until unlock runs in activeTilesEndedCheckingValues.
    setTilesActive(false);
}

void PacedDelegate::activeTilesEndedCheckingValues(bool shapeFound) {
    record("ended " + std::to_string(shapeFound));
    // pacing is gone when this method returns, while the steps run later, so the lambdas capture
    // this and no locals.
    const TurnPacing pacing(layer);
    auto unlock = [this] {
        manager->tileShapeDecided();
        setTilesActive(true);
    };
    // A failed shape hands over unlock alone; a found one hands over the removal, the marking of
    // lines and unlock as separate steps.
    if (!shapeFound) {
        pacing.afterFailure(unlock);
        return;
    }
    pacing.afterShape(
        [this] {
            manager->removeUsedObjects(target);
            manager->changePoisonClassObjects();
        },
        [this] { manager->markSameColorLines(target); }, unlock);
}

void PacedDelegate::sameColorLinesCleared() {
    record("cleared");
    // Removal happens at once, the next marking only after the pause. If that marking clears more
    // lines, this report comes again and the chain goes on.
    manager->removeUsedObjects(target);
    TurnPacing(layer).afterRowsCleared([this] { manager->markSameColorLines(target); });
}

void PacedDelegate::sameColorLinesFinishedClear() {
    record("finished");
    ++moveChecks;
    manager->checkMoveAvailible();
}

void PacedDelegate::setTilesActive(bool active) {
    // manager starts as null, so a test must set it before the first report arrives.
    for (TileNode* tile : manager->allTiles) tile->isActive = active;
}

// [SECTION] Board

Table::Table(std::initializer_list<GameLevelDynamic> list) {
    // Each entry has its own heap object, so the addresses given out by pointers() hold even if
    // the vector's storage moves.
    for (const GameLevelDynamic& entry : list) entries.push_back(std::make_unique<GameLevelDynamic>(entry));
}

std::vector<GameLevelDynamic*> Table::pointers() const {
    std::vector<GameLevelDynamic*> result;
    for (const auto& entry : entries) result.push_back(entry.get());
    return result;
}

void BoardTest::SetUp() {
    // The base goes first: the frame cache and the scene used below depend on it.
    SceneFixture::SetUp();
    registerTileFrames();
    provideShaderStandIns();
    layer = engine::Node::create();
    scene->addChild(layer);
}

void BoardTest::buildBoard(const boardtest::BoardCodes& codes, const std::vector<GameLevelDynamic*>& table) {
    manager = std::make_unique<TileManager>(table);
    // Each call replaces the manager and its delegate, so a PacedDelegate has to be attached after
    // buildBoard.
    manager->delegate = &delegate;
    for (int column = 0; column < board::kSide; ++column) {
        // Rows run inside columns so that the push order matches board::indexOf, by which tileAt
        // finds a tile.
        for (int row = 0; row < board::kSide; ++row) {
            TileNode* tile = WidgetBuilder<TileNode>::create()
                                 .setBounds({0.5f, 0.5f}, cellCentre(column, row), {kTileSize, kTileSize})
                                 .addToParent(layer);
            tile->initOptions(codes[static_cast<size_t>(board::indexOf(column, row))], board::gridPositionOf(column, row));
            manager->allTiles.push_back(tile);
        }
    }
}

void BoardTest::touch(const std::vector<boardtest::Cell>& cells) {
    for (const auto& cell : cells) manager->tilesTouched(cellCentre(cell.column, cell.row));
}

std::vector<engine::Sprite*> BoardTest::flights() const {
    std::vector<engine::Sprite*> result;
    for (engine::Node* child : layer->getChildren()) {
        // Whatever is not a tile is cast to Sprite unchecked, so a test must add nothing else to
        // the layer.
        if (!dynamic_cast<TileNode*>(child)) result.push_back(static_cast<engine::Sprite*>(child));
    }
    return result;
}

}  // namespace tiletest
