/*
 * Fills a popup from a fixed table: one loop turns each entry into a centred label, and the
 * entry's kind decides both whether its text is looked up and which colour it gets. Positions and
 * sizes come from the popup's content size, so that must be set before initOptions runs.
 */
#include "ui/CreditsView.h"

#include "services/Localization.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// Headings and the closing line are localisation keys; names are shown as they stand.
enum class LineKind { HEADING, NAME, CLOSING };

// y is a fraction of the popup's height. Lines of one group lie 0.05 apart, exactly the label
// height used below, so they touch without overlapping; a step of 0.1 (0.81 to 0.71) leaves a gap
// before the next heading.
struct CreditLine {
    float y;
    const char* text;
    LineKind kind;
};

// The names credit the project and the open works it is built on.
const CreditLine kLines[] = {
    {0.86f, "Director", LineKind::HEADING},
    {0.81f, "The KeloTile project", LineKind::NAME},
    {0.71f, "Developer", LineKind::HEADING},
    {0.66f, "The KeloTile developers", LineKind::NAME},
    {0.61f, "SDL2, stb, nlohmann-json", LineKind::NAME},
    {0.51f, "Graphics", LineKind::HEADING},
    {0.46f, "Noto Color Emoji (SIL OFL)", LineKind::NAME},
    {0.36f, "Thanks", LineKind::HEADING},
    {0.31f, "DejaVu Fonts", LineKind::NAME},
    {0.26f, "Debian and its packagers", LineKind::NAME},
    {0.16f, "CREDITS_CLOSING", LineKind::CLOSING},
};
}  // namespace

void CreditsView::initOptions() {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer();
    addWindow("play_window.png");
    const float W = contentSize_.width, H = contentSize_.height;
    for (const CreditLine& line : kLines) {
        // Only NAME skips the lookup, so a new heading or closing line needs an entry in the
        // texts.
        const std::string text = line.kind == LineKind::NAME ? line.text : Localization::getInstance()->localize(line.text);
        Label* label = WidgetBuilder<Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MED)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, line.y), {W * 0.8f, H * 0.05f})
                           .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                           .addToParent(this);
        label->setTextColor(line.kind == LineKind::NAME ? AppColors::appRedColor() : AppColors::appGreenColor());
    }
    addTitle(Localization::getInstance()->localize("Credits"), 0.94f);
    addCloseButton(0.93f);
}
