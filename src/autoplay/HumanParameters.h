#pragma once
// How the human model of autoplay/HumanModel.h plays: its parameters, each with its reason.
//
// The parameters, and why they are what they are:
//   - think time: log-normal with a median of 2.5 s and a spread (sigma) of 0.35, never below
//     1.0 s: most moves of a casual player on a 6 x 6 board take 2-3 s (half of them between
//     2.0 and 3.2 s), a few take twice as long (one in twenty above 4.4 s, which on a move
//     level also brings the five-second idle penalty now and then, as it does for people);
//   - each figure on the board is overlooked with a chance of 0.25 at every look: people scan,
//     they do not search, and a board holds five to fifteen figures, so one usually remains;
//     when every figure is overlooked the player looks again after another think time;
//   - of the figures seen, the best (by the greedy bot's own scoring, which knows the missions)
//     is taken 60 % of the time, otherwise a figure picked at random from the others seen:
//     people play for the mission but are drawn by whatever figure catches the eye.
namespace bot {

struct HumanParameters {
    double thinkMedianSeconds = 2.5;
    double thinkSigma = 0.35;
    double minThinkSeconds = 1.0;
    double overlookChance = 0.25;
    double bestMoveChance = 0.6;
};

}  // namespace bot
