#pragma once

#include "data/DataProperty.h"
#include "ui/ListItem.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine
class NodeButton;
class NodeCharacter;
class ObjectArenaDB;
class ObjectPlayerInfo;

// One arena's page of the stadium: its artwork and title, the player's runner running in place, the gold paid
// for each medal, the admission fee and the start button. The start button applies the admission rules and,
// when they pass, hands the player to the race connection.
//
// Pictures are chosen by the page number, not by the arena ID, so a table that renumbers its arenas still
// finds its artwork.
class PageViewArena : public ListItem {
public:
    static constexpr const char* kTextGoldShort = "경기장 입장에 필요한\n골드가 부족합니다.";
    static constexpr const char* kTextRestricted = "현재 골드로는 입장이 제한됩니다.";
    // The arena whose shortage is answered with the advertisement offer instead of a refusal.
    static constexpr int kArenaFirst = 1;
    static constexpr int kRacePort = 8744;

    // `index` is 1-based, in the order of the arena list; the arena row is not retained (the table keeps it).
    static PageViewArena* create(int index, ObjectArenaDB* arena);
    using ListItem::init;
    bool init(int index, ObjectArenaDB* arena);
    ~PageViewArena() override;

    // A tap counts only on the page the player looks at: the neighbours show at the sides.
    void onSelect(engine::Touch* touch, int itemIndex) override;
    void callBackButtonPlay();
    // The member's look into the runner.
    void updateCharacter();

    DATA_PROPERTY(int, index, Index)
    DATA_PROPERTY(ObjectArenaDB*, objectArenaDB, ObjectArenaDB)
    DATA_PROPERTY(engine::Sprite*, spriteBackground, SpriteBackground)
    DATA_PROPERTY(engine::Sprite*, spriteTitle, SpriteTitle)
    DATA_PROPERTY(NodeCharacter*, nodeCharacter, NodeCharacter)
    DATA_PROPERTY(engine::Label*, labelGold, LabelGold)
    DATA_PROPERTY(engine::Label*, labelSilver, LabelSilver)
    DATA_PROPERTY(engine::Label*, labelBronze, LabelBronze)
    DATA_PROPERTY(engine::Label*, labelAdmissionFee, LabelAdmissionFee)
    DATA_PROPERTY(NodeButton*, nodeButtonPlay, NodeButtonPlay)

protected:
    PageViewArena() = default;

private:
    void enterRace();

    // The look the runner shows; the figure does not keep it alive.
    ObjectPlayerInfo* playerInfo = nullptr;
};
