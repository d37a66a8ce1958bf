#include "Boxes.h"
#include "Rules.h"

#include <vector>

namespace server {

namespace {

// What each box may hold: uniform draws in each range, and an item of the grades given at the chance given.
// Ten gold medals are worth more than ten bronze ones; the advertisement box, free every few hours, holds
// the least.
struct BoxKind {
    int32_t type;
    int32_t goldLow, goldHigh, cashLow, cashHigh, ticketsLow, ticketsHigh;
    int32_t itemPercent, gradeLow, gradeHigh;
};
constexpr BoxKind kBoxes[] = {
    {BOX_GOLD_MEDAL, 3000, 6000, 10, 20, 3, 6, 30, 3, 4}, {BOX_SILVER_MEDAL, 1500, 3000, 5, 10, 2, 4, 20, 2, 3},
    {BOX_BRONZE_MEDAL, 500, 1500, 2, 5, 1, 2, 10, 1, 2},  {BOX_ADVERTISEMENT, 200, 600, 0, 2, 0, 1, 5, 1, 2},
    {BOX_RANDOM, 300, 1000, 1, 3, 0, 2, 10, 1, 2},
};

constexpr const char* kUnknownBox = "존재하지 않는 상자입니다.";

struct BoxContents {
    int32_t gold = 0, cash = 0, tickets = 0;
    int32_t equipID = -1; // -1: no item
};

// An item of the shop's catalogue within the grades, or -1 when the table has none.
int32_t drawItem(const Tables& tables, int32_t gradeLow, int32_t gradeHigh) {
    std::vector<int32_t> pool;
    for (const EquipRow& row : tables.equipment())
        if (row.isShopAllow == 1 && row.equipGrade >= gradeLow && row.equipGrade <= gradeHigh)
            pool.push_back(row.equipID);
    if (pool.empty()) return -1;
    return pool[static_cast<size_t>(rules::randomInt(0, static_cast<int32_t>(pool.size()) - 1))];
}

} // namespace

Outcome openBox(Context& c, int32_t boxType) {
    const BoxKind* kind = nullptr;
    for (const BoxKind& k : kBoxes)
        if (k.type == boxType) kind = &k;
    if (!kind) return Outcome::refuse(kUnknownBox);

    BoxContents box;
    box.gold = rules::randomInt(kind->goldLow, kind->goldHigh);
    box.cash = rules::randomInt(kind->cashLow, kind->cashHigh);
    box.tickets = rules::randomInt(kind->ticketsLow, kind->ticketsHigh);
    if (rules::randomInt(0, 99) < kind->itemPercent) box.equipID = drawItem(c.tables, kind->gradeLow, kind->gradeHigh);

    Member& m = c.member;
    if (!rules::addGold(m, box.gold)) return Outcome::refuse(text::kGoldFull);
    if (!rules::addCash(m, box.cash)) return Outcome::refuse(text::kCashFull);
    if (!rules::addTickets(m, box.tickets)) return Outcome::refuse(text::kTicketsFull);
    if (box.equipID >= 0 && !rules::grantItem(c, box.equipID, 1)) return Outcome::refuse(text::kStorageFailed);

    c.sendEquip = true;
    c.extras.emplace_back("cashCount", box.cash);
    c.extras.emplace_back("goldCount", box.gold);
    c.extras.emplace_back("trainingTicket", box.tickets);
    c.extras.emplace_back("equipID", box.equipID);
    return Outcome::ok();
}

} // namespace server
