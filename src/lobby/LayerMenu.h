#pragma once

#include "engine/scene/Layer.h"

// The main menu: the five tab pages and every menu popup.
class LayerMenu : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LayerMenu);
    bool init() override;

    // Recomputes the markers for new things on the tab bar (the training and gift badges).
    void updateNewSprite();

    // The race server has put the player in a room: the race scene replaces the menu.
    void changeToGameScene();
    // The member's gold and gems into the top bar's counters.
    void uppdateGoldCash();
    // The member's look into the portrait.
    void updateCharacterInfo();
};
