/*
 * Feeds hand-written JSON answers through mergeText and checks what they leave in the shared
 * UserData, DataBase and GameManager objects. A key that is absent leaves its part of the state
 * alone, while a key that is present replaces its collection, even with an empty list. Some tests
 * send several answers in a row, so what one leaves behind is the starting point of the next. The
 * last two tests go below merging, straight to ApiResponse::parse, for the nesting limit and for
 * how long parsed text stays readable.
 */
#include "api/ApiTest.h"

#include "api/ApiJson.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class ApiMergeTest : public ApiTest {};

// A login-like answer that fills every collection, so that a later answer can be seen to keep or replace it.
const char* const kFullAnswer = R"({"resultCode":1,
    "memberData":{"memberUID":77,"nickname":"runner","gold":5000000000,"acceleration":1.25},
    "listMemberMail":[{"mailUID":1,"message":"a"},{"mailUID":2,"message":"b"}],
    "listTickerList":[{"idx":1,"message":"t1"}],
    "listMemberArena":[{"arenaID":1,"ticket":3}],
    "listMemberEquip":[{"memberUID":77,"equipID":10,"level":2},{"memberUID":77,"equipID":11,"level":1}],
    "listMemberRank":[{"arenaID":1,"listMemberRankArenaID":[{"rank":1,"nickname":"x","record":9}]}],
    "listMemberRankMy":[{"arenaID":1,"myRank":4,"myRecord":80}],
    "listMemberMedalRank":[{"rank":1,"nickname":"m"}],
    "listPreMemberMedalRank":[{"rank":2,"nickname":"p"}],
    "listMemberQuest":[{"questID":3,"progress":1,"state":0}],
    "dataVersion":[{"dataNo":1,"dataVersion":4},{"dataNo":3,"dataVersion":8}],
    "configDB":[{"configID":1,"configInt":20,"configFloat":0.5}],
    "arenaDB":[{"arenaID":1,"arenaName":"동네","distance":100}],
    "equipDB":[{"equipID":10,"equipType":2,"equipGrade":1}],
    "shopDB":[{"itemKey":"gem_10","cash":10}],
    "attendanceRewardDB":[{"attendance":1,"giftType":0,"amount":100}],
    "questDB":[{"questID":3,"questName":"q"}]})";

// How many records each collection holds, in merge order.
std::vector<size_t> counts() {
    // The result is compared by position with a literal vector in the first test, so a collection
    // added or moved here needs the same change there.
    UserData* u = UserData::getInstance();
    DataBase* d = DataBase::getInstance();
    return {u->getListMemberMail()->size(),      u->getListTicker()->size(),
            u->getListMemberArena()->size(),     u->getListMemberEquip()->size(),
            u->getMapListMemberRank()->size(),   u->getMapListMyRank()->size(),
            u->getListMemberMedalRank()->size(), u->getListPreMemberMedalRank()->size(),
            u->getListMemberQuest()->size(),     d->getListConfigDB()->size(),
            d->getListArenaDB()->size(),         d->getListEquipDB()->size(),
            d->getListShopDB()->size(),          d->getListAttendanceRewardDB()->size(),
            d->getListQuestDB()->size()};
}

// Three answers are merged into one state: a full one, one with only a result code, and one with
// an empty equipment list. Together they separate "not mentioned", which keeps the records, from
// "mentioned but empty", which clears them.
TEST_F(ApiMergeTest, AnswerFillsTheStateAndAnEmptyAnswerKeepsIt) {
    // Taken before the merge, so that the comparison below can show that the merge wrote into this
    // object and did not swap it for another.
    ObjectMemberData* member = user()->getObjectMemberData();
    ASSERT_TRUE(mergeText(kFullAnswer));
    EXPECT_EQ(user()->getObjectMemberData(), member) << "the member record is updated in place";
    EXPECT_EQ(member->getMemberUID(), 77);
    // 5000000000 does not fit in 32 bits, so this fails if the gold passes through an int on its
    // way.
    EXPECT_EQ(member->getGold(), 5000000000);
    EXPECT_EQ(member->getAcceleration(), 1.25f);
    EXPECT_EQ(member->getCash(), 0) << "an absent number reads as 0";
    EXPECT_EQ(db()->getConfigDBVersion(), 4);
    // The answer's dataVersion list names tables 1 and 3 only, so table 2 keeps -1, the value of a
    // version that was never received.
    EXPECT_EQ(db()->getArenaDBVersion(), -1);
    EXPECT_EQ(db()->getEquipDBVersion(), 8);
    EXPECT_EQ(db()->getMapShopDB()->at("gem_10")->getCash(), 10);
    EXPECT_EQ(db()->getMapArenaDB()->at(1)->getArenaName(), "동네");
    const std::vector<size_t> full = counts();
    // The fifth and sixth entries are 2 although the answer ranks only arena 1, because the merge
    // adds an entry for arena 6 to both ranking maps.
    EXPECT_EQ(full, (std::vector<size_t>{2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    ASSERT_TRUE(mergeText(R"({"resultCode":1})"));
    EXPECT_EQ(counts(), full);
    EXPECT_EQ(member->getGold(), 5000000000);
    EXPECT_EQ(db()->getConfigDBVersion(), 4);

    // The list and the map built from it have to be emptied together, and the mail, which this
    // answer does not name, keeps its two records. The merge also succeeds without a resultCode.
    ASSERT_TRUE(mergeText(R"({"listMemberEquip":[]})"));
    EXPECT_TRUE(user()->getListMemberEquip()->empty());
    EXPECT_TRUE(user()->getMapMemberEquip()->empty());
    EXPECT_EQ(user()->getListMemberMail()->size(), 2u);
}

// All cases run in order on one fixture, so state carries over from case to case. A new case must
// not assume a fresh state, and one that sends dataVersion has to come after the case that expects
// every version to be -1.
TEST_F(ApiMergeTest, ReplacementRules) {
    struct Case {
        const char* name;
        std::string answer;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"same mail key twice: map keeps the second, list both",
         R"({"listMemberMail":[{"mailUID":9,"message":"first"},{"mailUID":9,"message":"second"}]})",
         [] {
             // The list has one entry per row received while the map has one per mailUID, so the
             // two sizes may differ.
             EXPECT_EQ(user()->getListMemberMail()->size(), 2u);
             ASSERT_EQ(user()->getMapMemberMail()->size(), 1u);
             EXPECT_EQ(user()->getMapMemberMail()->at(9)->getMessage(), "second");
         }},
        {"unknown table number", R"({"dataVersion":[{"dataNo":7,"dataVersion":3},{"dataNo":0,"dataVersion":3}]})",
         [] {
             // Numbers 7 and 0 lie on either side of the known tables; neither may be taken for
             // one of the six versions.
             for (int v : {db()->getConfigDBVersion(), db()->getArenaDBVersion(), db()->getEquipDBVersion(),
                           db()->getShopDBVersion(), db()->getAttendanceRewardDBVersion(), db()->getQuestDBVersion()})
                 EXPECT_EQ(v, -1);
         }},
        {"rankings of arenas 1 to 5 gain an empty arena 6",
         R"({"listMemberRank":[{"arenaID":1,"listMemberRankArenaID":[{"rank":1,"memberUID":5000000000,"record":7}]},
             {"arenaID":2},{"arenaID":3},{"arenaID":4},{"arenaID":5}]})",
         [] {
             UserData::RankIndex& index = *user()->getMapListMemberRank();
             // The size is asserted before any indexing, so a missing arena is reported here and
             // cannot be hidden by an index access that creates the entry.
             ASSERT_EQ(index.size(), 6u);
             EXPECT_TRUE(index[6].empty());
             ASSERT_EQ(index[1].size(), 1u);
             EXPECT_EQ(index[1][0]->getMemberUID(), 5000000000);
             EXPECT_EQ(index[1][0]->getRecord(), 7);
         }},
        {"rankings of arenas 1 to 6 stay as they are",
         R"({"listMemberRank":[{"arenaID":1},{"arenaID":2},{"arenaID":3},{"arenaID":4},{"arenaID":5},
             {"arenaID":6,"listMemberRankArenaID":[{"rank":1},{"rank":2}]}]})",
         [] {
             UserData::RankIndex& index = *user()->getMapListMemberRank();
             ASSERT_EQ(index.size(), 6u);
             // Arena 6 came with two rows and keeps them; the empty entry is added only where the
             // answer has no arena 6.
             EXPECT_EQ(index[6].size(), 2u);
         }},
        {"own ranks of two arenas gain an unranked arena 6",
         R"({"listMemberRankMy":[{"arenaID":1,"myRank":3,"myRecord":5000000001},{"arenaID":2,"myRank":1}]})",
         [] {
             auto& mine = *user()->getMapListMyRank();
             // Arenas 1 and 2 from the answer plus the added arena 6 make three.
             ASSERT_EQ(mine.size(), 3u);
             EXPECT_EQ(mine.at(1)->getRank(), 3);
             EXPECT_EQ(mine.at(1)->getRecord(), 5000000001);
             EXPECT_EQ(mine.at(6)->getRank(), -1);
             EXPECT_EQ(mine.at(6)->getRecord(), 0);
         }},
        {"own ranks of five arenas: arena 6 is replaced by the unranked one",
         R"({"listMemberRankMy":[{"arenaID":2,"myRank":1},{"arenaID":3,"myRank":1},{"arenaID":4,"myRank":1},
             {"arenaID":5,"myRank":1},{"arenaID":6,"myRank":2,"myRecord":44}]})",
         [] {
             auto& mine = *user()->getMapListMyRank();
             ASSERT_EQ(mine.size(), 5u);
             // The answer's rank 2 and record 44 for arena 6 are dropped. This differs from the
             // ranking lists above, where a received arena 6 is kept.
             EXPECT_EQ(mine.at(6)->getRank(), -1);
             EXPECT_EQ(mine.at(6)->getRecord(), 0);
         }},
        {"ticker messages replace the old ones in order",
         R"({"listTickerList":[{"idx":1,"message":"하나"},{"idx":2,"message":"둘"}]})",
         [] {
             // Comparing the whole vector checks both the order and that the seeded "old" messages
             // are gone.
             EXPECT_EQ(*user()->getListTicker(), (std::vector<std::string>{"하나", "둘"}));
         }},
        {"numbers written either way",
         R"({"memberData":{"cash":12.0,"gold":3e3,"maxSpeed":7,"endurance":0.1},"cashCount":-4.0,"equipID":901})",
         [] {
             ObjectMemberData* m = user()->getObjectMemberData();
             // Integer fields accept 12.0, 3e3 and -4.0 because their values are whole, and float
             // fields accept a plain 7. The top-level cashCount and equipID end up in the medal
             // box fields.
             EXPECT_EQ(m->getCash(), 12);
             EXPECT_EQ(m->getGold(), 3000);
             EXPECT_EQ(m->getMaxSpeed(), 7.0f);
             EXPECT_EQ(m->getEndurance(), 0.1f);
             EXPECT_EQ(user()->getMedalBoxCash(), -4);
             EXPECT_EQ(user()->getMedalBoxEquipID(), 901);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again before each case, so that stale data is there to be replaced: a ticker
        // message, and an arena 6 entry among the own ranks.
        user()->getListTicker()->push_back("old");
        user()->getMapListMyRank()->insert(6, ObjectPlayerInfo::create());
        ASSERT_TRUE(mergeText(c.answer));
        // A failed ASSERT inside a check returns from that lambda only, so later cases still run,
        // whereas a failed merge above ends the whole test.
        c.check();
    }
}

TEST_F(ApiMergeTest, OwnMedalRowIsUpdatedInPlace) {
    ObjectPlayerInfo* mine = user()->getMyMedalRank();
    // Matches the memberUID in the first answer, so the later unranked row can be told from one
    // that took over the foreign memberUID 1.
    user()->getObjectMemberData()->setMemberUID(4242);
    ASSERT_TRUE(mergeText(R"({"memberMedalRankMy":{"rank":3,"memberUID":4242,"nickname":"나","skinID":-2,"hairID":401,
        "decoID":701,"goldMedalCount":5,"silverMedalCount":6,"bronzeMedalCount":7,"medalPoint":38}})"));
    EXPECT_EQ(user()->getMyMedalRank(), mine);
    EXPECT_EQ(mine->getRank(), 3);
    EXPECT_EQ(mine->getNickName(), "나");
    EXPECT_EQ(mine->getBronzMedalCount(), 7);

    // Unranked: rank, own memberUID and zero medals; name and look stay.
    ASSERT_TRUE(mergeText(R"({"memberMedalRankMy":{"rank":-1,"memberUID":1,"nickname":"other","hairID":1,
        "goldMedalCount":9}})"));
    // Rank -1 switches the merge to the unranked rule: the answer's nickname, hairID 1 and nine
    // gold medals are all ignored, and the counts and points drop to 0.
    EXPECT_EQ(mine->getRank(), -1);
    EXPECT_EQ(mine->getMemberUID(), 4242);
    EXPECT_EQ(mine->getNickName(), "나");
    EXPECT_EQ(mine->getHairID(), 401);
    EXPECT_EQ(mine->getSkinID(), -2);
    EXPECT_EQ(mine->getGoldMedalCount(), 0);
    EXPECT_EQ(mine->getSilverMedalCount(), 0);
    EXPECT_EQ(mine->getBronzMedalCount(), 0);
    EXPECT_EQ(mine->getMedalPoint(), 0);

    // The previous season's row is its own record.
    ASSERT_TRUE(mergeText(R"({"preMemberMedalRankMy":{"rank":8,"nickname":"지난"}})"));
    EXPECT_EQ(user()->getPreMyMedalRank()->getNickName(), "지난");
    EXPECT_EQ(mine->getRank(), -1);
}

TEST_F(ApiMergeTest, EquipmentIndexesAndPictureCentres) {
    // Has to equal the first equipID written in the answer below, which is a fixed text and does
    // not follow this constant.
    const int pictured = 12;
    ASSERT_TRUE(mergeText(R"({"equipDB":[{"equipID":12,"equipType":5,"equipGrade":3},
        {"equipID":13,"equipType":2,"equipGrade":3},{"equipID":14,"equipType":9,"equipGrade":6}]})"));
    // Both references are used again after the second merge, so the merge has to refill these same
    // index objects.
    DataBase::EquipIndex& byType = *db()->getMapListEquipDB();
    DataBase::EquipIndex& byGrade = *db()->getMapListGradeEquipDB();
    EXPECT_EQ(db()->getListEquipDB()->size(), 3u);
    // Item 14 has type 9 and grade 6, which have no index. It stays in the plain list of three but
    // adds no eighth type and no sixth grade.
    EXPECT_EQ(byType.size(), 7u) << "no index for an unknown type";
    EXPECT_EQ(byGrade.size(), 5u);
    EXPECT_EQ(byType[5].size(), 1u);
    EXPECT_EQ(byType[2].size(), 1u);
    EXPECT_EQ(byGrade[3].size(), 2u);

    // The expected point comes from the same helper and picture path, so the test does not depend
    // on the picture's actual size.
    const engine::Vec2 expected =
        CommonUtil::getAnchorTextureCenter("sprite/character/" + std::to_string(pictured) + ".png");
    const engine::Vec2 centre = db()->getMapEquipDB()->at(pictured)->getCenterOfTexture();
    // -1 is what an item without a centre holds, as item 13 shows below. Without this line, a
    // helper that itself gave -1 would make the two comparisons pass with nothing computed.
    EXPECT_NE(centre.x, -1) << "no centre computed";
    EXPECT_EQ(centre.x, expected.x);
    EXPECT_EQ(centre.y, expected.y);
    const engine::Vec2 tinted = db()->getMapEquipDB()->at(13)->getCenterOfTexture();
    EXPECT_EQ(tinted.x, -1);
    EXPECT_EQ(tinted.y, -1);

    // A second table replaces the first and its indexes.
    ASSERT_TRUE(mergeText(R"({"equipDB":[{"equipID":20,"equipType":2,"equipGrade":1}]})"));
    EXPECT_EQ(db()->getListEquipDB()->size(), 1u);
    EXPECT_TRUE(byType[5].empty());
    EXPECT_TRUE(byGrade[3].empty());
    EXPECT_EQ(byGrade[1].size(), 1u);
}

TEST_F(ApiMergeTest, ServerClockGapUsesTheLowBits) {
    // A server clock exactly 2^32 ms plus 5 s ahead looks 5 s ahead on the low 32 bits.
    const int64_t ahead = CommonUtil::getCurrentMilliSeconds() + (int64_t{1} << 32) + 5000;
    ASSERT_TRUE(mergeText(R"({"currentTimeAtServer":)" + std::to_string(ahead) + "}"));
    // The local clock moves on between building the answer and merging it, which makes the gap
    // 5000 less the time passed. The range allows for that as long as the merge comes within five
    // seconds.
    EXPECT_LE(GameManager::getInstance()->getTimeGap(), 5000);
    EXPECT_GT(GameManager::getInstance()->getTimeGap(), 0);
}

TEST_F(ApiMergeTest, AnswersOfTheWrongShapeAreNotMerged) {
    // Each entry has one value of the wrong kind: a root that is no object, a list for an object,
    // text for a number or the reverse. Null does not count as absent, 1.5 is no integer, and
    // 3000000000 is above the int limit of 2147483647.
    const char* const unreadable[] = {
        R"([])",
        R"("text")",
        R"({"currentTimeAtServer":"now"})",
        R"({"memberData":[]})",
        R"({"memberData":{"nickname":5}})",
        R"({"memberData":{"memberGrade":1.5}})",
        R"({"memberData":{"cash":3000000000}})",
        R"({"memberData":{"acceleration":null}})",
        R"({"listMemberMail":{}})",
        R"({"listMemberMail":[1]})",
        R"({"listTickerList":[{"message":2}]})",
        R"({"listMemberRank":[{"arenaID":1,"listMemberRankArenaID":{}}]})",
        R"({"listMemberRank":[{"arenaID":1,"listMemberRankArenaID":[{"record":"fast"}]}]})",
        R"({"listMemberRankMy":[{"arenaID":"1"}]})",
        R"({"memberMedalRankMy":[]})",
        R"({"dataVersion":[{"dataNo":"1","dataVersion":2}]})",
        R"({"equipDB":[{"equipID":1,"equipAcceleration":"fast"}]})",
        R"({"shopDB":[{"itemKey":1}]})",
        R"({"equipID":[1]})",
        // Every earlier key is good; the last one is not, and nothing of the answer is taken.
        R"({"memberData":{"gold":1},"listMemberEquip":[{"equipID":1}],"goldCount":"many"})",
    };
    for (const char* answer : unreadable) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(mergeText(answer));
    }
    // Checked once after all the answers, since none may leave a trace. Gold would be 1 here if
    // the last answer had been merged key by key until its bad one.
    EXPECT_EQ(user()->getObjectMemberData()->getGold(), -1);
    EXPECT_TRUE(user()->getListMemberEquip()->empty());
}

// The depth scan reads the text 64 bytes at a time: each case is shifted across two blocks' worth of places, so
// that its brackets, escapes and quotes fall on every side of a block's edge. A scan that lost track of a string
// there would let too deep a text through to the recursive parse, or refuse a good one.
TEST_F(ApiMergeTest, NestingIsCountedWhereverTheTextFalls) {
    // nest(2) gives "[[]]". The answer's own outer brace is one level more, so nest(63) reaches
    // 64, the deepest that is accepted, and nest(64) is one too deep.
    auto nest = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case {
        const char* name;
        std::string body; // after {"resultCode":1, and the shift
        bool parsed;
    };
    // Brackets inside a text or a name must not count: the case with three backslashes would
    // otherwise reach 68 levels. After an escaped backslash the quote does end the text, so the 64
    // brackets that follow are real. The last case is not valid JSON, and its early closes must
    // not make room for the later opens.
    const Case cases[] = {
        {"64 levels", R"("x":)" + nest(63) + "}", true},
        {"65 levels", R"("x":)" + nest(64) + "}", false},
        {"an escaped quote keeps its text open", R"("x":"\")" + nest(100) + R"("})", true},
        {"an escaped backslash lets its text end", R"("x":"\\","y":)" + nest(64) + "}", false},
        {"three backslashes and a quote", R"("x":"\\\"[[[[","y":)" + nest(63) + "}", true},
        {"brackets in a name", R"(")" + nest(100) + R"(":)" + nest(63) + "}", true},
        {"closes before the opens", R"("x":)" + std::string(70, ']') + nest(70) + "}", false},
    };
    for (const Case& c : cases) {
        // Shifts 0 to 129 move each character through every place of a 64-byte block at least
        // twice. The added spaces lie between tokens, so they never change the expected result.
        for (size_t shift = 0; shift < 130; ++shift) {
            SCOPED_TRACE(std::string(c.name) + ", shifted " + std::to_string(shift));
            const std::string text = R"({"resultCode":1,)" + std::string(shift, ' ') + c.body;
            rapidjson::Document doc;
            ASSERT_EQ(ApiResponse::parse(text.data(), text.size(), doc), c.parsed);
        }
    }
}

// The answer's bytes go with the request that brought them; what was parsed from them stays readable.
TEST_F(ApiMergeTest, AParsedAnswerOutlivesItsBytes) {
    std::string body = R"({"resultCode":1,"memberData":{"nickname":"달리기\n왕","cash":7}})";
    rapidjson::Document doc;
    ASSERT_TRUE(ApiResponse::parse(body.data(), body.size(), doc));
    // Overwriting comes before the reassignment: if the document still pointed into the body, it
    // would now read x characters, even where the freed memory happened to stay intact.
    std::fill(body.begin(), body.end(), 'x');
    body = std::string(4096, 'y');
    const rapidjson::Value* member = ApiJson::find(doc, "memberData");
    ASSERT_NE(member, nullptr);
    // The body holds a backslash and an n, the expected text a real line break, so this also
    // checks that the escape was decoded.
    EXPECT_STREQ(ApiJson::toText(ApiJson::find(*member, "nickname")), "달리기\n왕");
    EXPECT_EQ(ApiJson::toInt(ApiJson::find(*member, "cash")), 7);
}

} // namespace
