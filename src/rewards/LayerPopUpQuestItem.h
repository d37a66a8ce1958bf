#pragma once

#include "data/DataProperty.h"
#include "engine/base/Geometry.h"
#include "ui/LayerPopUpBase.h"
#include "util/LifeToken.h"

#include <string>

namespace engine {
class Event;
class Label;
class LayerColor;
class Sprite;
class Touch;
} // namespace engine
class NodeButton;
class ObjectEquipDB;

// The item a quest has just given: its picture and name, what it adds to the abilities, its description, and
// a button that wears it. Closing it brings the quest popup back when the member has another quest.
//
// The abilities are listed one line each, only those the item raises; the fourth ability shows as the gold
// bonus it is in the game. An item that raises none says "효과 없음". The wear button reads "장착중" for an
// item already worn, and a press then sends nothing.
//
// It covers the screen (content 540 × 960, anchor in the middle); the menu places it at the screen's centre.
// Its pieces lie on the dialog picture (380 × 330, centred).
class LayerPopUpQuestItem : public LayerPopUpBase {
public:
    static constexpr const char* kTextNoEffect = "효과 없음";
    static constexpr const char* kTextEquipped = "장착 완료";

    ENGINE_CREATE_FUNC(LayerPopUpQuestItem)
    bool init() override;
    ~LayerPopUpQuestItem() override;

    // The lines of the abilities `item` raises, "효과 없음" when none.
    static std::string optionText(ObjectEquipDB* item);

    // Where `item`'s picture ("sprite/character/%d.png") is held so that its drawn part is centred.
    static engine::Vec2 itemAnchor(ObjectEquipDB* item);

    // Only when closed: shows `item` (kept while the popup is shown) and opens.
    void openPopUp(ObjectEquipDB* item);
    void callBackButtonEquip();
    void callBackEquipSuccess();
    void callBackFailure(const std::string& message);
    // The standard closing, then the quest popup's check for another quest.
    void closePopUp();

    // Claims every touch while shown; acts only once open: the close button first, then the wear button.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // The item shown; retained from opening until the next opening or the popup's end.
    virtual ObjectEquipDB* getObjectEquipDB() const { return objectEquipDB; }
    // Children, so only links.
    DATA_PROPERTY(engine::LayerColor*, layerBackground, LayerBackground)
    DATA_PROPERTY(engine::Sprite*, spritePanel, SpritePanel)
    DATA_PROPERTY(NodeButton*, nodeButtonClose, NodeButtonClose)
    DATA_PROPERTY(engine::Sprite*, spriteItem, SpriteItem)
    DATA_PROPERTY(engine::Label*, labelTitle, LabelTitle)
    DATA_PROPERTY(engine::Label*, labelOption, LabelOption)
    DATA_PROPERTY(engine::Label*, labelDesc, LabelDesc)
    DATA_PROPERTY(NodeButton*, nodeButtonEquip, NodeButtonEquip)

protected:
    LayerPopUpQuestItem() = default;
    void onCloseAnimationEnd() override;

private:
    void showWorn(bool worn);

    ObjectEquipDB* objectEquipDB = nullptr;
    // The wear answer may come after the menu has let the popup go.
    LifeToken life;
};
