// Wearing, taking off, buying and levelling up equipment.
#include "ServerTest.h"

#include <rapidjson/writer.h>

#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

// These texts are compared whole with the message in an answer. Every refusal here has code 0, so
// the text alone tells which rule refused; a change of wording in the server's answers has to be
// made here as well.
constexpr const char* kNotOwned = "보유하지 않은 아이템입니다.";
constexpr const char* kUnknownItem = "존재하지 않는 아이템입니다.";
constexpr const char* kUnknownColour = "존재하지 않는 색상입니다.";
constexpr const char* kUnknownSlot = "장착할 수 없는 부위입니다.";
constexpr const char* kWrongSlot = "이 부위에 장착할 수 없는 아이템입니다.";
constexpr const char* kFaceStays = "얼굴은 장착 해제할 수 없습니다.";
constexpr const char* kNotForSale = "판매하지 않는 아이템입니다.";
constexpr const char* kWrongPriceType = "이 아이템은 선택한 방법으로 구매할 수 없습니다.";
constexpr const char* kNoUpgradePrice = "지금은 레벨업을 할 수 없습니다.";
constexpr const char* kLevelAtMost = "더 이상 레벨을 올릴 수 없습니다.";
constexpr const char* kNotEnoughGold = "골드가 부족합니다.";
constexpr const char* kNotEnoughCash = "보석이 부족합니다.";

// Items of the real table with the prices the cases rely on (checked in PricesOfTheItemsUsedHere).
constexpr int kGoldHead = 1;   // 야구 모자: 800 gold, +40 per level
constexpr int kRabbitBand = 2; // given by the tutorial
constexpr int kGoldHair = 5;   // 짧은 머리: 800 gold, +40 per level
constexpr int kOtherHair = 6;
constexpr int kHair2500 = 7;  // 뾰족 머리: 2,500 gold, +125 per level
// Only the sale flag keeps this one out of the shop: its row has the same 800 gold and +40 per
// level as kGoldHair.
constexpr int kStartHair = 9; // not for sale
constexpr int kGemHair = 11;  // 양갈래 머리: 25 gems, +2 per level
constexpr int kFace = 13;
constexpr int kBothHair = 21;    // 아프로: 12,000 gold + 30 gems, +600 / +3 per level
constexpr int kGoldenMedal = 33; // deco: 20,000 gold + 150 gems, +1,000 / +15 per level
constexpr int kShirt = 54;
constexpr int kSkinItem = 64;
// Quests counting bought items and level-ups.
constexpr int kBuyQuest = 6, kUpgradeQuest = 10;

} // namespace

// The helpers work on two sides. own(), level(), wallet(), onlyQuest() and questState() set up or
// read stored state directly, while buy(), upgrade() and wear() send a request as a client would.
// A case prepares the state, sends one request, then checks both the answer and what is stored, so
// an answer that disagrees with the store is noticed.
class Equipment : public ServerTest {
protected:
    // Restarts the server on a copy of the real tables changed by `edit` (rows by id). Call before creating
    // members: the table decides prices, not the database.
    using RowEdit = std::function<void(rapidjson::Value& row, rapidjson::Document::AllocatorType&)>;
    // An id in either map must exist in its table, or edit() reports a failure; an empty map keeps
    // that table's rows as they are. The return type has to be void because ASSERT_TRUE returns
    // from the function on failure, which ends this helper but not the test that called it.
    void useTables(const std::map<int, RowEdit>& equipRows, const std::map<int, RowEdit>& configRows = {}) {
        // A server stopped before its thread is listening never stops; one answer shows it is listening.
        postRaw("{\"requestProtocol\":\"protocolTermsR\",\"apiVersion\":\"0.0.1\"}");
        // The tables are replaced only between closeServer() and openServer(), so no request is
        // handled while they are half loaded.
        closeServer();
        const auto copy = folder / "tables";
        // The edits go to a copy because the source folder is also read by the other cases. The
        // options do not allow overwriting, so a second call with the same folder would throw on
        // the files already there.
        std::filesystem::copy(RUNNER_TABLES_DIR, copy, std::filesystem::copy_options::recursive);
        edit(copy / "equipDB.json", "equipDB", "equipID", equipRows);
        edit(copy / "configDB.json", "configDB", "configID", configRows);
        // Loading into a fresh object means no row of the earlier tables can remain beside the new
        // ones.
        tables = server::Tables{};
        std::string error;
        ASSERT_TRUE(tables.load(copy.string(), error)) << error;
        openServer();
    }
    // Parses the whole file, lets each edit change its row in place, and writes the document back
    // over the file. Rows without an edit keep their values.
    static void edit(const std::filesystem::path& file, const char* key, const char* idKey,
                     const std::map<int, RowEdit>& edits) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_FALSE(doc.HasParseError()) << file;
        size_t done = 0;
        for (auto& row : doc[key].GetArray()) {
            auto e = edits.find(row[idKey].GetInt());
            // The comma keeps both steps under the one condition: the edit is applied and counted,
            // or neither happens.
            if (e != edits.end()) e->second(row, doc.GetAllocator()), ++done;
        }
        // Five edits must have met five rows. An id the table does not have leaves the count at
        // four and fails here, before the file is rewritten, instead of letting a case run on
        // prices it did not set.
        ASSERT_EQ(done, edits.size()) << file;
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // tables are loaded from the same file soon afterwards.
        std::ofstream(file, std::ios::trunc) << out.GetString();
    }
    // Sets all five price fields, so nothing of the real row's price shows through. The numbers
    // are captured by value because the returned function runs after this call has ended. With
    // eachType 0 the item sells for one currency, with 1 for gold and gems together.
    static RowEdit prices(int gold, int cash, int goldStep, int cashStep, int eachType = 0) {
        return [=](rapidjson::Value& row, rapidjson::Document::AllocatorType&) {
            row["priceGold"].SetInt(gold);
            row["priceCash"].SetInt(cash);
            row["addPriceGoldPerLevel"].SetInt(goldStep);
            row["addPriceCashPerLevel"].SetInt(cashStep);
            row["priceEachType"].SetInt(eachType);
        };
    }
    static RowEdit configInt(int value) {
        return [=](rapidjson::Value& row, rapidjson::Document::AllocatorType&) { row["configInt"].SetInt(value); };
    }

    // Gives the item without payment, shop rules or quest counting. For an item already owned it
    // replaces the level, as UpgradeWithTheRealTables does when it takes the gem hair from 2 to
    // INT_MAX.
    void own(int64_t uid, int equipID, int level) {
        store->begin();
        ASSERT_TRUE(store->putEquip(uid, server::MemberEquip{equipID, level}));
        ASSERT_TRUE(store->commit());
    }
    // The member's owned level of an item, 0 when not owned.
    int level(int64_t uid, int equipID) {
        // The list is held by value, so the transaction can end before the search, and neither
        // return below leaves it open.
        store->begin();
        const auto owned = store->listEquip(uid);
        store->commit();
        for (const auto& e : owned)
            if (e.equipID == equipID) return e.level;
        return 0;
    }
    // Sets both balances outright instead of adding to them, so a case knows the exact amounts
    // before its request.
    void wallet(int64_t uid, int64_t gold, int32_t cash) {
        editMember(uid, [&](server::Member& m) {
            m.gold = gold;
            m.cash = cash;
        });
    }
    // Puts a quest in progress (with the member's other quests done), so it is the one counted.
    void onlyQuest(int64_t uid, int questID) {
        // The order matters: the loop marks every quest the member has as done (3), the chosen one
        // included if it is listed, and the write after the loop then puts that one back to state
        // 1 with nothing counted.
        store->begin();
        for (auto q : store->listQuests(uid)) {
            q.state = 3;
            ASSERT_TRUE(store->putQuest(uid, q));
        }
        ASSERT_TRUE(store->putQuest(uid, server::MemberQuest{questID, 0, 1}));
        ASSERT_TRUE(store->commit());
    }
    // Returns 1 for a quest in progress, 2 once its goal is reached, 3 when it is done, and -1
    // when the member has no such quest.
    int questState(int64_t uid, int questID) {
        store->begin();
        const auto quests = store->listQuests(uid);
        store->commit();
        for (const auto& q : quests)
            if (q.questID == questID) return q.state;
        return -1;
    }

    // The price type is 0 for gold, 1 for gems and -1 for both together. Buying an item already
    // owned raises its level by one.
    rapidjson::Document buy(int64_t uid, int equipID, int priceType) {
        return call("protocolMemberDataEquipBuyU", uid,
                    "\"equipID\":" + std::to_string(equipID) + ",\"priceType\":" + std::to_string(priceType));
    }
    rapidjson::Document upgrade(int64_t uid, int equipID) {
        return call("protocolMemberDataEquipUpgradeU", uid, "\"equipID\":" + std::to_string(equipID));
    }
    // For types 1 to 3 a negative id picks a plain colour instead of an item, so -5 is a colour
    // and 54 a shirt.
    rapidjson::Document wear(int64_t uid, int type, int equipID) {
        return call("protocolMemberDataEquipU", uid,
                    "\"equipType\":" + std::to_string(type) + ",\"equipID\":" + std::to_string(equipID));
    }
    // The array follows the numbering of equip types, so its order must not change. The type has
    // to be 1 to 7, as anything else would index outside the array; the cases call this only for
    // accepted types or in a loop over 1 to 7.
    static int32_t slot(const server::Member& m, int type) {
        const int32_t slots[] = {m.skinID, m.shirtsID, m.pantsID, m.hairID, m.faceID, m.headID, m.decoID};
        return slots[type - 1];
    }
};

// Needs no server, only the tables. The other cases write their expected prices as plain numbers,
// so when the table data changes, this failure shows the cause behind theirs.
TEST(EquipmentTable, PricesOfTheItemsUsedHere) {
    server::Tables tables;
    std::string error;
    ASSERT_TRUE(tables.load(RUNNER_TABLES_DIR, error)) << error;
    struct Case {
        int id, type, gold, cash, goldStep, cashStep, eachType, shop;
    } cases[] = {
        {kGoldHead, 6, 800, 0, 40, 0, 0, 1},
        {kGoldHair, 4, 800, 0, 40, 0, 0, 1},
        {kHair2500, 4, 2500, 0, 125, 0, 0, 1},
        {kStartHair, 4, 800, 0, 40, 0, 0, 0},
        {kGemHair, 4, 0, 25, 0, 2, 0, 1},
        {kBothHair, 4, 12000, 30, 600, 3, 1, 1},
        {kGoldenMedal, 7, 20000, 150, 1000, 15, 1, 1},
    };
    for (const Case& c : cases) {
        const server::EquipRow* row = tables.equip(c.id);
        // Has to stop the test on a missing row, since the lines below read through the pointer.
        ASSERT_TRUE(row) << c.id;
        EXPECT_EQ(row->equipType, c.type) << c.id;
        EXPECT_EQ(row->priceGold, c.gold) << c.id;
        EXPECT_EQ(row->priceCash, c.cash) << c.id;
        EXPECT_EQ(row->addPriceGoldPerLevel, c.goldStep) << c.id;
        EXPECT_EQ(row->addPriceCashPerLevel, c.cashStep) << c.id;
        EXPECT_EQ(row->priceEachType, c.eachType) << c.id;
        EXPECT_EQ(row->isShopAllow, c.shop) << c.id;
    }
    // Config row 3 is the gold per gem that level-up prices are divided by: 840 gold ÷ 200 is 4.2
    // gems before the factor of 1.5.
    EXPECT_EQ(tables.configInt(3, 0), 200);
    // Type and subtype are checked as one number: type 3 with subtype 1 gives 31, and type 3 with
    // subtype 2 gives 32.
    EXPECT_EQ(tables.quest(kBuyQuest)->questType * 10 + tables.quest(kBuyQuest)->questSubType, 31);
    EXPECT_EQ(tables.quest(kUpgradeQuest)->questType * 10 + tables.quest(kUpgradeQuest)->questSubType, 32);
}

// Each price with exactly enough (bought, balances to what is left) and one short (refused, nothing moves).
TEST_F(Equipment, BuyingNewAndOwnedItemsCostsThePriceOfTheOwnedLevel) {
    // The price is the base plus the step times the level owned, so a new item (level 0) costs
    // just the base. The level factor multiplies the gold step only: the medal at level 101 costs
    // 20,000 + 4 × 1,000 × 101 = 424,000 gold, but 150 + 15 × 101 = 1,665 gems. At level 2001 the
    // gold factor is 32.
    struct Case {
        int id, priceType, ownedBefore;
        int64_t gold;
        int32_t cash;
    } cases[] = {
        {kGoldHead, 0, 0, 800, 0},
        {kGemHair, 1, 0, 0, 25},
        {kBothHair, -1, 0, 12000, 30},
        {kHair2500, 0, 3, 2500 + 125 * 3, 0},       // level 3 → 4
        {kGemHair, 1, 5, 0, 25 + 2 * 5},            // gems step per level
        {kGoldHair, 0, 100, 800 + 1 * 40 * 100, 0}, // the gold factor is 1 up to level 100
        {kGoldHair, 0, 101, 800 + 4 * 40 * 101, 0}, // and 4 from 101
        {kGoldenMedal, -1, 101, 20000 + 4 * 1000 * 101, 150 + 15 * 101},
        {kGoldenMedal, -1, 2001, 20000 + 32LL * 1000 * 2001, 150 + 15 * 2001},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.id << " at level " << c.ownedBefore);
        // A new member for each case, because some items appear at several levels and an earlier
        // purchase would change the price of the next.
        const int64_t uid = registeredMember("device-" + std::to_string(n), "러너" + std::to_string(n));
        ++n;
        if (c.ownedBefore > 0) own(uid, c.id, c.ownedBefore);
        // One short in each currency the price uses.
        for (int shortIn = 0; shortIn < 2; ++shortIn) {
            // A currency the price does not use is skipped; being one short of 0 would mean a
            // balance of -1.
            if ((shortIn == 0 ? c.gold : c.cash) == 0) continue;
            // Only one currency is short while the other is exactly enough, so the message must
            // name the right one. For the afro this tries 11,999 gold with 30 gems, then 12,000
            // gold with 29.
            wallet(uid, c.gold - (shortIn == 0), c.cash - (shortIn == 1));
            auto refused = buy(uid, c.id, c.priceType);
            EXPECT_EQ(code(refused), 0);
            EXPECT_EQ(message(refused), shortIn == 0 ? kNotEnoughGold : kNotEnoughCash);
            EXPECT_EQ(level(uid, c.id), c.ownedBefore);
            EXPECT_EQ(memberRow(uid).gold, c.gold - (shortIn == 0));
        }
        // Exactly enough, with 7 of each left over to show the other currency is untouched.
        wallet(uid, c.gold + 7, c.cash + 7);
        auto doc = buy(uid, c.id, c.priceType);
        ASSERT_EQ(code(doc), 1) << message(doc);
        EXPECT_EQ(doc["memberData"]["gold"].GetInt64(), 7);
        EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 7);
        // Stays 0 if the answer leaves the item out, which fails the check below because the
        // expected level is at least 1.
        int sent = 0;
        for (const auto& e : doc["listMemberEquip"].GetArray())
            if (e["equipID"].GetInt() == c.id) sent = e["level"].GetInt();
        EXPECT_EQ(sent, c.ownedBefore + 1);
        EXPECT_EQ(level(uid, c.id), c.ownedBefore + 1);
    }
}

TEST_F(Equipment, BuyingRefusesWhatIsNotOfferedThatWay) {
    struct Case {
        int id, priceType;
        const char* message;
    } cases[] = {
        {kGoldHead, 1, kWrongPriceType}, // a gold item has no gem price
        {kGoldHead, -1, kWrongPriceType},
        {kGemHair, 0, kWrongPriceType},  // a gem item has no gold price
        {kBothHair, 0, kWrongPriceType}, // gold and gems together only
        {kBothHair, 1, kWrongPriceType},
        {kGoldHead, 2, kWrongPriceType},
        {kStartHair, 0, kNotForSale}, // the new runners' looks
        {kSkinItem, 0, kNotForSale},
        {9999, 0, kUnknownItem},
        {-3, 0, kUnknownItem},
        {0, 0, kUnknownItem},
    };
    const int64_t uid = registeredMember("device-a", "부자");
    // More than any price tried here, so no refusal can come from a lack of money.
    wallet(uid, 1'000'000'000, 100000);
    for (const Case& c : cases) {
        auto doc = buy(uid, c.id, c.priceType);
        EXPECT_EQ(code(doc), 0) << c.id << "/" << c.priceType;
        EXPECT_EQ(message(doc), c.message) << c.id << "/" << c.priceType;
        EXPECT_EQ(level(uid, c.id), 0) << c.id;
    }
    // Compared once after all the cases: a charge made by any of them would still show.
    EXPECT_EQ(memberRow(uid).gold, 1'000'000'000);
    EXPECT_EQ(memberRow(uid).cash, 100000);
    // A key of the wrong type is a malformed request, not a purchase.
    auto mistyped = call("protocolMemberDataEquipBuyU", uid, "\"equipID\":\"1\",\"priceType\":0");
    EXPECT_EQ(message(mistyped), "잘못된 요청입니다.");
    // The price type is left out here. Both malformed requests name item 1, so one look at
    // kGoldHead's level covers them.
    EXPECT_EQ(code(call("protocolMemberDataEquipBuyU", uid, "\"equipID\":1")), 0);
    EXPECT_EQ(level(uid, kGoldHead), 0);
}

TEST_F(Equipment, AOneCurrencyItemWithBothPricesSellsForEither) {
    // The item dialog shows both buttons when a one-currency item has both prices.
    useTables({{kGoldHead, prices(800, 5, 40, 1)},
               {kGoldHair, prices(800, 5, 40, 1, 2)},
               {kOtherHair, prices(0, 0, 0, 0)},
               {kFace, prices(0, 0, 0, 0, 1)}});
    const int64_t uid = registeredMember("device-a", "둘다");
    wallet(uid, 800, 5);
    ASSERT_EQ(code(buy(uid, kGoldHead, 1)), 1);
    EXPECT_EQ(memberRow(uid).cash, 0);
    EXPECT_EQ(memberRow(uid).gold, 800);
    // The level bought with gems counts for the gold price too: 800 + 40 × 1 = 840.
    wallet(uid, 840, 0);
    ASSERT_EQ(code(buy(uid, kGoldHead, 0)), 1);
    EXPECT_EQ(memberRow(uid).gold, 0);
    EXPECT_EQ(level(uid, kGoldHead), 2);
    // A price type the game does not know, and items without any price: never sold, never free.
    wallet(uid, 100000, 1000);
    // Each item fails for its own reason: the gold hair has price type 2, the other hair has no
    // price as a one-currency item, and the face has none as an item sold for both.
    for (int id : {kGoldHair, kOtherHair, kFace})
        for (int priceType : {0, 1, -1}) {
            auto doc = buy(uid, id, priceType);
            EXPECT_EQ(code(doc), 0) << id;
            EXPECT_EQ(message(doc), kNotForSale) << id;
            EXPECT_EQ(level(uid, id), 0) << id;
        }
}

TEST_F(Equipment, UpgradePriceIsTheGamesGemPrice) {
    // Gold per gem 100; the items' prices set for the cases.
    useTables({{kGemHair, prices(0, 10, 0, 2)},
               {kGoldHair, prices(1000, 0, 100, 0)},
               {kOtherHair, prices(1677721700, 0, 0, 0)},
               {kHair2500, prices(150, 0, 0, 0)},
               {kGoldHead, prices(50, 0, 0, 0)}},
              {{3, configInt(100)}});
    // A gem price is taken as it is, a gold price is divided by the gold per gem; the result is
    // multiplied by 1.5 and its fraction dropped. Gold hair at level 150 costs (1,000 + 4 × 150 ×
    // 100) ÷ 100 = 610, and 610 × 1.5 = 915 gems. The level is the one owned before the level-up.
    struct Case {
        int id, level;
        int32_t price;
    } cases[] = {
        {kGemHair, 4, 27}, // trunc(1.5 × (10 + 4 × 2))
        {kGemHair, 1, 18},
        {kGoldHair, 150, 915}, // (1,000 + 4 × 150 × 100) ÷ 100 = 610
        {kGoldHair, 100, 165}, // factor 1 at level 100: 11,000 ÷ 100 × 1.5
        {kGoldHair, 101, 621}, // factor 4 at 101: 41,400 ÷ 100 × 1.5
        {kHair2500, 1, 2},     // 150 ÷ 100 × 1.5 = 2.25
        // The division is single precision: 1,677,721,700 ÷ 100 is 16,777,218 in a float, not 16,777,217.
        {kOtherHair, 1, 25165827},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.id << " at level " << c.level);
        const int64_t uid = registeredMember("device-" + std::to_string(n), "러너" + std::to_string(n));
        ++n;
        own(uid, c.id, c.level);
        // One gem short, with gold in hand: the gold must not be taken in place of the missing
        // gem.
        wallet(uid, 5000, c.price - 1);
        auto refused = upgrade(uid, c.id);
        EXPECT_EQ(code(refused), 0);
        EXPECT_EQ(message(refused), kNotEnoughCash);
        EXPECT_EQ(level(uid, c.id), c.level);

        wallet(uid, 5000, c.price);
        auto doc = upgrade(uid, c.id);
        ASSERT_EQ(code(doc), 1) << message(doc);
        EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 0);
        EXPECT_EQ(doc["memberData"]["gold"].GetInt64(), 5000); // always gems
        EXPECT_TRUE(doc["listMemberEquip"].IsArray());
        EXPECT_EQ(level(uid, c.id), c.level + 1);
    }
    // 50 ÷ 100 × 1.5 rounds to no gems at all: a level-up is never free.
    const int64_t uid = registeredMember("device-free", "공짜");
    // The price comes to 0.75, which is cut to 0. The refusal must name the missing price, not
    // missing gems.
    own(uid, kGoldHead, 1);
    auto free = upgrade(uid, kGoldHead);
    EXPECT_EQ(code(free), 0);
    EXPECT_EQ(message(free), kNoUpgradePrice);
    EXPECT_EQ(level(uid, kGoldHead), 1);
}

TEST_F(Equipment, UpgradeWithTheRealTables) {
    // 200 gold per gem: 840 ÷ 200 × 1.5 = 6.3 → 6; gems (25 + 2) × 1.5 = 40.5 → 40; an item priced in
    // both goes by its gems: (30 + 3) × 1.5 = 49.5 → 49.
    const int64_t uid = registeredMember("device-a", "달림이");
    own(uid, kGoldHair, 1);
    own(uid, kGemHair, 1);
    own(uid, kBothHair, 1);
    // Exactly the sum of the three prices, 95 gems. The balance is checked after each level-up
    // (89, 49, 0), so a wrong price shows at its own item.
    wallet(uid, 100000, 6 + 40 + 49);
    ASSERT_EQ(code(upgrade(uid, kGoldHair)), 1);
    EXPECT_EQ(memberRow(uid).cash, 40 + 49);
    ASSERT_EQ(code(upgrade(uid, kGemHair)), 1);
    EXPECT_EQ(memberRow(uid).cash, 49);
    ASSERT_EQ(code(upgrade(uid, kBothHair)), 1);
    EXPECT_EQ(memberRow(uid).cash, 0);
    EXPECT_EQ(memberRow(uid).gold, 100000);
    for (int id : {kGoldHair, kGemHair, kBothHair}) EXPECT_EQ(level(uid, id), 2) << id;
    // Only owned items; the highest level cannot go one higher.
    wallet(uid, 0, 100000);
    auto notOwned = upgrade(uid, kGoldHead);
    EXPECT_EQ(message(notOwned), kNotOwned);
    // An id that is in no table is answered as not owned here, while buying and wearing answer
    // that the item does not exist.
    EXPECT_EQ(message(upgrade(uid, 9999)), kNotOwned);
    // One level more would overflow an int. The answer has to name the level limit even though the
    // gem price at this level, about 6.4 billion, is also far beyond the wallet.
    own(uid, kGemHair, INT_MAX);
    EXPECT_EQ(message(upgrade(uid, kGemHair)), kLevelAtMost);
    EXPECT_EQ(level(uid, kGemHair), INT_MAX);
    EXPECT_EQ(memberRow(uid).cash, 100000);
}

TEST_F(Equipment, WithoutAGoldRateGoldItemsCannotBeLevelledUp) {
    // The rate is the divisor of every gold price, so at 0 there is no price to work out. The
    // items themselves are left as they are.
    useTables({}, {{3, configInt(0)}});
    const int64_t uid = registeredMember("device-a", "달림이");
    own(uid, kGoldHair, 1);
    own(uid, kGemHair, 1);
    wallet(uid, 100000, 1000);
    auto doc = upgrade(uid, kGoldHair);
    EXPECT_EQ(code(doc), 0);
    EXPECT_EQ(message(doc), kNoUpgradePrice);
    EXPECT_EQ(level(uid, kGoldHair), 1);
    // Gem items do not need the rate.
    EXPECT_EQ(code(upgrade(uid, kGemHair)), 1);
    // The gem hair at level 1 costs (25 + 2) × 1.5 = 40.5, cut to 40.
    EXPECT_EQ(memberRow(uid).cash, 1000 - 40);
}

TEST_F(Equipment, BuyingAndLevellingUpCountTowardTheirQuests) {
    const int64_t uid = registeredMember("device-a", "퀘스트");
    wallet(uid, 100000, 1000);
    // The quest in progress counts something else: no quest list in the answer.
    auto other = buy(uid, kGoldHead, 0);
    ASSERT_EQ(code(other), 1);
    EXPECT_FALSE(other.HasMember("listMemberQuest"));

    onlyQuest(uid, kBuyQuest);
    auto bought = buy(uid, kGoldHair, 0);
    ASSERT_EQ(code(bought), 1);
    ASSERT_TRUE(bought.HasMember("listMemberQuest"));
    EXPECT_EQ(questState(uid, kBuyQuest), 2); // one item bought is the goal
    // Reaching the goal moves the quest only to state 2; it is not reported as completed by the
    // purchase itself.
    EXPECT_FALSE(bought.HasMember("completedQuestID"));
    // A refused purchase counts nothing.
    onlyQuest(uid, kBuyQuest);
    EXPECT_EQ(code(buy(uid, kStartHair, 0)), 0);
    EXPECT_EQ(questState(uid, kBuyQuest), 1);

    // Also marks the buying quest as done, so the level-up has a single quest to count toward. The
    // gold hair is owned from the purchase above.
    onlyQuest(uid, kUpgradeQuest);
    EXPECT_EQ(code(upgrade(uid, kGoldHair)), 1);
    EXPECT_EQ(questState(uid, kUpgradeQuest), 2);
}

TEST_F(Equipment, WearingTakesColoursAndOwnedItemsOfTheSlot) {
    const int64_t uid = registeredMember("device-a", "멋쟁이");
    // The tutorial gave hair 12, face 14 and the rabbit headband; these are bought in the test's setup.
    for (int id : {kGoldHair, kFace, kShirt, kSkinItem}) own(uid, id, 1);
    // The refusals are chosen so that one rule at a time decides. The wrong-slot cases use items
    // the member owns, and the not-owned ones ask for a slot the item fits. Colours reach down to
    // -12, with -13 refused, and only types 1 to 3 take them: -1 for hair is an unknown item. A
    // bad slot is named before the id is looked at, as with type 0 and id -1.
    struct Case {
        int type, id;
        const char* refusal; // null: worn
    } cases[] = {
        {1, -12, nullptr},
        {2, -5, nullptr},
        {3, -1, nullptr},
        {1, kSkinItem, nullptr},
        {2, kShirt, nullptr},
        {4, kGoldHair, nullptr},
        {5, kFace, nullptr},
        {6, kRabbitBand, nullptr},
        {3, -13, kUnknownColour},
        {1, 0, kUnknownItem},
        {2, 9999, kUnknownItem},
        {4, -1, kUnknownItem},
        {5, -2, kUnknownItem},
        {7, 0, kUnknownItem},
        {4, kOtherHair, kNotOwned},
        {3, 59, kNotOwned},
        {7, kGoldenMedal, kNotOwned},
        {4, kFace, kWrongSlot},
        {6, kGoldHair, kWrongSlot},
        {3, kShirt, kWrongSlot},
        {0, -1, kUnknownSlot},
        {8, kGoldHair, kUnknownSlot},
        {-1, -1, kUnknownSlot},
    };
    for (const Case& c : cases) {
        // Read anew for each case, because the accepted ones before it have changed what is worn.
        const server::Member before = memberRow(uid);
        auto doc = wear(uid, c.type, c.id);
        if (!c.refusal) {
            ASSERT_EQ(code(doc), 1) << c.type << "/" << c.id << ": " << message(doc);
            EXPECT_EQ(slot(memberRow(uid), c.type), c.id) << c.type;
            // Must stay in the same order as the array in slot(), since both are indexed by type -
            // 1.
            const char* keys[] = {"skinID", "shirtsID", "pantsID", "hairID", "faceID", "headID", "decoID"};
            EXPECT_EQ(doc["memberData"][keys[c.type - 1]].GetInt(), c.id);
            EXPECT_TRUE(doc["listMemberEquip"].IsArray());
        } else {
            EXPECT_EQ(code(doc), 0) << c.type << "/" << c.id;
            EXPECT_EQ(message(doc), c.refusal) << c.type << "/" << c.id;
            const server::Member after = memberRow(uid);
            // Looks at all seven slots, not just the one asked for: a face item sent for the hair
            // slot must not end up on the face either.
            for (int type = 1; type <= 7; ++type) EXPECT_EQ(slot(after, type), slot(before, type)) << type;
        }
    }
}

TEST_F(Equipment, TakingOffEmptiesOrRecoloursButTheFaceStays) {
    const int64_t uid = registeredMember("device-a", "벗기");
    for (int id : {kShirt, kGoldenMedal}) own(uid, id, 1);
    // Puts the items on in the store directly, so this case does not depend on the wearing
    // request.
    editMember(uid, [](server::Member& m) {
        m.skinID = -7;
        m.shirtsID = kShirt;
        m.pantsID = -4;
        m.headID = kRabbitBand;
        m.decoID = kGoldenMedal;
    });
    // The same -1 has two meanings: the first colour for types 1 to 3, an empty slot for 4, 6 and
    // 7. The cases run in order on one member, so the second 7 meets a slot the first has already
    // emptied. Face 14 is the one the tutorial gave.
    struct Case {
        int type;
        const char* refusal;
        int32_t after;
    } cases[] = {
        {1, nullptr, -1},    {2, nullptr, -1},     {3, nullptr, -1}, // back to the first colour
        {4, nullptr, -1},    {6, nullptr, -1},     {7, nullptr, -1}, // empty
        {7, nullptr, -1},                                            // nothing worn: nothing to do
        {5, kFaceStays, 14}, {0, kUnknownSlot, 0}, {8, kUnknownSlot, 0},
    };
    for (const Case& c : cases) {
        auto doc = call("protocolMemberDataUnEquipU", uid, "\"equipType\":" + std::to_string(c.type));
        if (!c.refusal) {
            ASSERT_EQ(code(doc), 1) << c.type << ": " << message(doc);
            EXPECT_EQ(slot(memberRow(uid), c.type), c.after) << c.type;
        } else {
            EXPECT_EQ(code(doc), 0) << c.type;
            EXPECT_EQ(message(doc), c.refusal) << c.type;
            // Types 0 and 8 belong to no slot, so there is no stored value to compare for them.
            if (c.type == 5) {
                EXPECT_EQ(memberRow(uid).faceID, c.after);
            }
        }
    }
    // Taking things off keeps them owned.
    EXPECT_EQ(level(uid, kShirt), 1);
    EXPECT_EQ(level(uid, kGoldenMedal), 1);
}

TEST_F(Equipment, AnotherMembersItemsAreNotYours) {
    const int64_t alice = registeredMember("device-alice", "앨리스");
    const int64_t bob = registeredMember("device-bob", "밥");
    wallet(alice, 100000, 1000);
    wallet(bob, 100000, 1000);
    // Alice really owns the item and has money left, so the requests sent below under her number
    // would be valid from her own device; only the device makes them fail.
    ASSERT_EQ(code(buy(alice, kGoldHair, 0)), 1);

    EXPECT_EQ(message(wear(bob, 4, kGoldHair)), kNotOwned);
    EXPECT_EQ(message(upgrade(bob, kGoldHair)), kNotOwned);
    // Bob's device acting under Alice's number.
    auto forged = call("protocolMemberDataEquipBuyU", alice, "\"equipID\":5,\"priceType\":0", "device-bob");
    EXPECT_EQ(code(forged), 0);
    // The refusal must not hand Alice's data to the other device.
    EXPECT_FALSE(forged.HasMember("memberData"));
    EXPECT_EQ(code(call("protocolMemberDataEquipUpgradeU", alice, "\"equipID\":5", "device-bob")), 0);
    EXPECT_EQ(code(call("protocolMemberDataEquipU", alice, "\"equipType\":4,\"equipID\":5", "device-bob")), 0);
    EXPECT_EQ(level(alice, kGoldHair), 1);
    // One purchase at the base price. Had the forged one gone through, another 840 gold would be
    // gone and the level would be 2.
    EXPECT_EQ(memberRow(alice).gold, 100000 - 800);
    EXPECT_EQ(memberRow(alice).cash, 1000);
    EXPECT_NE(memberRow(alice).hairID, kGoldHair);
    EXPECT_EQ(level(bob, kGoldHair), 0);
    // Bob's own purchase is his own copy at level 1.
    ASSERT_EQ(code(buy(bob, kGoldHair, 0)), 1);
    EXPECT_EQ(level(bob, kGoldHair), 1);
    EXPECT_EQ(level(alice, kGoldHair), 1);
}
