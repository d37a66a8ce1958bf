/*
 * Runs the client against a RacePeer on the loopback interface, with fresh singletons, popups and
 * a member in place before the test body starts. A test typically calls connectTo(), which links
 * both ends, then either sends frames from the peer and watches the game state, or calls the
 * client and reads what it wrote. Waiting goes through pumpUntil(), because the game reacts to the
 * connection while frames are stepped. enterRoom() needs an open connection and leaves the race
 * scene running, so that layer() has something to return.
 */
#pragma once

#include "GameTest.h"
#include "RacePeer.h"

#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "data/DataBase.h"
#include "data/LanguageManager.h"
#include "data/ObjectMemberData.h"
#include "data/UserData.h"
#include "net/TcpManager.h"
#include "net/TsThreadHelper.h"
#include "race/LayerGame.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"

#include <chrono>
#include <functional>

// The game's singletons fresh for every test, the shared popups built, and a logged-in member (uid 77).
class NetTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        TcpManager::resetInstanceForTests();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        LanguageManager::resetInstanceForTests();
        runScene();
        GameManager::getInstance()->initManager();
        TcpManager::setHost("127.0.0.1");

        // The item ids 11 to 17 all differ, so a field read from the wrong place shows up in a
        // comparison.
        ObjectMemberData* member = ObjectMemberData::create();
        member->setMemberUID(77);
        member->setNickName("달리기왕");
        member->setSkinID(11);
        member->setShirtsID(12);
        member->setPantsID(13);
        member->setHairID(14);
        member->setFaceID(15);
        member->setHeadID(16);
        member->setDecoID(17);
        UserData::getInstance()->setObjectMemberData(member);
    }
    void TearDown() override {
        TcpManager::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        GameTest::TearDown();
    }

    static TcpManager* tcp() { return TcpManager::getInstance(); }
    static LayerPopUpCommon* popup() { return GameManager::getInstance()->getLayerPopUpCommon(); }

    // Steps frames until `done` holds, giving the connection's worker the time it needs between frames.
    static bool pumpUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            // The socket is fetched again on each pass, since a stepped frame can end the
            // connection and leave it null.
            if (TCPSocket* socket = tcp()->getSocket())
                if (TsThreadHelper* helper = socket->getThreadHelper())
                    helper->waitForUIMessage(std::chrono::milliseconds(10));
            frames(1);
        }
        // The last frame may have fulfilled the condition after its check, so it is asked once
        // more.
        return done();
    }
    // The next frame the client sends, stepping frames while waiting for it.
    static std::optional<RacePeer::Frame> nextFrame(RacePeer& peer, bool heartbeats = false) {
        std::optional<RacePeer::Frame> frame;
        // pumpUntil() stops at the first true, so the predicate does not run again and overwrite
        // the frame it caught. If the frames run out, the result stays empty.
        pumpUntil([&] { return (frame = peer.readFrame(5, heartbeats)).has_value(); });
        return frame;
    }

    // Connected to `peer` with the connection open.
    void connectTo(RacePeer& peer) {
        tcp()->connect(peer.getPort());
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(pumpUntil([] { return tcp()->IsReady(); }));
    }
    void showMenu() {
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(2);
    }
    // The player is in a room of uid 5 and 6 and the race scene runs.
    void enterRoom(RacePeer& peer) {
        showMenu();
        peer.sendFrame(2020, Bytes()
                                 .i64(1000)
                                 .i64(2000)
                                 .i32(1)
                                 .i64(45000)
                                 .i32(2)
                                 .player(5, "가", 1, 1, 0, 2)
                                 .player(6, "나", 1, 1, 0, 3));
        ASSERT_TRUE(pumpUntil([] { return raceRunning(); }));
    }
    static bool raceRunning() {
        return dynamic_cast<SceneGame*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
    }
    static LayerGame* layer() {
        auto* scene = dynamic_cast<SceneGame*>(engine::Director::getInstance()->getRunningScene());
        return scene ? scene->getLayerGame() : nullptr;
    }
    static bool popupShows(const std::string& text) {
        return popup()->getParent() && popup()->getLabelMessage()->getString() == text;
    }
};
