/*
 * Shared fixture for the figure tests: it rebuilds the user and table singletons, seeds a member
 * with three equipment rows and starts a scene before each test. A test makes a runner info with
 * player(), hands it to figure() to get a node under a chosen parent, and uses track() when the
 * runner needs a race track to stand on. The infos are held by the fixture, so a test can go on
 * changing one after its figure exists.
 */
#pragma once

#include "GameTest.h"

#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/scene/Sprite.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// A runner's seven look slots, in slot order.
struct Look {
    // The face is the only slot filled by default. The tests that use a default Look expect hair,
    // head and deco at -1 to stay hidden.
    int skin = -1, shirts = -1, pants = -1, hair = -1, face = 13, head = -1, deco = -1;
};

// Fresh session state and tables, a logged-in member (memberUID kOwnUID) and a few equipment rows, a running
// scene, and runner infos that live as long as the test.
class FigureTest : public GameTest {
protected:
    static constexpr int64_t kOwnUID = 100;
    // Any UID other than kOwnUID makes a runner someone else's, because SetUp gives the logged-in
    // member only that one.
    static constexpr int64_t kOtherUID = 200;
    // Equipment rows the looks below use, with drawing orders of their own.
    static constexpr int kHairItem = 20, kHairItemZ = 6;
    static constexpr int kHeadItem = 29, kHeadItemZ = 3;
    static constexpr int kWingsItem = 25, kWingsItemZ = -2;

    // The singletons are reset before the member and rows are written, since a later reset would
    // throw the seeded data away.
    void SetUp() override {
        GameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        ::srand48(12);
        member()->setMemberUID(kOwnUID);
        member()->setMaxSpeed(20);
        member()->setBoosterDuration(1);
        addItem(kHairItem, 4, kHairItemZ);
        addItem(kHeadItem, 6, kHeadItemZ);
        addItem(kWingsItem, 7, kWingsItemZ);
        scene = runScene();
    }
    // The director lets go of the scene first, and only then are the infos and tables behind its
    // figures released.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        for (ObjectPlayerInfo* info : infos) info->release();
        infos.clear();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameTest::TearDown();
    }

    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static void addItem(int id, int type, int z) {
        ObjectEquipDB* row = ObjectEquipDB::create();
        row->setEquipID(id);
        row->setEquipType(type);
        row->setEquipZOrder(z);
        DataBase::getInstance()->getMapEquipDB()->insert(id, row);
    }

    ObjectPlayerInfo* player(int64_t uid, const Look& look = Look(), const std::string& nick = "달리기") {
        ObjectPlayerInfo* info = ObjectPlayerInfo::create();
        // This reference belongs to the fixture and is paired with the release in TearDown.
        info->retain();
        infos.push_back(info);
        info->setMemberUID(uid);
        info->setNickName(nick);
        info->setSkinID(look.skin);
        info->setShirtsID(look.shirts);
        info->setPantsID(look.pants);
        info->setHairID(look.hair);
        info->setFaceID(look.face);
        info->setHeadID(look.head);
        info->setDecoID(look.deco);
        info->setDistance(0);
        info->setRunningSpeed(0);
        return info;
    }
    NodeCharacter* figure(ObjectPlayerInfo* info, engine::Node* parent) {
        NodeCharacter* node = NodeCharacter::create(info);
        node->setAnchorPoint(engine::Vec2(0.5f, 0));
        parent->addChild(node, 1);
        return node;
    }
    // A race track of `tiles` tiles on the scene, as the race layer places it.
    NodeBackground* track(int tiles) {
        NodeBackground* node = NodeBackground::create(tiles, false);
        // The top edge is pinned at y 960, so a track scrolled by 960 points has a y of 1920.
        node->setAnchorPoint(engine::Vec2(0.5f, 1));
        node->setPosition(270, 960);
        scene->addChild(node, 0);
        return node;
    }
    // Shirts and pants share one colour table, so this also gives the expected tint of a shirts
    // code.
    static engine::Color3B pantsColour(int code) {
        return DataBase::getInstance()->getMapColorCodeShirtsAndPants()->at(code);
    }
    static engine::Color3B skinColour(int code) { return DataBase::getInstance()->getMapColorCodeSkin()->at(code); }

    engine::Scene* scene = nullptr;
    std::vector<ObjectPlayerInfo*> infos;
};
