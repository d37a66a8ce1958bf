// The player's records, the equipment rules computed on the device, the tables and the fresh session state.
#include "DataTest.h"

#include <algorithm>

namespace {

// Owns one reference for the test's lifetime, so nothing depends on when the autorelease pool drains.
template <class T> T* make() {
    // The object starts with a reference count of one, which belongs to the caller. The caller has
    // to release() it once a container or owner has taken its own reference, or at the end of the
    // test.
    return new T();
}

// Adds a row to the equipment map only; the list and the type and grade indexes stay untouched.
// The returned pointer is borrowed: after release() the map holds the only reference, so a test
// that empties the map must retain() the row first if it still needs it.
ObjectEquipDB* addEquip(int id, int type) {
    auto* row = make<ObjectEquipDB>();
    row->setEquipID(id);
    row->setEquipType(type);
    DataBase::getInstance()->getMapEquipDB()->insert(id, row);
    row->release();
    return row;
}

// Gives the player a copy of item `id` at `level`. A second call for the same id replaces the
// earlier copy, which lets a test change the level without clearing the map.
void own(int id, int level) {
    auto* copy = make<ObjectMemberEquip>();
    copy->setEquipID(id);
    copy->setLevel(level);
    UserData::getInstance()->getMapMemberEquip()->insert(id, copy);
    copy->release();
}

// The order of the fields matters, since plusItem() and the expected values of the cases fill them
// by position.
struct Abilities {
    float acceleration, maxSpeed, endurance, boosterDuration;
};

// Reads the four totals of base ability plus worn equipment. The getters work them out from the
// slots, the owned copies and the equipment rows, so all three must be set up before the call.
Abilities plusItem(ObjectMemberData* m) {
    return {m->getAccelerationPlusItem(), m->getMaxSpeedPlusItem(), m->getEndurancePlusItem(),
            m->getBoosterDurationPlusItem()};
}

} // namespace

using RecordsTest = DataTest;

// A number not yet received from anywhere reads -1 in the member and mail records, and a text
// reads empty. The room player and its mix of defaults are checked value by value.
TEST_F(RecordsTest, FreshRecordsHoldTheirDefaults) {
    ObjectMemberData* m = UserData::getInstance()->getObjectMemberData();
    // Naming the list type lets one loop take getters of different types. Integers need the
    // explicit cast because a braced list refuses to narrow them to double; the floating-point
    // getters widen by themselves. -1 is exact in double, so the plain comparison holds.
    for (double v : std::initializer_list<double>{double(m->getMemberUID()),
                                                  double(m->getMemberGrade()),
                                                  double(m->getCash()),
                                                  double(m->getGold()),
                                                  double(m->getGender()),
                                                  m->getAcceleration(),
                                                  m->getMaxSpeed(),
                                                  m->getEndurance(),
                                                  m->getBoosterDuration(),
                                                  double(m->getSkinID()),
                                                  double(m->getShirtsID()),
                                                  double(m->getPantsID()),
                                                  double(m->getHairID()),
                                                  double(m->getFaceID()),
                                                  double(m->getHeadID()),
                                                  double(m->getDecoID()),
                                                  double(m->getTrainingTotalTime()),
                                                  double(m->getTrainingAddTime()),
                                                  double(m->getTrainingFinishTime()),
                                                  double(m->getTrainingUpdateTime()),
                                                  m->getTrainingTouchSeconds(),
                                                  double(m->getTrainingTicketTime()),
                                                  double(m->getBoosterMax()),
                                                  double(m->getBoosterCurrent()),
                                                  double(m->getBoostBoosterStartTime()),
                                                  double(m->getBoostBoosterFinishTime()),
                                                  double(m->getAttendance()),
                                                  double(m->getAttendanceReward()),
                                                  double(m->getGoldMedalCount()),
                                                  double(m->getSilverMedalCount()),
                                                  double(m->getBronzeMedalCount()),
                                                  double(m->getReserveTime1()),
                                                  double(m->getReserveTime2()),
                                                  double(m->getReserveTime3()),
                                                  double(m->getReserveTime4()),
                                                  double(m->getReserveTime5())})
        EXPECT_EQ(v, -1.0);
    EXPECT_EQ(m->getNickName(), "");

    auto* mail = make<ObjectMemberMail>();
    for (double v : {double(mail->getMailUID()), double(mail->getRecvMemberUID()), double(mail->getSendMemberUID()),
                     double(mail->getGiftType()), double(mail->getAmount()), double(mail->getReserveInt()),
                     double(mail->getReserveLong()), double(mail->getExpiredate())})
        EXPECT_EQ(v, -1.0);
    // The joined text is empty only if all three parts are, so one check covers them.
    EXPECT_EQ(mail->getSendNickname() + mail->getMessage() + mail->getReserveString(), "");
    mail->release();

    // A room player starts at rest with the defaults the race relies on.
    auto* player = make<ObjectPlayerInfo>();
    // These defaults differ from field to field: rank and record start at -1, but distance, speed
    // and medal values at 0, and the target time at 1000. That is why they cannot share the loop
    // for -1 used above.
    EXPECT_EQ(player->getTargetTime(), 1000);
    EXPECT_EQ(player->getLineNumber(), 0);
    EXPECT_EQ(player->getRank(), -1);
    EXPECT_EQ(player->getRecord(), -1);
    EXPECT_EQ(player->getDistance(), 0);
    EXPECT_EQ(player->getRunningSpeed(), 0.0f);
    EXPECT_EQ(player->getBronzMedalCount(), 0);
    EXPECT_EQ(player->getMedalPoint(), 0);
    player->release();

    auto* row = make<ObjectEquipDB>();
    // An equipment row marks an unset texture centre with -1 in both coordinates, not with the
    // zero vector.
    EXPECT_EQ(row->getCenterOfTexture(), engine::Vec2(-1, -1));
    EXPECT_EQ(row->getPriceEachType(), -1);
    row->release();
}

// Both kinds of text setter, from a C string and from a std::string, must copy, so that a caller
// may reuse or change its buffer afterwards.
TEST_F(RecordsTest, TextSettersKeepTheirOwnCopy) {
    ObjectMemberData* m = UserData::getInstance()->getObjectMemberData();
    char name[] = "달리기왕";
    m->setNickName(name);
    // This overwrites the first byte of a multi-byte character in the caller's buffer. A setter
    // that had kept the pointer would now return broken text.
    name[0] = 'X';
    EXPECT_EQ(m->getNickName(), "달리기왕");
    // Null stands for empty text. Building a std::string from a null pointer is undefined, so the
    // setter has to keep handling this case itself.
    m->setNickName(nullptr);
    EXPECT_EQ(m->getNickName(), "");

    auto* player = make<ObjectPlayerInfo>();
    std::string text = "runner";
    player->setNickName(text);
    text += "!";
    EXPECT_EQ(player->getNickName(), "runner");
    player->release();
}

// A worn and owned item adds base + (level - 1) * step to an ability, but only where its base is
// above zero. The cases cover the slots, the ownership and the level one at a time, then two items
// together.
TEST_F(RecordsTest, AbilitiesWithWornEquipment) {
    // Item 100 raises max speed; its endurance step has no base, so it never counts. Item 200 has every base.
    ObjectEquipDB* speed = addEquip(100, 4);
    // Both 0 and -1 occur here as a missing base. The steps beside them are not zero, so an
    // acceleration or booster total that moves in any case with item 100 alone shows that a step
    // was counted without its base.
    speed->setEquipAcceleration(0.0f);
    speed->setEquipMaxSpeed(0.5f);
    speed->setEquipEndurance(0.0f);
    speed->setEquipBoosterDuration(-1.0f);
    speed->setAddAccelerationPerLevel(0.3f);
    speed->setAddMaxSpeedPerLevel(0.1f);
    speed->setAddEndurancePerLevel(0.2f);
    speed->setAddBoosterDurationPerLevel(0.4f);
    ObjectEquipDB* all = addEquip(200, 2);
    // Four different bases with one common step: a getter that read the base of another ability
    // would give a wrong total. At level 3 the item adds 1.5, 2.5, 3.5 and 4.5.
    all->setEquipAcceleration(1.0f);
    all->setEquipMaxSpeed(2.0f);
    all->setEquipEndurance(3.0f);
    all->setEquipBoosterDuration(4.0f);
    all->setAddAccelerationPerLevel(0.25f);
    all->setAddMaxSpeedPerLevel(0.25f);
    all->setAddEndurancePerLevel(0.25f);
    all->setAddBoosterDurationPerLevel(0.25f);
    // This row is never passed to own(). Its large values would stand out if wearing an item were
    // enough to count it.
    ObjectEquipDB* unowned = addEquip(300, 5);
    unowned->setEquipAcceleration(5.0f);
    unowned->setEquipMaxSpeed(5.0f);
    unowned->setEquipEndurance(5.0f);
    unowned->setEquipBoosterDuration(5.0f);

    struct Case {
        const char* name;
        // Slot values as the member record stores them: an equipment id, a negative colour code,
        // or -1 for an empty slot.
        int skin, shirts, pants, hair, face, head, deco;
        int level100, level200; // 0: not owned
        Abilities expected;
    };
    // In the first case both items are owned at level 1 but not worn, so they add nothing. At
    // level 4 item 100 gives 0.5 + 3 * 0.1 = 0.8, a max speed of 20.8. In the last case item 100
    // at level 2 gives 0.6 and item 200 at level 3 gives 2.5, so max speed comes to 23.1. Id 999
    // has no row at all, while 300 has a row but no owned copy.
    const Case cases[] = {
        {"colour codes and empty slots", -3, -12, -1, -1, -1, -1, -1, 1, 1, {10, 20, 30, 40}},
        {"level 1 adds the base", -1, -1, -1, 100, -1, -1, -1, 1, 0, {10, 20.5f, 30, 40}},
        {"level 4 adds three steps", -1, -1, -1, 100, -1, -1, -1, 4, 0, {10, 20.0f + (0.5f + 3 * 0.1f), 30, 40}},
        {"not owned adds nothing", -1, -1, -1, 100, -1, -1, -1, 0, 0, {10, 20, 30, 40}},
        {"no row, or a row not owned", -1, -1, -1, 999, 300, -1, -1, 1, 1, {10, 20, 30, 40}},
        {"two items add up", -1, 200, -1, 100, -1, -1, -1, 2, 3, {10 + 1.5f, 20 + 2.5f + 0.6f, 30 + 3.5f, 40 + 4.5f}},
    };
    // The bases are set once, before the loop, and differ from each other so that a mixed-up
    // ability is noticed.
    ObjectMemberData* m = UserData::getInstance()->getObjectMemberData();
    m->setAcceleration(10);
    m->setMaxSpeed(20);
    m->setEndurance(30);
    m->setBoosterDuration(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so copies owned in the previous case have to go first.
        UserData::getInstance()->getMapMemberEquip()->clear();
        if (c.level100) own(100, c.level100);
        if (c.level200) own(200, c.level200);
        // All seven slots are written in each round, -1 included; a slot left out would keep the
        // item of the case before.
        m->setSkinID(c.skin);
        m->setShirtsID(c.shirts);
        m->setPantsID(c.pants);
        m->setHairID(c.hair);
        m->setFaceID(c.face);
        m->setHeadID(c.head);
        m->setDecoID(c.deco);
        const Abilities got = plusItem(m);
        // Steps such as 0.1 are not exact in binary, so the totals are compared with the tolerance
        // of EXPECT_FLOAT_EQ. The stored base further down is never computed and is compared
        // exactly.
        EXPECT_FLOAT_EQ(got.acceleration, c.expected.acceleration);
        EXPECT_FLOAT_EQ(got.maxSpeed, c.expected.maxSpeed);
        EXPECT_FLOAT_EQ(got.endurance, c.expected.endurance);
        EXPECT_FLOAT_EQ(got.boosterDuration, c.expected.boosterDuration);
        EXPECT_EQ(m->getMaxSpeed(), 20.0f); // the record itself is not changed
    }
}

// The cash price is base + step * level. The gold price also multiplies the step by a factor that
// depends on the level: 1 up to level 100, then 4 from 101, 8 from 501, 16 from 1001 and 32 from
// 2001. An item not owned counts as level 0 and costs the base price.
TEST_F(RecordsTest, PricesFollowTheOwnedLevel) {
    ObjectEquipDB* row = addEquip(7, 4);
    row->setPriceGold(1000);
    row->setAddPriceGoldPerLevel(10);
    row->setPriceCash(50);
    row->setAddPriceCashPerLevel(5);
    struct Case {
        int level; // 0: not owned
        int gold, goldBefore, cash, cashBefore;
    };
    // The rows sit on both sides of the factor changes. The factor applies to the whole level, not
    // just to the part above the limit: level 100 gives 1000 + 10 * 100 = 2000, level 101 gives
    // 1000 + 4 * 10 * 101 = 5040. The price before takes the factor of the level below, so at 101
    // it is still 2000. At level 0 there is no lower level and both prices are the base.
    const Case cases[] = {
        {0, 1000, 1000, 50, 50},
        {1, 1010, 1000, 55, 50},
        {100, 2000, 1990, 550, 545},
        {101, 5040, 2000, 555, 550},
        {501, 1000 + 8 * 10 * 501, 1000 + 4 * 10 * 500, 50 + 5 * 501, 50 + 5 * 500},
        {1001, 1000 + 16 * 10 * 1001, 1000 + 8 * 10 * 1000, 50 + 5 * 1001, 50 + 5 * 1000},
        {2001, 1000 + 32 * 10 * 2001, 1000 + 16 * 10 * 2000, 50 + 5 * 2001, 50 + 5 * 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UserData::getInstance()->getMapMemberEquip()->clear();
        // Level 0 leaves the item without a copy, which is what isHaveItem() reports as not owned.
        if (c.level) own(7, c.level);
        EXPECT_EQ(row->isHaveItem(), c.level != 0);
        EXPECT_EQ(row->getPriceGoldOfLevel(), c.gold);
        EXPECT_EQ(row->getPriceGoldOfBeforeLevel(), c.goldBefore);
        EXPECT_EQ(row->getPriceCashOfLevel(), c.cash);
        EXPECT_EQ(row->getPriceCashOfBeforeLevel(), c.cashBefore);
    }
    // A hostile level wraps as 32-bit arithmetic does instead of being undefined.
    own(7, 2000000000);
    // The expected value is computed in unsigned arithmetic, where overflow is defined:
    // 640000001000 modulo 2^32 is 49873896. Signed arithmetic on the same numbers would be
    // undefined behaviour.
    EXPECT_EQ(row->getPriceGoldOfLevel(), static_cast<int>(1000u + 32u * 10u * 2000000000u));
}

// Type 4 belongs to the hair slot. Finding the id in some slot is not enough: the slot has to be
// the one of the row's type.
TEST_F(RecordsTest, AnItemIsWornOnlyInTheSlotOfItsType) {
    ObjectEquipDB* hair = addEquip(7, 4);
    ObjectEquipDB* odd = addEquip(8, 9);
    ObjectMemberData* m = UserData::getInstance()->getObjectMemberData();
    // The right id in the wrong slot does not count as worn.
    m->setHeadID(7);
    EXPECT_FALSE(hair->isEquipItem());
    m->setHairID(7);
    EXPECT_TRUE(hair->isEquipItem());
    // Type 9 has no slot, so the item is not worn even though a slot holds its id.
    m->setDecoID(8);
    EXPECT_FALSE(odd->isEquipItem());
}

TEST_F(RecordsTest, PuttingUnderAnExistingKeyReleasesTheOldRecord) {
    auto* map = UserData::getInstance()->getMapMemberEquip();
    auto* first = make<ObjectMemberEquip>();
    auto* second = make<ObjectMemberEquip>();
    map->insert(5, first);
    // One reference from make() and one from the map.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    map->insert(5, second);
    // Only the reference of make() is left, so the replaced record is neither leaked by the map
    // nor released twice.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(map->at(5), second);
    first->release();
    second->release();
}

TEST_F(RecordsTest, FreshTables) {
    DataBase* db = DataBase::getInstance();
    for (int v : {db->getConfigDBVersion(), db->getArenaDBVersion(), db->getEquipDBVersion(), db->getShopDBVersion(),
                  db->getAttendanceRewardDBVersion(), db->getQuestDBVersion()})
        EXPECT_EQ(v, -1);
    EXPECT_TRUE(db->getMapConfigDB()->empty() && db->getListEquipDB()->empty() && db->getMapShopDB()->empty());
    // Returns the keys in iteration order and checks on the way that no key has rows yet. The
    // comparisons below therefore need the index to iterate in ascending order.
    auto keys = [](const DataBase::EquipIndex& index) {
        std::vector<int> out;
        for (const auto& [key, rows] : index) {
            EXPECT_TRUE(rows.empty());
            out.push_back(key);
        }
        return out;
    };
    // The keys for types 1 to 7 and grades 1 to 5 exist before any row is loaded.
    EXPECT_EQ(keys(*db->getMapListEquipDB()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(keys(*db->getMapListGradeEquipDB()), (std::vector<int>{1, 2, 3, 4, 5}));

    EXPECT_EQ(db->getMapColorCodeSkin()->at(-3), engine::Color3B(98, 76, 65));
    EXPECT_EQ(db->getMapColorCodeShirtsAndPants()->at(-6), engine::Color3B(255, 255, 255));
    // List and map hold the same colours under two kinds of key: position i in the list is code
    // -(i + 1) in the map, so position 0 is -1 and position 11 is -12.
    for (auto [list, map] : {std::pair{db->getListColorCodeSkin(), db->getMapColorCodeSkin()},
                             std::pair{db->getListColorCodeShirtsAndPants(), db->getMapColorCodeShirtsAndPants()}}) {
        // The sizes are asserted first so that a short list or map stops the test before the loop
        // indexes past it.
        ASSERT_EQ(list->size(), 12u);
        ASSERT_EQ(map->size(), 12u);
        // The index is cast to int before the minus; negating the unsigned value would wrap to a
        // huge number.
        for (size_t i = 0; i < list->size(); ++i) EXPECT_EQ((*list)[i], map->at(-static_cast<int>(i + 1)));
    }
}

TEST_F(RecordsTest, GameTip) {
    DataBase* db = DataBase::getInstance();
    // A copy, because the list itself is cleared at the end of the test.
    const std::vector<std::string> tips = *db->getListGameTip();
    ASSERT_EQ(tips.size(), 9u);
    EXPECT_EQ(tips.front(), "상점 아이템은 일정 시간마다 아이템이 변경돼요.");
    // The test does not depend on which tip comes back. It asks repeatedly and checks that the
    // text is one of the list.
    for (int i = 0; i < 20; ++i) {
        const std::string tip = db->getGameTip();
        // rfind() with position 0 can only match at the start, so this tests for the prefix. The
        // prefix is seven bytes long, hence substr(7) below.
        ASSERT_EQ(tip.rfind("Tip! : ", 0), 0u) << tip;
        EXPECT_NE(std::find(tips.begin(), tips.end(), tip.substr(7)), tips.end()) << tip;
    }
    db->getListGameTip()->clear();
    // With no tips the result is empty text, without the prefix.
    EXPECT_EQ(db->getGameTip(), "");
}

// clearEquipDB() must release the rows from all four containers yet leave the keys of the two
// indexes in place.
TEST_F(RecordsTest, ClearingTheEquipmentKeepsTheIndexKeys) {
    DataBase* db = DataBase::getInstance();
    ObjectEquipDB* row = addEquip(7, 4);
    db->getListEquipDB()->pushBack(row);
    (*db->getMapListEquipDB())[4].pushBack(row);
    (*db->getMapListGradeEquipDB())[2].pushBack(row);
    // Keeps the row alive through the clear, so that its count can still be read.
    row->retain();
    // One reference each from the map, the list, the type index and the grade index, plus the
    // retain() above. After the clear only that last one may remain.
    EXPECT_EQ(row->getReferenceCount(), 5u);
    db->clearEquipDB();
    EXPECT_EQ(row->getReferenceCount(), 1u);
    row->release();
    EXPECT_TRUE(db->getMapEquipDB()->empty() && db->getListEquipDB()->empty());
    EXPECT_EQ(db->getMapListEquipDB()->size(), 7u);
    EXPECT_EQ(db->getMapListGradeEquipDB()->size(), 5u);
    for (const auto& [type, rows] : *db->getMapListEquipDB()) EXPECT_TRUE(rows.empty()) << type;
    for (const auto& [grade, rows] : *db->getMapListGradeEquipDB()) EXPECT_TRUE(rows.empty()) << grade;
}

// The state of a UserData that has loaded nothing. SaveFilesTest relies on several of these
// values, such as the six store slots and the version text, as what a load falls back to.
TEST_F(RecordsTest, FreshSessionState) {
    UserData* user = UserData::getInstance();
    EXPECT_EQ(*user->getListStoreEquipID(), std::vector<int>(6, -1));
    EXPECT_EQ(*user->getListStoreEquipPurchase(), std::vector<bool>(6, false));
    EXPECT_EQ(user->getArenaID(), 1);
    EXPECT_EQ(user->getLoginType(), 0);
    EXPECT_EQ(user->getCreateArenaID(), -1);
    EXPECT_EQ(user->getCompletedQuestID(), -1);
    EXPECT_EQ(user->getRoomName(), "");
    EXPECT_EQ(user->getApplicationVersion(), "0.1.1");
    EXPECT_EQ(user->getTutorialState(), 0);
    // Order matters here: sound, music and vibration start on, while the ad, push-off, policy and
    // review flags start off. Comparing them as one vector prints the whole set when one is wrong.
    const bool flags[] = {user->getSndVolume(), user->getMscVolume(),     user->getFlagVib(), user->getIsShowAd(),
                          user->getIsPushOff(), user->getIsAgreePolicy(), user->getIsReview()};
    EXPECT_EQ(std::vector<bool>(std::begin(flags), std::end(flags)),
              (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(user->getBoosterGauage(), 0.0f);
    EXPECT_EQ(user->getTPAddTime(), 0);
    EXPECT_EQ(user->getTPMaxSpeed(), -1.0f);
    EXPECT_EQ(user->getMedalBoxEquipID(), -1);
    ASSERT_NE(user->getObjectMemberData(), nullptr);
    ASSERT_NE(user->getMyMedalRank(), nullptr);
    ASSERT_NE(user->getPreMyMedalRank(), nullptr);
    // The current and the previous rank must be two objects, or writing one would change the
    // other.
    EXPECT_NE(user->getMyMedalRank(), user->getPreMyMedalRank());
    EXPECT_TRUE(user->getMapListMemberRank()->empty() && user->getMapRoomPlayerInfo()->empty() &&
                user->getListInPlayerInfo()->empty() && user->getVectorScheduledPush()->empty());

    // The member record is UserData's: replacing it releases the old one.
    ObjectMemberData* old = user->getObjectMemberData();
    // Without this reference the old record would be gone once it is replaced, and its count could
    // not be read.
    old->retain();
    auto* replacement = make<ObjectMemberData>();
    user->setObjectMemberData(replacement);
    EXPECT_EQ(old->getReferenceCount(), 1u);
    // One reference from make() and one taken by UserData, so the release() below leaves UserData
    // as the owner.
    EXPECT_EQ(replacement->getReferenceCount(), 2u);
    old->release();
    replacement->release();
}
