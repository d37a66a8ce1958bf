#pragma once

#include "data/DataProperty.h"
#include "engine/base/RefVector.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <functional>

namespace engine {
class Event;
class Label;
class LayerColor;
class Node;
class Sprite;
class Touch;
} // namespace engine
class LayerPopUpRoulette;
class NodeButton;
class NodeCharacter;
class ObjectPlayerInfo;

// The race result: the first three on the podium, a row per runner (place, nickname, time, gold), fireworks,
// and two buttons: close, which reloads the member data and goes back to the menu, and, for a player who did
// not finish, the finish-fail roulette.
//
// The results are read from UserData's room list when the popup opens: the session manager has written each
// runner's rank, record and reward gold from the race server's results by then. A runner without a record
// (0) did not finish and never stands on the podium.
//
// It covers the whole screen (content 540 × 960, anchor in the middle) and lays out its pieces in screen
// points. The race layer builds it once, with the roulette, keeps both for the race and opens it when the
// results arrive:
//
//     result = LayerPopUpResult::create();
//     result->retain();                        // released with the race layer
//     result->setPosition(270, 480);
//     result->setLayerPopUpRoulette(roulette);  // opened by the roulette button
//     result->setBoosterGauageSource([this] { return getBoosterGauage(); });
//     ...
//     result->openPopUp();                      // on STATE_GAMEOVER
//
// It opens once per race; a successful close replaces the race scene with the menu.
class LayerPopUpResult : public LayerPopUpBase {
public:
    static constexpr int kRowCount = 8;
    static constexpr int kPodiumCount = 3; // silver, gold, bronze, left to right

    ENGINE_CREATE_FUNC(LayerPopUpResult)
    bool init() override;
    ~LayerPopUpResult() override;

    // The roulette the roulette button opens; not owned (the race layer keeps it).
    void setLayerPopUpRoulette(LayerPopUpRoulette* roulette) { layerPopUpRoulette = roulette; }
    LayerPopUpRoulette* getLayerPopUpRoulette() const { return layerPopUpRoulette; }
    // Read on opening, the race's booster gauge to keep for the next race; without one the kept gauge stays.
    void setBoosterGauageSource(std::function<float()> source) { boosterGauageSource = std::move(source); }

    // Only when closed: fills podium and rows from the room list, starts the fireworks and fades in; a first
    // place in the first arena may then ask for a review, once per installation.
    void openPopUp();
    // The close button: asks for the member data; the popup goes only once it has arrived.
    void closePopUp();
    void callBackMemberDataRSuccess();
    void callBackMemberDataRFailure(const char* message);
    void callBackButtonRoulette();
    // One rocket from behind the podium up to the top, bursting there.
    void firework();
    // Every second while open.
    void frameLoopFirework(float dt);

    // While open: the close button first, then the roulette button; claims every touch while shown.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Children of the popup, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBackground, LayerBackground)
    DATA_PROPERTY(engine::Sprite*, spriteEffect, SpriteEffect)
    DATA_PROPERTY(engine::Sprite*, spritePopUp, SpritePopUp)
    DATA_PROPERTY(engine::Sprite*, spriteMe, SpriteMe)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(NodeButton*, nodeButtonRoulette, NodeButtonRoulette)

public:
    // Podium figures and their name labels: index 0 silver, 1 gold, 2 bronze.
    engine::RefVector<NodeCharacter>* getListPodium() { return &listPodium; }
    engine::RefVector<engine::Label>* getListPodiumName() { return &listPodiumName; }
    // Row elements, place 1 at index 0. The badges are pictures for places 1 to 3 and labels below.
    engine::RefVector<engine::Node>* getListRank() { return &listRank; }
    engine::RefVector<engine::Label>* getListNickName() { return &listNickName; }
    engine::RefVector<engine::Label>* getListTime() { return &listTime; }
    engine::RefVector<engine::Sprite>* getListGoldIcon() { return &listGoldIcon; }
    engine::RefVector<engine::Label>* getListReward() { return &listReward; }

protected:
    // Out of line with the destructor: the lists' element types are only declared here.
    LayerPopUpResult();

private:
    void fillRow(int row, ObjectPlayerInfo* runner);
    void placeReward(int row);
    bool isReviewDue(ObjectPlayerInfo* own) const;
    void offerReview();

    LayerPopUpRoulette* layerPopUpRoulette = nullptr;
    std::function<float()> boosterGauageSource;
    // What the podium figures show before a runner takes their place; figures do not keep their info.
    engine::RefVector<ObjectPlayerInfo> listPlaceholder;
    engine::RefVector<NodeCharacter> listPodium;
    engine::RefVector<engine::Label> listPodiumName;
    engine::RefVector<engine::Node> listRank;
    engine::RefVector<engine::Label> listNickName;
    engine::RefVector<engine::Label> listTime;
    engine::RefVector<engine::Sprite> listGoldIcon;
    engine::RefVector<engine::Label> listReward;
    // Answers of the API client and the host come back only while this screen is there.
    LifeToken life;
};
