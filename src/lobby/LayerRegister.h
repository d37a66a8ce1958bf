#pragma once

#include "data/DataProperty.h"
#include "engine/scene/Layer.h"
#include "util/LifeToken.h"

#include <memory>
#include <string>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class NodeCharacter;
class ObjectPlayerInfo;

// Registration, shown once to a new member: a gender picked by touching one of two figures, the colours of
// shirt and trousers re-rolled with the dice, a nickname typed in the host's text dialog, then OK. The
// nickname goes straight into the member record, from where the registration request takes it; the layer
// keeps only gender and colours. OK refuses locally without a gender or a nickname (common dialog); the
// server's refusal shows as a toast and the player may try again; success fades to the menu.
class LayerRegister : public engine::Layer {
public:
    static constexpr int kStateBuilding = -1; // touches ignored
    static constexpr int kStateReady = 0;
    static constexpr int kGenderNone = -1;
    static constexpr int kGenderMan = 0;
    static constexpr int kGenderWoman = 1;

    ENGINE_CREATE_FUNC(LayerRegister);
    ~LayerRegister() override;
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void callBackButtonCheck(int gender);
    void callBackButtonDice();
    void callBackButtonName();
    void changeNickName(const std::string& text);
    void callBackButtonOk();
    void nickNameSuccessCallBack();
    void nickNameErrorCallBack(const std::string& message);

    DATA_PROPERTY(int, layerRegisterState, LayerRegisterState)
    DATA_PROPERTY(int, selectGender, SelectGender)
    // Colour codes of the built-in colours, -6 … -1.
    DATA_PROPERTY(int, shirtsID, ShirtsID)
    DATA_PROPERTY(int, pantsID, PantsID)

public:
    engine::Sprite* getSpriteMen() const { return spriteMen; }
    engine::Sprite* getSpriteWomen() const { return spriteWomen; }
    NodeCharacter* getNodeCharacterMen() const { return nodeCharacterMen; }
    NodeCharacter* getNodeCharacterWomen() const { return nodeCharacterWomen; }
    engine::Sprite* getSpriteCheck() const { return spriteCheck; }
    NodeButton* getNodeButtonDice() const { return nodeButtonDice; }
    NodeButton* getNodeButtonNickName() const { return nodeButtonNickName; }
    NodeButton* getNodeButtonOk() const { return nodeButtonOk; }
    // The caption of the nickname button: the hint until a nickname is typed. Replaced on every change, so
    // ask again after one.
    engine::Label* getLabelNickName() const;

private:
    NodeCharacter* addFigure(engine::Sprite* panel, ObjectPlayerInfo* look);
    ObjectPlayerInfo* makeLook(int hairID) const;

    // All children of the layer or of a panel; not owned.
    engine::LayerColor* layerBackground = nullptr;
    engine::Sprite* spriteTitle = nullptr;
    engine::Sprite* spriteMen = nullptr;
    engine::Sprite* spriteWomen = nullptr;
    NodeCharacter* nodeCharacterMen = nullptr;
    NodeCharacter* nodeCharacterWomen = nullptr;
    engine::Sprite* spriteCheck = nullptr;
    NodeButton* nodeButtonDice = nullptr;
    engine::Label* labelNickNameTitle = nullptr;
    NodeButton* nodeButtonNickName = nullptr;
    engine::Label* labelRule = nullptr;
    NodeButton* nodeButtonOk = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr; // the dispatcher drops it with the layer

    // The looks the figures draw, retained: a figure does not keep its look alive.
    ObjectPlayerInfo* lookMen = nullptr;
    ObjectPlayerInfo* lookWomen = nullptr;

    // The host's answer and the server's arrive later and stay stored after this layer is gone.
    LifeToken life;
};
