#pragma once
// Builds a widget by chained calls: create, place by anchor, position and size, add to a parent
// (with or without the pop-in). The builder never owns the widget; the scene graph does once it
// is added.
//
//   auto* title = WidgetBuilder<engine::Label>::createWithTTF("Hi", FONT_GAME, FONT_SIZE_MAX)
//                     .setBounds({0.5f, 0.5f}, pos, size)
//                     .setTextAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)
//                     .addToParent(dialog);
#include <string>
#include <type_traits>

#include "engine/Action.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TextField.h"
#include "settings/PlayerSettings.h"

template <typename T>
class WidgetBuilder {
public:
    T* object = nullptr;
    bool scaleToBounds = false;

    // T's own create(); the bounds set its content size.
    static WidgetBuilder create() { return WidgetBuilder(T::create(), false); }

    // An image node showing a cached sprite-sheet frame (fromFrame) or a picture file.
    static WidgetBuilder create(const std::string& name, bool fromFrame) {
        static_assert(std::is_base_of_v<engine::Sprite, T>, "an image node");
        T* node = T::create();
        if (fromFrame) {
            node->setSpriteFrame(name);
        } else {
            node->setTexture(name);
        }
        return WidgetBuilder(node, true);
    }

    // An engine button showing three sprite-sheet frames.
    static WidgetBuilder create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
        static_assert(std::is_same_v<engine::Button, T>, "an engine button");
        return WidgetBuilder(engine::Button::create(normal, pressed, disabled, true), true);
    }

    // A label (text, font, size) with no fixed dimensions, left and top aligned; or a text
    // field (placeholder, font, size) with the cursor '|' shown.
    static WidgetBuilder createWithTTF(const std::string& text, const std::string& font, int size) {
        if constexpr (std::is_same_v<engine::TextField, T>) {
            engine::TextField* field = engine::TextField::create(text, font, static_cast<float>(size));
            field->setCursorChar('|');
            field->setCursorEnabled(true);
            return WidgetBuilder(field, false);
        } else {
            static_assert(std::is_same_v<engine::Label, T>, "a label or a text field");
            return WidgetBuilder(engine::Label::createWithTTF(text, font, static_cast<float>(size), engine::Size(),
                                                              engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP),
                                 false);
        }
    }

    // Anchor and position; then for labels the box the text must fit (longer lines wrap, and
    // text too wide or tall for it is drawn smaller; a 0 height leaves the height free), for
    // pictures a scale that fits the size, for the rest the content size.
    WidgetBuilder setBounds(const engine::Vec2& anchor, const engine::Vec2& position, const engine::Size& size) const {
        object->setAnchorPoint(anchor);
        object->setPosition(position);
        if constexpr (std::is_base_of_v<engine::Label, T>) {
            object->setMaxLineWidth(size.width);
            object->setMaxHeight(size.height);
        } else {
            const engine::Size content = object->getContentSize();
            if (scaleToBounds && content.width > 0 && content.height > 0) {
                object->setScale(size.width / content.width, size.height / content.height);
            } else if (!scaleToBounds) {
                object->setContentSize(size);
            }
        }
        return *this;
    }

    WidgetBuilder setText(const std::string& text, int size, const std::string& font) const {
        static_assert(std::is_same_v<engine::Button, T>, "an engine button");
        object->setTitleFontName(font);
        object->setTitleText(text);
        object->setTitleFontSize(static_cast<float>(size));
        return *this;
    }

    WidgetBuilder setTextAlignment(engine::TextHAlignment h, engine::TextVAlignment v) const {
        if constexpr (std::is_same_v<engine::Button, T>) {
            object->setTitleAlignment(h == engine::TextHAlignment::LEFT ? 0 : h == engine::TextHAlignment::RIGHT ? 2 : 1,
                                      v == engine::TextVAlignment::TOP ? 0 : v == engine::TextVAlignment::BOTTOM ? 2 : 1);
        } else {
            static_assert(std::is_base_of_v<engine::Label, T>, "a label or an engine button");
            object->setAlignment(h, v);
        }
        return *this;
    }

    WidgetBuilder setTag(int tag) const {
        object->setTag(tag);
        return *this;
    }

    static void setSpriteFrame(const std::string& name, engine::Sprite* node) {
        if (node) node->setSpriteFrame(name);
    }

    T* getObject() const { return object; }

    T* addToParent(engine::Node* parent) const {
        parent->addChild(object);
        return object;
    }

    // Pop-in: from scale 0 and opacity 0, over 0.5 s, back to the widget's own scale.
    WidgetBuilder(T* created, bool scales) : object(created), scaleToBounds(scales) {}

    // With the player's reduced motion the widget only fades in, at its own scale.
    T* addToParentAnimated(engine::Node* parent) const {
        using namespace engine;
        object->setOpacity(0);
        parent->addChild(object);
        if (settings::current().reducedMotion) {
            object->runAction(FadeTo::create(0.2f, 255));
            return object;
        }
        const float sx = object->getScaleX(), sy = object->getScaleY();
        object->setScale(0.0f);
        object->runAction(Sequence::create({ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f), ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f),
                                            ScaleTo::create(0.1f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.1f, sx, sy)}));
        object->runAction(FadeTo::create(0.2f, 255));
        return object;
    }
};
