// Wearing and taking off, buying and levelling up equipment.
#include "ApiService.h"
#include "Rules.h"

#include <cmath>
#include <limits>

namespace server {

namespace {

// Look slots as the equipment table numbers them.
enum Slot { SKIN = 1, SHIRTS, PANTS, HAIR, FACE, HEAD, DECO };
// Skin, shirts and pants may hold one of the twelve colours of the game's colour tables instead of an item.
constexpr int32_t kFirstColour = -1, kLastColour = -12;
// Quest kinds counted here.
constexpr int32_t kQuestEquipment = 3, kQuestItemsBought = 1, kQuestItemLevelUps = 2;
// The configuration row with the gold a gem is worth.
constexpr int32_t kGoldPerGemRow = 3;
// How the player pays: gold, gems, or the two together.
constexpr int32_t kPayGold = 0, kPayCash = 1, kPayBoth = -1;
// How an item is priced: in one currency, or in gold and gems together.
constexpr int32_t kPricedInOne = 0, kPricedInBoth = 1;

constexpr const char* kUnknownSlot = "장착할 수 없는 부위입니다.";
constexpr const char* kUnknownItem = "존재하지 않는 아이템입니다.";
constexpr const char* kUnknownColour = "존재하지 않는 색상입니다.";
constexpr const char* kWrongSlot = "이 부위에 장착할 수 없는 아이템입니다.";
constexpr const char* kNotOwned = "보유하지 않은 아이템입니다.";
constexpr const char* kFaceStays = "얼굴은 장착 해제할 수 없습니다.";
constexpr const char* kNotForSale = "판매하지 않는 아이템입니다.";
constexpr const char* kWrongPriceType = "이 아이템은 선택한 방법으로 구매할 수 없습니다.";
constexpr const char* kLevelAtMost = "더 이상 레벨을 올릴 수 없습니다.";
constexpr const char* kNoUpgradePrice = "지금은 레벨업을 할 수 없습니다.";

int32_t* slotOf(Member& m, int32_t equipType) {
    switch (equipType) {
    case SKIN:
        return &m.skinID;
    case SHIRTS:
        return &m.shirtsID;
    case PANTS:
        return &m.pantsID;
    case HAIR:
        return &m.hairID;
    case FACE:
        return &m.faceID;
    case HEAD:
        return &m.headID;
    case DECO:
        return &m.decoID;
    default:
        return nullptr;
    }
}

bool takesColour(int32_t equipType) {
    return equipType >= SKIN && equipType <= PANTS;
}

Outcome equip(Context& c) {
    const int32_t equipType = c.in.int32("equipType");
    const int32_t equipID = c.in.int32("equipID");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    int32_t* slot = slotOf(c.member, equipType);
    if (!slot) return Outcome::refuse(kUnknownSlot);

    if (equipID < 0 && takesColour(equipType)) {
        if (equipID < kLastColour) return Outcome::refuse(kUnknownColour);
    } else {
        const EquipRow* row = equipID > 0 ? c.tables.equip(equipID) : nullptr;
        if (!row) return Outcome::refuse(kUnknownItem);
        if (row->equipType != equipType) return Outcome::refuse(kWrongSlot);
        if (rules::ownedLevel(c, equipID) < 1) return Outcome::refuse(kNotOwned);
    }
    *slot = equipID;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = true;
    return Outcome::ok();
}

// Hair, head wear and decorations come off and leave the slot empty. Skin, shirt and trousers are never
// empty: taking them off puts the first colour back. A runner always has a face, so it only changes.
Outcome unequip(Context& c) {
    const int32_t equipType = c.in.int32("equipType");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    int32_t* slot = slotOf(c.member, equipType);
    if (!slot) return Outcome::refuse(kUnknownSlot);
    if (equipType == FACE) return Outcome::refuse(kFaceStays);
    *slot = takesColour(equipType) ? kFirstColour : -1;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = true;
    return Outcome::ok();
}

// The member pays `gold` and `cash` (both checked here, so neither balance goes below zero).
Outcome pay(Member& m, int64_t gold, int64_t cash) {
    if (gold > m.gold) return Outcome::refuse(text::kNotEnoughGold);
    if (cash > m.cash) return Outcome::refuse(text::kNotEnoughCash);
    m.gold -= gold;
    m.cash -= static_cast<int32_t>(cash);
    return Outcome::ok();
}

// Buying an item gives it at level 1; buying one already owned raises it a level, at that level's price.
Outcome buy(Context& c) {
    const int32_t equipID = c.in.int32("equipID");
    const int32_t priceType = c.in.int32("priceType");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    const EquipRow* row = c.tables.equip(equipID);
    if (!row) return Outcome::refuse(kUnknownItem);
    if (row->isShopAllow == 0) return Outcome::refuse(kNotForSale);
    const int32_t level = rules::ownedLevel(c, equipID);
    if (level == std::numeric_limits<int32_t>::max()) return Outcome::refuse(kLevelAtMost);

    const int64_t priceGold = rules::priceGoldOfLevel(*row, level);
    const int64_t priceCash = rules::priceCashOfLevel(*row, level);
    int64_t gold = 0, cash = 0;
    if (row->priceEachType == kPricedInOne) {
        // The two buttons the item dialog shows: gold when the item has a gold price, gems when it has a
        // gem price.
        if (row->priceGold <= 0 && row->priceCash <= 0) return Outcome::refuse(kNotForSale);
        if (priceType == kPayGold && row->priceGold > 0)
            gold = priceGold;
        else if (priceType == kPayCash && row->priceCash > 0)
            cash = priceCash;
        else
            return Outcome::refuse(kWrongPriceType);
    } else if (row->priceEachType == kPricedInBoth) {
        if (row->priceGold <= 0 && row->priceCash <= 0) return Outcome::refuse(kNotForSale);
        if (priceType != kPayBoth) return Outcome::refuse(kWrongPriceType);
        gold = priceGold;
        cash = priceCash;
    } else {
        return Outcome::refuse(kNotForSale);
    }
    // Never free, and a table whose steps went negative must not pay the member for buying.
    if (gold < 0 || cash < 0 || (gold == 0 && cash == 0)) return Outcome::refuse(kNotForSale);

    if (Outcome paid = pay(c.member, gold, cash); paid.resultCode != 1) return paid;
    if (!rules::grantItem(c, equipID, 1)) return Outcome::refuse(text::kStorageFailed);
    rules::advanceQuest(c, kQuestEquipment, kQuestItemsBought, 1);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = true;
    return Outcome::ok();
}

// The gems one level-up from `level` costs, as the game shows it before asking: a gem item costs 1.5 times
// its current gem price; a gold item (no gem price) 1.5 times its current gold price turned into gems at the
// configured rate, the division made in single precision as the game makes it. Negative when there is no
// rate to divide by; the result may exceed any balance and is compared, not stored, until it is paid.
double upgradeCashPrice(const Context& c, const EquipRow& row, int32_t level) {
    double x;
    if (row.priceCash < 1) {
        const int32_t goldPerGem = c.tables.configInt(kGoldPerGemRow, 0);
        if (goldPerGem <= 0) return -1;
        x = static_cast<float>(rules::priceGoldOfLevel(row, level)) / static_cast<float>(goldPerGem);
    } else {
        x = static_cast<double>(rules::priceCashOfLevel(row, level));
    }
    return std::trunc(x * 1.5);
}

Outcome upgrade(Context& c) {
    const int32_t equipID = c.in.int32("equipID");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    const int32_t level = rules::ownedLevel(c, equipID);
    if (level < 1) return Outcome::refuse(kNotOwned);
    const EquipRow* row = c.tables.equip(equipID);
    if (!row) return Outcome::refuse(kUnknownItem);
    if (level == std::numeric_limits<int32_t>::max()) return Outcome::refuse(kLevelAtMost);

    const double price = upgradeCashPrice(c, *row, level);
    // No rate, or a price that rounds to nothing: a level-up is never free.
    if (price < 1) return Outcome::refuse(kNoUpgradePrice);
    if (price > c.member.cash) return Outcome::refuse(text::kNotEnoughCash);

    if (Outcome paid = pay(c.member, 0, static_cast<int64_t>(price)); paid.resultCode != 1) return paid;
    if (!c.putEquip(MemberEquip{equipID, level + 1})) return Outcome::refuse(text::kStorageFailed);
    rules::advanceQuest(c, kQuestEquipment, kQuestItemLevelUps, 1);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = true;
    return Outcome::ok();
}

} // namespace

void registerEquipmentOperations(ApiService& service) {
    service.addMemberOperation("protocolMemberDataEquipU", equip);
    service.addMemberOperation("protocolMemberDataUnEquipU", unequip);
    service.addMemberOperation("protocolMemberDataEquipBuyU", buy);
    service.addMemberOperation("protocolMemberDataEquipUpgradeU", upgrade);
}

} // namespace server
