/*
 * Turns the friends list into small text badges on the map's level boxes. place takes the texts
 * from badgesFor, which sorts the friends into boxes through boxOf and shortens each group, and
 * then draws them. Boxes, names and badges are parallel lists: index i means the same box in all
 * of them. Drawn badges carry kMarkerTag, and the next place call finds and removes them by it.
 */
#include "ui/FriendMarkers.h"

#include <functional>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "ui/LevelBox.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace friendmarkers {
namespace {

// A colour of the friend's own, the same on every run.
Color4B colourOf(const std::string& text) {
    // The badge's text picks the colour, so friends with the same initials in their badges share
    // one. The modulo takes the table's own length: a colour can be added here with no other
    // change.
    static const Color4B kColours[] = {{214, 84, 60, 235}, {58, 132, 200, 235}, {76, 160, 76, 235},
                                       {160, 90, 180, 235}, {220, 150, 40, 235}};
    return kColours[std::hash<std::string>{}(text) % (sizeof kColours / sizeof kColours[0])];
}

int boxOf(const std::vector<LevelBox*>& boxes, const FriendOnMap& friendOnMap) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const GameLevel* level = boxes[i]->level;
        if (level && level->mapId == friendOnMap.mapId && level->levelId == friendOnMap.levelId)
            return static_cast<int>(i);
    }
    // Only the first level open, or a level this content does not hold: the first box.
    return friendOnMap.mapId == 0 && !boxes.empty() ? 0 : -1;
}

}  // namespace

std::vector<std::vector<std::string>> badgesFor(const std::vector<LevelBox*>& boxes, const FriendsList& list) {
    std::vector<std::vector<std::string>> names(boxes.size());
    for (const FriendOnMap& friendOnMap : list.friends) {
        const int box = boxOf(boxes, friendOnMap);
        // A friend without a box has -1 here and gets no badge. The test has to come before the
        // cast, which would turn -1 into a huge index.
        if (box >= 0) names[static_cast<std::size_t>(box)].push_back(friendOnMap.name);
    }
    std::vector<std::vector<std::string>> badges(boxes.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<std::string>& here = names[i];
        const bool crowded = here.size() > static_cast<std::size_t>(kPerBox);
        // With kPerBox at 3, three friends show three initials, but five show two initials and
        // "+3": the count takes the last place.
        const std::size_t shown = crowded ? kPerBox - 1 : here.size();
        for (std::size_t k = 0; k < shown; ++k) badges[i].push_back(FriendsSource::initials(here[k]));
        if (crowded) badges[i].push_back("+" + std::to_string(here.size() - shown));
    }
    return badges;
}

void place(const std::vector<LevelBox*>& boxes, const FriendsList& list) {
    const std::vector<std::vector<std::string>> badges = badgesFor(boxes, list);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        LevelBox* box = boxes[i];
        while (Node* old = box->getChildByTag(kMarkerTag)) old->removeFromParent();
        const float w = box->getContentSize().width, h = box->getContentSize().height;
        const float side = w * 0.17f;
        // Centres fall at 0.88, 0.69 and 0.50 of the width; with sides of 0.17 that leaves 0.02
        // between neighbours.
        for (std::size_t k = 0; k < badges[i].size(); ++k) {
            // Right to left from the top right corner, in the band above the picture.
            const Vec2 centre(w * (0.88f - 0.19f * static_cast<float>(k)), h * 0.9f);
            LayerColor* badge = LayerColor::create(colourOf(badges[i][k]), side, side);
            badge->setAnchorPoint({0, 0});
            badge->setPosition(centre - Vec2(side * 0.5f, side * 0.5f));
            badge->setTag(kMarkerTag);
            box->addChild(badge);
            Label* text = WidgetBuilder<Label>::createWithTTF(badges[i][k], FONT_GAME, FONT_SIZE_EXTRA_MIN)
                              .setBounds({0.5f, 0.5f}, {side * 0.5f, side * 0.5f}, {side, side})
                              .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                              .addToParent(badge);
            text->setTextColor({255, 255, 255, 255});
        }
    }
}

}  // namespace friendmarkers
