/*
 * Shows five settings as rows, each a name and a button that carries the current value and changes
 * it when touched. The three switches live in the stored settings record, while the two volumes
 * are read from and written to the sound player. A touch runs change(), which updates the right
 * store, has valueText() read the value back for the button, and then tells the owner. The row
 * number ties everything together: it picks the name's key, the height, the button and the case in
 * both switches.
 */
#include "ui/SettingsView.h"

#include <string>

#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "settings/PlayerSettings.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// Looked up by row number, so the order must follow the Row values. A new row without a key here
// would leave a null pointer at the end.
constexpr const char* kRowKeys[SettingsView::ROW_COUNT] = {"TILE_SYMBOLS", "REDUCED_MOTION", "RELAXED_PACE",
                                                           "MUSIC_VOLUME", "EFFECTS_VOLUME"};
// The art's ink on the cream sheet: well above 4.5:1, unlike the dialogs' lighter red.
constexpr Color4B kInk{92, 52, 26, 255};
// The rows go down from here: the fifth sits at 0.76 - 4 * 0.135 = 0.22 of the height.
constexpr float kFirstRowY = 0.76f;
// 0.135 of the dialog's height: the value buttons' touch boxes stay 8 dp apart on a phone.
constexpr float kRowStep = 0.135f;

// 100, 75, 50, 25, 0, then 100 again.
int nextVolume(int percent) { return percent <= 0 ? 100 : (percent - 1) / 25 * 25; }

std::string localize(const char* key) { return Localization::getInstance()->localize(key); }
}  // namespace

SettingsView* SettingsView::create() { return createComponent<SettingsView>(); }

SettingsView* SettingsView::showOn(Node* parent, std::function<void()> changed) {
    const float width = SD_designSize.width;
    SettingsView* view = WidgetBuilder<SettingsView>::create()
                             .setBounds({0.5f, 0.5f}, screenspace::centreIn(parent), {width * 0.9f, width * 1.2f})
                             .addToParentAnimated(parent);
    view->initOptions(std::move(changed));
    return view;
}

void SettingsView::initOptions(std::function<void()> changed) {
    // May be empty; change() tests it before calling.
    changed_ = std::move(changed);
    addBackKeyHandler();
    addTouchHandler(true);
    addDimLayer();
    addWindow("play_window.png");
    addTitle(localize("SETTINGS_TITLE"));
    addCloseButton();
    for (int row = 0; row < ROW_COUNT; ++row) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(row);
        Label* name = WidgetBuilder<Label>::createWithTTF(localize(kRowKeys[row]), FONT_GAME, FONT_SIZE_MED)
                          .setBounds({0.5f, 0.5f}, getProportionalPosition(0.33f, y), getProportionalSize(0.5f, 0.1f))
                          .setTextAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER)
                          .addToParent(this);
        name->setTextColor(kInk);
        KeloButton* value = WidgetBuilder<KeloButton>::create().getObject();
        value->setBounds("buttonBg.png", getProportionalPosition(0.77f, y), getProportionalSize(0.3f, 0.1f));
        // The row is captured by value, since the loop variable is gone by the time the button is
        // touched.
        value->initOptions([this, row](KeloButton&) { change(static_cast<Row>(row)); }, true,
                           valueText(static_cast<Row>(row)));
        value->setTag(row);
        addChild(value);
        // Added in row order, which lets change() find a row's button by its number.
        valueButtons.push_back(value);
    }
}

void SettingsView::change(Row row) {
    // A copy to edit; nothing takes effect until store() below.
    settings::PlayerSettings choices = settings::current();
    SoundPlayer* sound = SoundPlayer::getInstance();
    switch (row) {
        case TILE_SYMBOLS_ROW: choices.tileSymbols = !choices.tileSymbols; break;
        case REDUCED_MOTION_ROW: choices.reducedMotion = !choices.reducedMotion; break;
        case RELAXED_PACE_ROW: choices.relaxedPace = !choices.relaxedPace; break;
        // A volume between the steps drops to the next lower one: 60 gives 59 / 25 * 25 = 50 in
        // whole numbers, and 100 gives 75.
        case MUSIC_ROW: sound->setMusicVolume(nextVolume(sound->getMusicVolume())); break;
        case EFFECTS_ROW: sound->setEffectsVolume(nextVolume(sound->getEffectsVolume())); break;
        // Leaves before the lookup below, where this number would be past the last button.
        case ROW_COUNT: return;
    }
    // Must come before the label is rewritten, because valueText() reads the current settings and
    // would otherwise show the old value. For the volume rows it stores the record unchanged.
    settings::store(choices);
    if (KeloButton* button = valueButtons[static_cast<size_t>(row)]; button->titleLabel) {
        button->titleLabel->setString(valueText(row));
    }
    // Runs last, so the owner finds the new value already in place.
    if (changed_) changed_();
}

std::string SettingsView::valueText(Row row) const {
    const settings::PlayerSettings& choices = settings::current();
    const auto onOff = [](bool on) { return localize(on ? "SETTING_ON" : "SETTING_OFF"); };
    // A volume of 0 reads as the same "off" text the switches use; 75 reads "75%".
    const auto volume = [&onOff](int percent) { return percent == 0 ? onOff(false) : std::to_string(percent) + "%"; };
    switch (row) {
        case TILE_SYMBOLS_ROW: return onOff(choices.tileSymbols);
        case REDUCED_MOTION_ROW: return onOff(choices.reducedMotion);
        case RELAXED_PACE_ROW: return onOff(choices.relaxedPace);
        case MUSIC_ROW: return volume(SoundPlayer::getInstance()->getMusicVolume());
        case EFFECTS_ROW: return volume(SoundPlayer::getInstance()->getEffectsVolume());
        // Not a real row; it falls through to the empty text.
        case ROW_COUNT: break;
    }
    return "";
}
