#pragma once
// The continue offers of a failed level: what each one gives and what it costs. The end-game
// dialog shows them from this table (picture, amount, price) and the game scene grants the taken
// one's amount from it, so what is shown and what is given cannot drift apart.
#include <array>
#include <string>

#include "content/convertenum.h"

// Whether the offers of a level of this gameType give seconds (a TIME level) or moves (any
// other: the time bar counts moves unless the level is TIME).
inline bool continueGivesSeconds(const std::string& gameType) { return gameType == gameTypes::TIME; }

struct ContinueOffer {
    const char* frame;  // the offer's picture
    int moves;          // given on a level whose limit is moves
    int seconds;        // given on a TIME level
    int gemCost;        // 0: paid by watching a rewarded video
    int kind;           // what HelloWorld::continueGame receives

    // What the offer gives on a level of this gameType.
    int amountFor(const std::string& gameType) const { return continueGivesSeconds(gameType) ? seconds : moves; }
};

// Video, small pack, large pack: the order of the dialog's offer buttons.
inline constexpr std::array<ContinueOffer, 3> kContinueOffers = {{
    {"video_packet.png", 1, 3, 0, 1},
    {"average_packet.png", 2, 5, 3, 2},
    {"big_packet.png", 4, 10, 20, 3},
}};

// The offer a continue of this kind grants: 1 the video, 2 the small pack, any other the large.
inline const ContinueOffer& continueOfferOfKind(int kind) {
    for (const ContinueOffer& offer : kContinueOffers) {
        if (offer.kind == kind) return offer;
    }
    return kContinueOffers.back();
}
