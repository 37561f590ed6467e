#include "ui/CreditsView.h"

#include "app/AppConstants.h"
#include "services/Localization.h"
#include "ui/AppColors.h"
#include "ui/TextSizes.h"
#include "ui/WidgetBuilder.h"

using namespace engine;

namespace {
struct CreditLine {
    float y;
    const char* text;
    bool heading;  // headings are localisation keys, in green; names are shown as they are
};

// The names credit the project and the open works it is built on.
const CreditLine kLines[] = {
    {0.86f, "Director", true},
    {0.81f, "The KeloTile project", false},
    {0.71f, "Developer", true},
    {0.66f, "The KeloTile developers", false},
    {0.61f, "SDL2, stb, nlohmann-json", false},
    {0.51f, "Graphics", true},
    {0.46f, "Noto Color Emoji (SIL OFL)", false},
    {0.36f, "Thanks", true},
    {0.31f, "DejaVu Fonts", false},
    {0.26f, "Debian and its packagers", false},
    {0.16f, "Made with love for food and puzzles", true},
};
}  // namespace

void CreditsView::initOptions() {
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer();
    addWindow("play_window.png");
    const float W = contentSize_.width, H = contentSize_.height;
    for (const CreditLine& line : kLines) {
        const bool localised = line.heading && line.y > 0.2f;
        const std::string text = localised ? Localization::getInstance()->localize(line.text) : line.text;
        Label* label = WidgetBuilder<Label>::createWithTTF(text, FONT_GAME, FONT_SIZE_MED)
                           .setBounds({0.5f, 0.5f}, getProportionalPosition(0.5f, line.y), {W * 0.8f, H * 0.05f})
                           .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                           .addToParent(this);
        label->setTextColor(line.heading ? AppColors::appGreenColor() : AppColors::appRedColor());
    }
    WidgetBuilder<Sprite>::create("title.png", true).setBounds({0.5f, 0.5f}, {W * 0.5f, H * 0.94f}, {H * 0.5f, H * 0.125f}).addToParent(this);
    Label* title = WidgetBuilder<Label>::createWithTTF("Credits", FONT_GAME, FONT_SIZE_MED)
                       .setBounds({0.5f, 0.5f}, {W * 0.5f, H * 0.94f}, {H * 0.5f, H * 0.1f})
                       .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                       .addToParent(this);
    title->setTextColor(AppColors::appRedColor());
    addCloseButton(0.93f);
}
