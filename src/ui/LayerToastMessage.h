#pragma once

#include "engine/scene/Layer.h"

#include <string>

namespace engine {
class Label;
class Scale9Sprite;
} // namespace engine

// The short message near the bottom of the screen, above every popup. It shows on whatever scene runs, fades
// in, stays, fades out and leaves the scene again; a new message replaces the one showing and starts over.
class LayerToastMessage : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerToastMessage)
    bool init() override;

    // 0.1 s fade in, 1.8 s shown, 0.3 s fade out, then hidden and detached.
    void showMessage(const std::string& text);

    engine::Label* getLabelMessage() const { return labelMessage; }
    engine::Scale9Sprite* getSpriteBackground() const { return spriteBackground; }

protected:
    LayerToastMessage() = default;

private:
    engine::Label* labelMessage = nullptr; // children, made anew for every message
    engine::Scale9Sprite* spriteBackground = nullptr;
};
