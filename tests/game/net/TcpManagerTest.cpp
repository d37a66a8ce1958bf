/*
 * Drives the client's TCP layer through a real socket and checks both directions: the bytes it
 * writes, and what the frames it receives do to the user data, the scenes and the popup. Frames
 * are an opcode and a length that counts its own four-byte header, followed by the payload. The
 * tests rely on frames being handled in the order sent: a greeting (2001) placed behind a doubtful
 * frame is answered once that frame has been dealt with, so the answer shows both that the
 * connection survived and that the state can now be checked.
 */
#include "NetTest.h"

#include "data/ObjectArenaDB.h"
#include "race/NodeBackground.h"
#include "util/CommonUtil.h"

#include <cstring>

namespace {

// Joins the parts without anything between them, so that several frames can leave in one send or a
// shared payload head can get different tails.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST_F(NetTest, TheGreetingIsAnsweredByTheLoginType) {
    struct Case {
        int loginType;
        const char* roomName;
        short opcode;
        std::vector<uint8_t> payload;
    };
    // Type 0 sends the arena id, type 1 the created arena's id and the room name, type 2 the name
    // alone. A name goes out as its byte count and its bytes: the three Hangul syllables take 9
    // bytes in UTF-8, making 8 + 4 + 4 + 9 = 25 for the second case. An empty name is just a count
    // of 0.
    const Case cases[] = {
        {0, "", 1001, Bytes().i64(77).i32(3)},
        {1, "친구방", 1002, Bytes().i64(77).i32(4).str("친구방")},
        {1, "", 1002, Bytes().i64(77).i32(4).i32(0)},
        {2, "친구방", 1003, Bytes().i64(77).str("친구방")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        UserData* user = UserData::getInstance();
        user->setLoginType(c.loginType);
        user->setArenaID(3);
        user->setCreateArenaID(4);
        user->setRoomName(c.roomName);
        // Each case gets its own peer and port; the disconnect at the end of the pass frees the
        // client for the next connect.
        RacePeer peer;
        connectTo(peer);
        peer.sendFrame(2001);
        auto frame = nextFrame(peer);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->opcode, c.opcode);
        EXPECT_EQ(frame->payload, c.payload);
        tcp()->disconnect();
        EXPECT_TRUE(peer.clientClosed());
    }
}

TEST_F(NetTest, EveryBuilderWritesItsPayload) {
    RacePeer peer;
    connectTo(peer);
    // The run frame carries a send time the test cannot know beforehand, so the clock is read
    // before and after to bracket it.
    const int64_t before = GameManager::getInstance()->getCurrentServerTime();
    tcp()->socketProtocolUserRun(1234, 5.5f);
    auto run = nextFrame(peer);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->opcode, 1004);
    // Uid 8, distance 4, speed 4 and send time 8 bytes make 24. The first 16 can be compared
    // exactly; the time starts at offset 16.
    ASSERT_EQ(run->payload.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(run->payload.begin(), run->payload.begin() + 16),
              Bytes().i64(77).i32(1234).f32(5.5f).get());
    int64_t sentAt = 0;
    std::memcpy(&sentAt, run->payload.data() + 16, 8);
    EXPECT_GE(sentAt, before);
    EXPECT_LE(sentAt, GameManager::getInstance()->getCurrentServerTime());

    // 36 shorts of 2 bytes, then a count of 4 and 9 bytes of text: 85 bytes in all.
    Bytes ping;
    for (int16_t i = 1; i <= 36; ++i) ping.i16(i);
    ping.str("테스트");
    const std::vector<std::pair<std::function<void()>, RacePeer::Frame>> cases = {
        {[] { tcp()->socketProtocolBooster(); }, {1028, Bytes().i64(77)}},
        {[] { tcp()->socketProtocolChat(3, -4); }, {1026, Bytes().i64(77).i32(3).i32(-4)}},
        {[] { tcp()->socketProtocolRoomStart(); }, {1027, Bytes().i64(77)}},
        {[] { tcp()->socketProtocolPing(); }, {2000, ping}},
        {[] { tcp()->socketProtocolHeartBeat(); }, {1, Bytes().i64(77)}},
    };
    for (const auto& [send, expected] : cases) {
        SCOPED_TRACE(expected.opcode);
        send();
        // Heartbeats are let through here because the last case sends opcode 1, which readFrame()
        // would otherwise skip.
        auto frame = nextFrame(peer, true);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->opcode, expected.opcode);
        EXPECT_EQ(frame->payload, expected.payload);
    }
}

TEST_F(NetTest, HeartbeatLeavesAfterMoreThanTwoSecondsOfFramesAndItsAnswerFeedsTheClock) {
    RacePeer peer;
    connectTo(peer);
    // Up to just under two seconds of frames: nothing is asked yet.
    while (tcp()->getHeartBeatAccumulator() + kFrame < 1.99f) frames(1);
    EXPECT_FALSE(peer.readFrame(0, true));
    frames(2);
    // A small value shows that the accumulator started over when the heartbeat left.
    EXPECT_LT(tcp()->getHeartBeatAccumulator(), 0.1f);
    auto beat = peer.readFrame(3000, true);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->opcode, 1);
    EXPECT_EQ(beat->payload, Bytes().i64(77).get());

    const int64_t previous = tcp()->getLastHeartBeat();
    // The server's clock is set 5 seconds ahead, so the gap stored from the answer should be about
    // 5000; the tolerance of 1000 covers the time spent on the way.
    const int64_t serverTime = CommonUtil::getCurrentMilliSeconds() + 5000;
    peer.sendFrame(1, Bytes().i64(serverTime));
    std::vector<int64_t>* gaps = GameManager::getInstance()->getListTimeGap();
    ASSERT_TRUE(pumpUntil([&] { return gaps->size() == 1; }));
    EXPECT_NEAR(static_cast<double>((*gaps)[0]), 5000.0, 1000.0);
    EXPECT_GE(tcp()->getLastHeartBeat(), previous);
    // The interval is the distance between two answers' times, which is why the earlier one was
    // saved before the reply was sent.
    EXPECT_EQ(tcp()->getHeartBeatInterval(), tcp()->getLastHeartBeat() - previous);
}

TEST_F(NetTest, RoomInFillsTheRoomAndSwitchesToTheRace) {
    RacePeer peer;
    connectTo(peer);
    showMenu();
    const int64_t serverTime = CommonUtil::getCurrentMilliSeconds() + 3000;
    peer.sendFrame(2020, Bytes()
                             .i64(serverTime)
                             .i64(serverTime + 10000)
                             .i32(3)
                             .i64(45000)
                             .i32(3)
                             .player(5, "가", 8, 9, 2, 1)
                             .player(6, "", 8, 9, -1000, 2)
                             .player(5, "다", 8, 9, 2, 4));
    ASSERT_TRUE(pumpUntil([] { return raceRunning(); }));

    UserData* user = UserData::getInstance();
    EXPECT_EQ(user->getReadyTime(), serverTime + 10000);
    EXPECT_EQ(user->getTrackRecord(), 45000);
    EXPECT_NEAR(GameManager::getInstance()->getTimeGap(), 3000, 1000);

    // The race layer has taken the player from the in-list into the room.
    ASSERT_TRUE(pumpUntil([&] { return user->getListInPlayerInfo()->empty(); }));
    // The player's entry is put together from two sources: name and items come from the logged-in
    // member, the line number from the frame.
    ObjectPlayerInfo* own = user->getMapRoomPlayerInfo()->at(77);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getMemberUID(), 77);
    EXPECT_EQ(own->getNickName(), "달리기왕");
    EXPECT_EQ(own->getLineNumber(), 3);
    EXPECT_EQ(own->getSkinID(), 11);
    EXPECT_EQ(own->getDecoID(), 17);

    // The second uid 5 replaced the first in the map; the list keeps both (and the player).
    ASSERT_EQ(user->getListRoomPlayerInfo()->size(), 4u);
    ASSERT_EQ(user->getMapRoomPlayerInfo()->size(), 3u);
    ObjectPlayerInfo* first = user->getListRoomPlayerInfo()->at(0);
    EXPECT_EQ(first->getNickName(), "가");
    // Being replaced in the map released the map's hold on the first uid 5, so the list's
    // reference is the one left.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(user->getMapRoomPlayerInfo()->at(5)->getNickName(), "다");
    EXPECT_EQ(user->getMapRoomPlayerInfo()->at(5)->getLineNumber(), 4);
    // An AI runner shows no hair and no head item, whatever the entry says; its empty name reads empty.
    ObjectPlayerInfo* ai = user->getMapRoomPlayerInfo()->at(6);
    EXPECT_EQ(ai->getHairID(), -1);
    EXPECT_EQ(ai->getHeadID(), -1);
    EXPECT_EQ(ai->getFaceID(), 5);
    EXPECT_EQ(ai->getNickName(), "");
    EXPECT_EQ(ai->getLineNumber(), 2);
    EXPECT_EQ(first->getHairID(), 8);
}

TEST_F(NetTest, JoinsAndLeavesWhileTheMenuRunsAreOnlyStored) {
    RacePeer peer;
    connectTo(peer);
    showMenu();
    peer.sendFrame(2021, Bytes().player(9, "새친구", 8, 9, -1000, 5));
    peer.sendFrame(2022, Bytes().i64(6));
    UserData* user = UserData::getInstance();
    // The leave was sent second, so once it is stored the join before it is stored as well.
    ASSERT_TRUE(pumpUntil([&] { return user->getListOutPlayerInfo()->size() == 1; }));
    // Further frames give the menu a chance to use up the lists; both entries must still be there
    // afterwards.
    frames(3);
    ASSERT_EQ(user->getListInPlayerInfo()->size(), 1u);
    EXPECT_EQ(user->getListInPlayerInfo()->at(0)->getNickName(), "새친구");
    // This runner has a name, unlike the AI in the room test, yet its hair 8 is still hidden: the
    // deco of -1000 decides, not an empty name.
    EXPECT_EQ(user->getListInPlayerInfo()->at(0)->getHairID(), -1);
    EXPECT_EQ(user->getListOutPlayerInfo()->at(0)->getMemberUID(), 6);
    EXPECT_FALSE(raceRunning());
}

TEST_F(NetTest, TheServerDrivesTheRaceStatesAndResults) {
    RacePeer peer;
    connectTo(peer);
    // The arena has to be in the database before enterRoom(), because the race takes its length
    // from it. A distance of 10 gives a track of 9600 here, the figure the finish check below
    // depends on.
    ObjectArenaDB* arena = ObjectArenaDB::create();
    arena->setArenaID(1);
    arena->setDistance(10);
    DataBase::getInstance()->getMapArenaDB()->insert(1, arena);
    UserData::getInstance()->setArenaID(1);
    enterRoom(peer);
    ASSERT_EQ(layer()->getNodeBackground()->getTotalDistance(), 9600);
    UserData* user = UserData::getInstance();
    ObjectPlayerInfo* five = user->getMapRoomPlayerInfo()->at(5);
    ObjectPlayerInfo* six = user->getMapRoomPlayerInfo()->at(6);

    peer.sendFrame(2002, Bytes().i64(123456));
    ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_READY; }));
    EXPECT_EQ(user->getReadyTime(), 123456);
    peer.sendFrame(2004);
    ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_START; }));

    // Positions: unknown runners are skipped; one that reached the finish only moves.
    peer.sendFrame(2023, Bytes().i32(1).i64(6).i32(9000).f32(1.5f).i64(700));
    ASSERT_TRUE(pumpUntil([&] { return six->getDistance() == 9000; }));
    // Each entry is uid, distance, speed and target time, 24 bytes. The unknown 99 comes first:
    // its bytes must still be stepped over, or runner 5 would be read from the wrong offset.
    // Runner 6 arrives at 9600, the full track, so its new speed 9.0 and time 2000 are ignored.
    peer.sendFrame(
        2023,
        Bytes().i32(3).i64(99).i32(1).f32(1).i64(1).i64(5).i32(500).f32(3.5f).i64(1000).i64(6).i32(9600).f32(9.0f).i64(
            2000));
    ASSERT_TRUE(pumpUntil([&] { return five->getDistance() == 500; }));
    EXPECT_FLOAT_EQ(five->getRunningSpeed(), 3.5f);
    EXPECT_EQ(five->getTargetTime(), 1000);
    EXPECT_EQ(six->getDistance(), 9600);
    EXPECT_FLOAT_EQ(six->getRunningSpeed(), 1.5f);
    EXPECT_EQ(six->getTargetTime(), 700);

    peer.sendFrame(2008, Bytes().i64(654321));
    ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_FINISH; }));
    EXPECT_EQ(user->getReadyTime(), 654321);

    // Runner 6 is left out of the results, so its rank must be the same afterwards.
    const int sixRank = six->getRank();
    // Quest id 12 and a count of 2, then per runner: uid, rank, record, track record flag, gold
    // and extra gold. As with positions, the unknown 99 comes first and must be skipped at its
    // full 32 bytes.
    peer.sendFrame(
        2009,
        Bytes().i32(12).i32(2).i64(99).i32(1).i64(1).i32(1).i32(1).i32(1).i64(5).i32(1).i64(30123).i32(1).i32(100).i32(
            10));
    ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_GAMEOVER; }));
    EXPECT_EQ(user->getCompletedQuestID(), 12);
    EXPECT_EQ(five->getRank(), 1);
    EXPECT_EQ(five->getRecord(), 30123);
    EXPECT_EQ(five->getIsTrackRecord(), 1);
    EXPECT_EQ(five->getRewardGold(), 100);
    EXPECT_EQ(five->getRewardAddGold(), 10);
    EXPECT_EQ(six->getRank(), sixRank);

    // With the results in, the server closing the connection is no news for the player.
    peer.closeClient();
    ASSERT_TRUE(pumpUntil([] { return tcp()->getSocket() == nullptr; }));
    frames(5);
    EXPECT_EQ(popup()->getParent(), nullptr);
}

TEST_F(NetTest, AServerErrorIsShownTheConnectionClosedAndConfirmingLeavesTheRace) {
    RacePeer peer;
    connectTo(peer);
    enterRoom(peer);
    // Shown beforehand so that the error has an indicator to hide.
    GameManager::getInstance()->getLayerPopUpIndicator()->showIndicator();
    peer.sendFrame(4000, Bytes().str("점검 중입니다"));
    ASSERT_TRUE(pumpUntil([] { return popupShows("점검 중입니다"); }));
    EXPECT_EQ(tcp()->getErrorMessage(), "점검 중입니다");
    EXPECT_EQ(tcp()->getSocket(), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getLayerPopUpIndicator()->getParent(), nullptr);
    EXPECT_TRUE(peer.clientClosed());

    frames(12); // the dialog has opened
    // Calls the button's handler directly in place of a tap.
    popup()->callBackButtonNodeButton1();
    ASSERT_TRUE(pumpUntil(
        [] { return dynamic_cast<SceneMenu*>(engine::Director::getInstance()->getRunningScene()) != nullptr; }));
}

TEST_F(NetTest, AnUnknownOpcodeShowsAPopupAndKeepsTheConnection) {
    RacePeer peer;
    connectTo(peer);
    peer.sendFrame(3333, Bytes().i32(1));
    ASSERT_TRUE(pumpUntil([] { return popupShows("[ERROR] 지정하지 않은 프로토콜"); }));
    EXPECT_TRUE(tcp()->IsReady());
    peer.sendFrame(2001);
    auto frame = nextFrame(peer);
    ASSERT_TRUE(frame);
    // The login type was not set in this test, so the fresh user data answers with 1001. An answer
    // at all means the unknown frame's payload was consumed and the next header was read from its
    // proper start.
    EXPECT_EQ(frame->opcode, 1001);
}

TEST_F(NetTest, LengthFieldsOutsideAFrameEitherDropFourBytesOrEndTheConnection) {
    struct Case {
        short lengthField;
        bool closes;
    };
    // Lengths 1 to 3 are too short to cover the header but let the stream go on; zero, negative
    // values and 2049 end it.
    const Case cases[] = {{1, false}, {2, false}, {3, false}, {0, true}, {-1, true}, {-32768, true}, {2049, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthField);
        TcpManager::resetInstanceForTests();
        // The popup of the case before must be gone, or its text would fulfil this case's wait.
        GameManager::getInstance()->getLayerPopUpCommon()->closePopUpNow();
        RacePeer peer;
        connectTo(peer);
        // The bad header, then a good greeting right behind it.
        peer.sendRaw(concat({RacePeer::frameBytes(2001, c.lengthField, {}), RacePeer::frameBytes(2001, 4, {})}));
        if (c.closes) {
            ASSERT_TRUE(pumpUntil([] { return tcp()->getSocket() == nullptr; }));
            EXPECT_TRUE(peer.clientClosed());
            // The race could not go on: the player hears it once.
            ASSERT_TRUE(pumpUntil([] { return popupShows(TcpManager::kLostConnectionText); }));
        } else {
            auto frame = nextFrame(peer);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->opcode, 1001);
            EXPECT_TRUE(tcp()->IsReady());
        }
    }
}

TEST_F(NetTest, APayloadShorterThanItsLayoutIsDroppedWhole) {
    // The 28 bytes in front of the entry count are valid, so the cases built on them fail at the
    // count or in the entries.
    const std::vector<uint8_t> head = Bytes().i64(1000).i64(2000).i32(1).i64(45000);
    // The first case holds one complete entry, which must not be kept either: the whole frame is
    // checked before anything is stored. The nickname case announces 500 bytes and ends there.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"one entry of two", concat({head, Bytes().i32(2).player(5, "가", 1, 1, 0, 2)})},
        {"negative count", concat({head, Bytes().i32(-1)})},
        {"count beyond the frame", concat({head, Bytes().i32(100000).player(5, "가", 1, 1, 0, 2)})},
        {"nickname past the end", concat({head, Bytes().i32(1).i64(5).i32(500)})},
        {"header cut", Bytes().i64(1000).i32(3)},
    };
    RacePeer peer;
    connectTo(peer);
    showMenu();
    UserData* user = UserData::getInstance();
    for (const auto& [name, payload] : cases) {
        SCOPED_TRACE(name);
        peer.sendFrame(2020, payload);
        // The connection stays and answers the next greeting; nothing of the room was taken.
        peer.sendFrame(2001);
        auto frame = nextFrame(peer);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->opcode, 1001);
        EXPECT_TRUE(user->getListRoomPlayerInfo()->empty());
        EXPECT_TRUE(user->getListInPlayerInfo()->empty());
        EXPECT_EQ(user->getReadyTime(), 0);
        EXPECT_FALSE(raceRunning());
    }
    // A short 2023 changes no runner.
    peer.sendFrame(2023, Bytes().i32(2).i64(5).i32(500).f32(1).i64(1));
    peer.sendFrame(2001);
    // No room was entered, so there is no runner to compare; the answered greeting shows that the
    // short frame left the connection working.
    ASSERT_TRUE(nextFrame(peer));
}

TEST_F(NetTest, NothingIsSentWithoutAnOpenConnection) {
    char payload[8] = {};
    EXPECT_EQ(tcp()->NetSend(1004, payload, 8), 0);

    RacePeer peer;
    connectTo(peer);
    EXPECT_EQ(tcp()->NetSend(1004, payload, 8), 1);
    // With the closing flag set, a send is refused although the socket is still there. The flag is
    // taken back so that the rest of the test runs on a normal connection.
    tcp()->setIsOnClose(true);
    EXPECT_EQ(tcp()->NetSend(1028, payload, 8), 0);
    tcp()->setIsOnClose(false);
    auto frame = nextFrame(peer);
    ASSERT_TRUE(frame);
    // The first frame to arrive is the accepted 1004, not the refused 1028.
    EXPECT_EQ(frame->opcode, 1004);

    tcp()->disconnect();
    EXPECT_EQ(tcp()->getSocket(), nullptr);
    EXPECT_EQ(tcp()->NetSend(1028, payload, 8), 0);
    tcp()->disconnect(); // a second one does nothing
    EXPECT_TRUE(peer.clientClosed());
    // Leaving on purpose is no lost connection.
    frames(5);
    EXPECT_EQ(popup()->getParent(), nullptr);
}

TEST_F(NetTest, AServerThatCannotBeReachedIsToldOnceAndHidesTheIndicator) {
    RacePeer peer;
    // The port was bound a moment ago and is now closed, which gives a loopback port number
    // without a listener to connect to.
    peer.stopListening();
    LayerPopUpIndicator* indicator = GameManager::getInstance()->getLayerPopUpIndicator();
    indicator->showIndicator();
    tcp()->connect(peer.getPort());
    ASSERT_TRUE(pumpUntil([] { return popupShows(TcpManager::kLostConnectionText); }));
    EXPECT_EQ(tcp()->getSocket(), nullptr);
    EXPECT_EQ(indicator->getParent(), nullptr);
    EXPECT_NE(tcp()->getStringLog().find("onError"), std::string::npos);
    popup()->closePopUpNow();
    // After the popup is closed, 30 more frames would bring up a second report if the failure were
    // announced again.
    frames(30);
    EXPECT_EQ(popup()->getParent(), nullptr);
}
