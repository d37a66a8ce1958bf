/*
 * Runs the game's side of a race: it holds the one current connection, turns game actions into
 * packets and applies the server's frames to the player data and the race screen. connect() starts
 * a socket, whose events come back through onOpen, onMessage, onClose and onError; onMessage picks
 * a handler by opcode, which decodes the frame, stores the values and then notifies a screen,
 * directly or a moment later. A finished socket moves to a retired list, which update() empties
 * once the workers are done. Two flags decide what the player hears about an ended connection:
 * awaitingResults allows one report, and closingOnRequest silences a close the game asked for.
 */
#include "net/TcpManager.h"

#include "net/ByteBuffer.h"
#include "net/RaceMessages.h"
#include "net/RaceSessionScreens.h"
#include "net/TsThreadHelper.h"

#include "api/ApplicationManager.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "util/CommonUtil.h"
#include "util/ServerClock.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstdio>

#ifndef RUNNER_RACE_HOST
// Used when the build does not define a host; setHost() can still replace it at run time.
#define RUNNER_RACE_HOST "127.0.0.1"
#endif

using namespace engine;

const char* const TcpManager::kLostConnectionText = "경기 서버와 연결이 끊어졌습니다.";

namespace {

// Null until the first getInstance() and again after resetInstanceForTests().
TcpManager* s_instance = nullptr;
// Not owned here. It may be null, so each use tests it first.
RaceSessionScreens* s_screens = nullptr;

// The heartbeat asks the server for an answer after this much frame time.
constexpr float kHeartBeatSeconds = 2.0f;

// The string is built on the first call, so setHost() works whatever order static objects are
// initialised in.
std::string& raceHost() {
    static std::string host = RUNNER_RACE_HOST;
    return host;
}

// The race screen that joined the session, and whether it is what the player sees.
RaceSessionListener* raceLayer() {
    // Reads the pointer rather than calling getInstance(), so that asking for the screen does not
    // create a manager.
    return s_instance ? s_instance->getListener() : nullptr;
}

bool raceSceneRunning() {
    RaceSessionListener* race = raceLayer();
    return race && race->isRaceShowing();
}

// A runner of the room as the server described it. A decoID of -1000 is a figure without hair and head.
ObjectPlayerInfo* makePlayer(const race::PlayerEntry& entry) {
    ObjectPlayerInfo* player = ObjectPlayerInfo::create();
    player->setMemberUID(entry.memberUID);
    player->setNickName(entry.nickName);
    player->setSkinID(entry.skinID);
    player->setShirtsID(entry.shirtsID);
    player->setPantsID(entry.pantsID);
    player->setHairID(entry.hairID);
    player->setFaceID(entry.faceID);
    player->setHeadID(entry.headID);
    player->setDecoID(entry.decoID);
    player->setLineNumber(entry.lineNumber);
    // Has to follow the plain setters above, because it overwrites the hair and head they have
    // just stored.
    if (entry.decoID == -1000) {
        player->setHairID(-1);
        player->setHeadID(-1);
    }
    player->setDistance(0);
    player->setRunningSpeed(0);
    return player;
}

// Gives 0 while no member data is loaded; packets built then carry 0 as the sender.
int64_t ownMemberUID() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    return member ? member->getMemberUID() : 0;
}

// Every message of the player begins with his memberUID.
void startWithMember(WorldPacket& packet) {
    // The cast fixes which overload of the stream operator writes the id, and so its width in the
    // packet.
    packet << static_cast<unsigned long long>(ownMemberUID());
}

void sendPacket(short opcode, WorldPacket& packet) {
    // The result of NetSend is not looked at: a packet built while the connection is not open is
    // simply dropped.
    TcpManager::getInstance()->NetSend(opcode, packet.contents(), static_cast<short>(packet.size()));
}

} // namespace

TcpManager* TcpManager::getInstance() {
    // There is no lock around the creation, so the first call must not come from two threads at
    // once.
    if (!s_instance) s_instance = new TcpManager();
    return s_instance;
}

void TcpManager::resetInstanceForTests() {
    if (!s_instance) return;
    // A socket being destroyed tells its delegate nothing.
    delete s_instance;
    s_instance = nullptr;
}

void TcpManager::setScreens(RaceSessionScreens* screens) {
    s_screens = screens;
}

TcpManager::TcpManager() {
    initManager();
}

TcpManager::~TcpManager() {
    // The scheduled callback captures this, so it has to go before the members do. Destroying the
    // sockets afterwards waits for any worker still running.
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    socket.reset();
    retired.clear();
}

// Resets the session's texts, flags and heartbeat figures, but leaves the socket, connected and
// awaitingResults alone.
void TcpManager::initManager() {
    isOnClose = false;
    errorMessage.clear();
    dataLength = 0;
    stringLog = "START";
    // Starting from the current time makes the first heartbeat interval count from here instead of
    // from zero.
    lastHeartBeat = ServerClock::getInstance()->getCurrentServerTime();
    heartBeatInterval = 0;
    nickName.clear();
    photoUrl.clear();
    fixingDesc = "서버점검중입니다.\n잠시후 다시 접속해주세요";
    enemyConnected = false;
    serverConnected = false;
    isUserDisConnected = false;
}

void TcpManager::setHost(const std::string& host) {
    // Takes effect with the next connect(); a connection already made keeps its address.
    raceHost() = host;
}
const std::string& TcpManager::getHost() {
    return raceHost();
}

namespace {
// 0 means no override, and connect() then uses the port it was given.
int s_racePort = 0;
}
void TcpManager::setPort(int port) {
    // A port outside 1 to 65535 removes the override: 65535 is kept, while 70000 or -1 stores 0.
    s_racePort = port > 0 && port <= 65535 ? port : 0;
}
int TcpManager::getPort() {
    return s_racePort;
}

void TcpManager::connect(int port) {
    // One race at a time: frames of an older connection must not reach this session's room.
    if (socket) disconnect();
    // Still set when disconnect() got no onClose: it returned early because connected was false,
    // or the worker had already ended the connection and its message was still waiting. The
    // delegate is taken away so that this late event cannot be mistaken for one of the new
    // session.
    if (socket) {
        socket->forgetDelegate();
        socket->close();
        retireSocket();
    }

    char url[300];
    std::snprintf(url, sizeof url, "tcp://%s:%d", raceHost().c_str(), s_racePort > 0 ? s_racePort : port);
    ApplicationManager::ccLog("TcpManager connect %s", url);
    // The session's frame runs before the new connection's pump: the heartbeat is counted first each frame.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Retired sockets may have kept the update scheduled, and scheduleUpdate() does nothing in
    // that case. Removing it first is what renews its place ahead of the new pump.
    scheduler->unscheduleUpdate(this);
    scheduleUpdate();
    heartBeatAccumulator = 0;
    socket = std::make_unique<TCPSocket>();
    // When init fails the socket is retired like an ended one, which leaves the pointer null for
    // the check at the end.
    if (!socket->init(*this, url)) {
        socket->forgetDelegate();
        retireSocket();
    }
    isOnClose = false;
    connected = true;
    // Must be set before the report below, which does nothing unless results are awaited. For a
    // failed init the report then clears both flags again.
    awaitingResults = true;
    if (!socket) reportLostConnection();
}

// Ends the current connection without a message to the player. A second call returns at once,
// because connected is cleared before anything else.
void TcpManager::disconnect() {
    if (!connected) return;
    connected = false;
    if (!socket) return;
    // The flag needs to be up only during close(), since onClose arrives inside that call; onClose
    // reads it and skips the lost connection report.
    closingOnRequest = true;
    socket->close(); // reports onClose at once, which retires the socket
    closingOnRequest = false;
}

void TcpManager::scheduleUpdate() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Lets connect() and retireSocket() both ask for the update without registering it twice.
    if (scheduler->isUpdateScheduled(this)) return;
    scheduler->scheduleUpdate(
        this, 0, [this](float dt) { update(dt); }, false);
}

void TcpManager::retireSocket() {
    if (!socket) return;
    // The move sets socket to null but keeps the object alive, which matters because this can run
    // inside one of that socket's own delegate calls. The update is then scheduled so that the
    // list is emptied even with no connection left.
    retired.push_back(std::move(socket));
    scheduleUpdate();
}

void TcpManager::update(float dt) {
    // Ended in an earlier frame, after their last call had returned. Each goes once its worker is done: the
    // worker's close of the descriptor may linger while the server takes the last bytes, and the game does
    // not wait for that.
    std::erase_if(retired, [](const std::unique_ptr<TCPSocket>& old) { return old->hasWorkerEnded(); });
    // Without a connection there is no heartbeat to count; the update stays scheduled only as long
    // as a retired socket still waits for its worker.
    if (!socket) {
        if (retired.empty()) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        return;
    }
    heartBeatAccumulator += dt;
    // The limit must be exceeded, and the remainder is discarded. With frames of 0.5 s the sum
    // reaches 2.0 without sending, and the heartbeat goes out at 2.5.
    if (heartBeatAccumulator > kHeartBeatSeconds) {
        heartBeatAccumulator = 0;
        socketProtocolHeartBeat();
    }
}

std::string TcpManager::diagnostics() const {
    char text[512];
    // snprintf ends the text after 511 characters, so a long stringLog can push the heartbeat
    // interval out of it.
    std::snprintf(text, sizeof text, "%d\n\n%s\n%lld", dataLength, stringLog.c_str(),
                  static_cast<long long>(heartBeatInterval));
    return text;
}

int TcpManager::NetSend(short opcode, void* payload, short length) {
    // 0 means nothing was handed over. 1 means only that the socket was given the frame: send()
    // still drops it while the delegate holds sending back.
    if (isOnClose || !socket || socket->getReadyState() != TCPSocket::OPEN) return 0;
    socket->send(opcode, static_cast<const char*>(payload), length);
    return 1;
}

bool TcpManager::IsReady() const {
    return socket && socket->getReadyState() == TCPSocket::OPEN;
}

// ---- messages to the server ----

void TcpManager::socketProtocolHeartBeat() {
    ApplicationManager::ccLog("HEART_BEAT send");
    WorldPacket packet;
    startWithMember(packet);
    sendPacket(race::OP_HEART_BEAT, packet);
}

void TcpManager::socketProtocolLogin() {
    WorldPacket packet;
    startWithMember(packet);
    // The order of the writes is the layout of the packet: the member first, then the arena.
    // Reordering them changes what the receiver reads.
    packet << static_cast<unsigned int>(UserData::getInstance()->getArenaID());
    sendPacket(race::OP_LOGIN, packet);
}

void TcpManager::socketProtocolLoginRoomCreate() {
    WorldPacket packet;
    startWithMember(packet);
    packet << static_cast<unsigned int>(UserData::getInstance()->getCreateArenaID());
    // The name follows the arena to create; the packet for entering a room carries the name
    // without an arena.
    packet.AppendPacketString(UserData::getInstance()->getRoomName());
    sendPacket(race::OP_LOGIN_ROOM_CREATE, packet);
}

void TcpManager::socketProtocolLoginRoomIn() {
    WorldPacket packet;
    startWithMember(packet);
    packet.AppendPacketString(UserData::getInstance()->getRoomName());
    sendPacket(race::OP_LOGIN_ROOM_IN, packet);
}

void TcpManager::socketProtocolUserRun(int distance, float speed) {
    WorldPacket packet;
    startWithMember(packet);
    packet << static_cast<unsigned int>(distance);
    packet << speed;
    // The time is the estimated server time, not the device clock, so the position is stamped on
    // the clock shared with the server.
    packet << static_cast<unsigned long long>(ServerClock::getInstance()->getCurrentServerTime());
    sendPacket(race::OP_USER_RUN, packet);
}

void TcpManager::socketProtocolChat(int first, int second) {
    WorldPacket packet;
    startWithMember(packet);
    packet << static_cast<unsigned int>(first);
    packet << static_cast<unsigned int>(second);
    sendPacket(race::OP_CHAT, packet);
}

void TcpManager::socketProtocolRoomStart() {
    WorldPacket packet;
    startWithMember(packet);
    sendPacket(race::OP_ROOM_START, packet);
}

void TcpManager::socketProtocolBooster() {
    WorldPacket packet;
    startWithMember(packet);
    sendPacket(race::OP_BOOSTER, packet);
}

void TcpManager::socketProtocolPing() {
    WorldPacket packet;
    // The counter is a short on purpose: the numbers 1 to 36 then go through the stream's short
    // overload, where an int would select another width.
    for (short i = 1; i <= 36; ++i) packet << i;
    packet.AppendPacketString("테스트");
    sendPacket(race::OP_PING, packet);
}

// ---- connection events ----

void TcpManager::onOpen(TCPSocket* from) {
    // Starts the log text afresh, while the end of a connection appends to it. An older socket
    // opening late changes nothing.
    if (from == socket.get()) stringLog = "TCP Socket Server Connected\n";
}

void TcpManager::onClose(TCPSocket* from) {
    // connectionEnded() stands first so that the socket is retired even when the close was
    // requested; only the report depends on the flag.
    if (connectionEnded(from, "TCP Socket Server onDisConnected\n") && !closingOnRequest) reportLostConnection();
}

void TcpManager::onError(TCPSocket* from, const TCPSocket::ErrorCode& error) {
    // Indexed by the value of ErrorCode, so the order must follow that enum: 0, 1, 2.
    static const char* const names[] = {"TimeOut", "ConnectionFailure", "Unknown"};
    ApplicationManager::ccLog("TCP Socket Server onError %s", names[static_cast<int>(error)]);
    if (connectionEnded(from, "TCP Socket Server onError\n")) reportLostConnection();
}

// The connection is forgotten either way (and destroyed next frame); true when it was the current one.
bool TcpManager::connectionEnded(TCPSocket* from, const char* logLine) {
    // Compared before retiring, because retireSocket() empties the pointer and the comparison
    // would then fail.
    const bool current = from == socket.get();
    if (current) retireSocket();
    stringLog += logLine;
    return current;
}

// The connection could not be made, or ended before the results: the player is told once, and confirming
// from the race scene goes back to the menu.
void TcpManager::reportLostConnection() {
    // Results or a server error have already cleared this flag, so the close that follows them
    // stays silent. Clearing it here limits the report to one per connect().
    if (!awaitingResults) return;
    awaitingResults = false;
    connected = false;
    if (s_screens) s_screens->showRaceError(kLostConnectionText);
}

void TcpManager::onErrorFunc() {
    if (s_screens) s_screens->leaveRace();
}

void TcpManager::dropSilentConnection() {
    if (!awaitingResults) return;
    ApplicationManager::ccLog("TcpManager the race server went silent");
    // disconnect() closes quietly, so the report has to be made separately. It must come second:
    // it clears connected, and disconnect() would then return without closing the socket.
    disconnect();
    reportLostConnection();
}

// ---- messages from the server ----

void TcpManager::deferOnRaceLayer(std::function<void(RaceSessionListener*)> step, bool onlyWhileRacing) {
    // The screen is looked up when the step runs, not when the message arrived, so a screen that
    // has joined in between still gets it. With onlyWhileRacing the step is dropped unless the
    // race is showing at that moment; with no screen or node it is dropped in either case.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([step, onlyWhileRacing] {
        if (onlyWhileRacing && !raceSceneRunning()) return;
        RaceSessionListener* race = raceLayer();
        Node* node = race ? race->getRaceNode() : nullptr;
        if (!node) return;
        // The action belongs to the screen's node: it goes, and the step with it, when the screen goes.
        node->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([race, step] { step(race); })));
    });
}

void TcpManager::deferOnRunningScene(std::function<void()> step) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread([step] {
        // The scene is chosen when the function runs, so the step lands on whatever the player
        // sees by then. It needs no race screen, which suits errors that arrive before the race
        // has opened.
        Scene* running = Director::getInstance()->getRunningScene();
        if (!running) return;
        running->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create(step)));
    });
}

// Each opcode the server sends has one handler: it decodes the frame (RaceMessages, where a payload shorter
// than its layout is dropped whole) and then applies the message. Anything not listed is the unknown opcode.
const TcpManager::OpcodeHandler TcpManager::kHandlers[] = {
    {race::S2C_HEART_BEAT, &TcpManager::onHeartBeat}, {race::S2C_TEST, &TcpManager::onTest},
    {race::S2C_GREETING, &TcpManager::onGreeting},    {race::S2C_READY, &TcpManager::onReady},
    {race::S2C_START, &TcpManager::onStart},          {race::S2C_FINISH, &TcpManager::onFinish},
    {race::S2C_GAMEOVER, &TcpManager::onGameOver},    {race::S2C_ROOM_IN, &TcpManager::onRoomIn},
    {race::S2C_USER_IN, &TcpManager::onUserIn},       {race::S2C_USER_OUT, &TcpManager::onUserOut},
    {race::S2C_USER_RUN, &TcpManager::onUserRun},     {race::S2C_IGNORED, &TcpManager::onIgnored},
    {race::S2C_BOOSTER, &TcpManager::onBooster},      {race::BOTH_ERROR, &TcpManager::onServerError},
};

void TcpManager::onMessage(TCPSocket*, const TCPSocket::Data& data) {
    // Text frames and empty ones carry no opcode and are ignored.
    if (!data.isBinary || data.bytes.empty()) return;
    const char* frame = data.bytes.data();
    const int length = static_cast<int>(data.bytes.size());
    race::PacketReader header(frame, length);
    const short opcode = header.readInt16();
    const short lengthField = header.readInt16();
    // One check covers both reads above, so a frame too short for opcode and length is dropped
    // before dataLength changes or a handler is called.
    if (!header.ok()) return;
    dataLength = lengthField;
    // Handlers get the whole frame, header included, and the first matching entry ends the search.
    for (const OpcodeHandler& entry : kHandlers)
        if (entry.opcode == opcode) return (this->*entry.handle)(frame, length);
    onUnknownOpcode(frame, length);
}

void TcpManager::onHeartBeat(const char* frame, int length) {
    int64_t serverTime = 0;
    if (!race::decodeInt64(frame, length, serverTime)) return;
    ApplicationManager::ccLog("HEART_BEAT");
    ServerClock* clock = ServerClock::getInstance();
    const int64_t now = clock->getCurrentServerTime();
    // The time between two answers as shown by diagnostics(): an answer at 12500 after one at
    // 10400 gives 2100.
    heartBeatInterval = now - lastHeartBeat;
    lastHeartBeat = now;
    // One more sample of server time minus device time, in milliseconds: 5000 against 4800 adds
    // 200. It is added after the current time was read, so this sample has no part in the interval
    // above.
    clock->getListTimeGap()->push_back(serverTime - CommonUtil::getCurrentMilliSeconds());
    deferOnRaceLayer([](RaceSessionListener* race) { race->receiveHeartBeat(); }, true);
}

void TcpManager::onTest(const char* frame, int length) {
    race::decodeTest(frame, length);
}

void TcpManager::onGreeting(const char*, int) {
    // The greeting is answered with the login that fits how the player enters: 0 by arena, 1 by
    // creating a room, 2 by entering a named room. Another value sends nothing. The manager is
    // fetched when the function runs, so the lambda holds no pointer to this one.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        TcpManager* manager = TcpManager::getInstance();
        switch (UserData::getInstance()->getLoginType()) {
        case 0:
            manager->socketProtocolLogin();
            break;
        case 1:
            manager->socketProtocolLoginRoomCreate();
            break;
        case 2:
            manager->socketProtocolLoginRoomIn();
            break;
        default:
            break;
        }
    });
}

void TcpManager::onReady(const char* frame, int length) {
    int64_t readyTime = 0;
    if (!race::decodeInt64(frame, length, readyTime)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_READY");
    // Stored at once, before the deferred step, so that roomSetting() can already read it. The
    // false below lets the step reach a joined screen that is not showing yet.
    UserData::getInstance()->setReadyTime(readyTime);
    deferOnRaceLayer([](RaceSessionListener* race) { race->roomSetting(RaceSessionListener::STATE_READY); }, false);
}

void TcpManager::onStart(const char*, int) {
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_START");
    deferOnRaceLayer([](RaceSessionListener* race) { race->roomSetting(RaceSessionListener::STATE_START); }, false);
}

// The ready time now is the end of the race.
void TcpManager::onFinish(const char* frame, int length) {
    int64_t endTime = 0;
    if (!race::decodeInt64(frame, length, endTime)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_FINISH");
    // Replaces the value onReady stored, again ahead of the step that tells the screen.
    UserData::getInstance()->setReadyTime(endTime);
    deferOnRaceLayer([](RaceSessionListener* race) { race->roomSetting(RaceSessionListener::STATE_FINISH); }, false);
}

void TcpManager::onGameOver(const char* frame, int length) {
    race::GameOver message;
    if (!race::decodeGameOver(frame, length, message)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_GAMEOVER");
    // The race is decided, so a connection that ends from here on is no longer reported as lost.
    awaitingResults = false;
    UserData* user = UserData::getInstance();
    user->setCompletedQuestID(message.completedQuestID);
    for (const race::ResultEntry& entry : message.results) {
        ObjectPlayerInfo* player = user->getMapRoomPlayerInfo()->at(entry.memberUID);
        // A result for a member who is not in the room map is skipped, and the others are still
        // applied.
        if (!player) continue;
        player->setRank(entry.rank);
        player->setRecord(entry.record);
        player->setIsTrackRecord(entry.isTrackRecord);
        player->setRewardGold(entry.rewardGold);
        player->setRewardAddGold(entry.rewardAddGold);
    }
    // Called directly, after the loop, so the screen finds ranks and rewards already filled in.
    if (RaceSessionListener* race = raceLayer()) race->roomSetting(RaceSessionListener::STATE_GAMEOVER);
}

void TcpManager::onUserIn(const char* frame, int length) {
    race::PlayerEntry entry;
    if (!race::decodeUserIn(frame, length, entry)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_USER_IN");
    // The newcomer is only queued here; memberInSetting() is the screen's cue to take him up. If
    // the race is not showing the cue is dropped, but the entry stays in the list.
    UserData::getInstance()->getListInPlayerInfo()->pushBack(makePlayer(entry));
    deferOnRaceLayer([](RaceSessionListener* race) { race->memberInSetting(); }, true);
}

void TcpManager::onUserOut(const char* frame, int length) {
    int64_t memberUID = 0;
    if (!race::decodeInt64(frame, length, memberUID)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_USER_OUT");
    // Only the id is filled in: this object says who left and is not the runner held in the room
    // map.
    ObjectPlayerInfo* player = ObjectPlayerInfo::create();
    player->setMemberUID(memberUID);
    UserData::getInstance()->getListOutPlayerInfo()->pushBack(player);
    // Only logs. The entry above stays queued, and the deferred step makes its own check of the
    // screen later.
    if (!raceSceneRunning()) ApplicationManager::ccLog("Exception catch PACKET_S2C_PROTOCOL_USER_OUT");
    deferOnRaceLayer([](RaceSessionListener* race) { race->memberOutSetting(); }, true);
}

void TcpManager::onUserRun(const char* frame, int length) {
    std::vector<race::RunEntry> entries;
    if (!race::decodeUserRun(frame, length, entries)) return;
    RaceSessionListener* race = raceLayer();
    UserData* user = UserData::getInstance();
    for (const race::RunEntry& entry : entries) {
        ObjectPlayerInfo* player = user->getMapRoomPlayerInfo()->at(entry.memberUID);
        if (!player) continue;
        // The distance is stored for each known runner, also past the finish. With a race distance
        // of 1000, an entry at 999 updates speed and target too, while one at 1000 changes the
        // distance alone.
        player->setDistance(entry.distance);
        // At the finish the figure keeps gliding on its last speed and target.
        if (!race || entry.distance < race->getRaceDistance()) {
            player->setTargetTime(entry.targetTime);
            player->setRunningSpeed(entry.runningSpeed);
        }
    }
}

// Has an entry in the table so that this opcode does not end in onUnknownOpcode() and its notice.
void TcpManager::onIgnored(const char*, int) {}

void TcpManager::onBooster(const char* frame, int length) {
    int64_t memberUID = 0;
    if (!race::decodeInt64(frame, length, memberUID)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_BOOSTER");
    // Passed on directly, without the short delay, and dropped when no race screen has joined.
    if (RaceSessionListener* race = raceLayer()) race->memberBooster(memberUID);
}

void TcpManager::onServerError(const char* frame, int length) {
    std::string text;
    if (!race::decodeError(frame, length, text)) return;
    ApplicationManager::ccLog("BOTH_PROTOCOL_ERROR");
    errorMessage = text;
    // Cleared now rather than in the deferred step: if the server closes the connection first, the
    // lost connection text does not appear on top of its own error.
    awaitingResults = false;
    // The text is captured by value because the frame and the local string are gone when the step
    // runs.
    deferOnRunningScene([text] {
        if (s_screens) s_screens->showRaceError(text);
        TcpManager::getInstance()->disconnect();
    });
}

void TcpManager::onUnknownOpcode(const char*, int) {
    ApplicationManager::ccLog("ELSE_PROTOCOL_NULL");
    // Only shows a notice; the connection stays open and later frames are handled as usual.
    deferOnRunningScene([] {
        if (s_screens) s_screens->showNotice("[ERROR] 지정하지 않은 프로토콜");
    });
}

void TcpManager::onRoomIn(const char* frame, int length) {
    race::RoomIn message;
    if (!race::decodeRoomIn(frame, length, message)) return;
    ApplicationManager::ccLog("PACKET_S2C_PROTOCOL_ROOM_IN");
    UserData* user = UserData::getInstance();
    // The gap is server time minus device time in milliseconds, narrowed to 32 bits: 1000250
    // against 1000000 gives 250.
    ServerClock::getInstance()->setTimeGap(
        static_cast<int32_t>(message.serverTime - CommonUtil::getCurrentMilliSeconds()));
    user->setReadyTime(message.readyTime);
    user->setTrackRecord(message.trackRecord);

    ObjectPlayerInfo* own = ObjectPlayerInfo::create();
    // Without member data the own runner is still added, with the id and look that create() gave
    // it.
    if (ObjectMemberData* member = user->getObjectMemberData()) {
        own->setMemberUID(member->getMemberUID());
        own->setNickName(member->getNickName());
        own->copyLookFrom(*member);
    }
    // The line comes from the message, since the server assigns it for this room.
    own->setLineNumber(message.lineNumber);
    own->setDistance(0);
    own->setRunningSpeed(0);
    user->getListInPlayerInfo()->pushBack(own);

    for (const race::PlayerEntry& entry : message.players) {
        ObjectPlayerInfo* player = makePlayer(entry);
        // The same object goes into both containers. The map is what onUserRun and onGameOver
        // search by memberUID, so what they write also shows in the list.
        user->getMapRoomPlayerInfo()->insert(entry.memberUID, player);
        user->getListRoomPlayerInfo()->pushBack(player);
    }

    // Comes last, so that the race screen opens with the clock, the times and the runners in
    // place.
    if (s_screens) s_screens->enterRace();
}
