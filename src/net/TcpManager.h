#pragma once

#include "net/RaceSession.h"
#include "net/TCPSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RaceSessionScreens;

// The one link to the race server: opens the connection when the player enters an arena, logs in, turns
// every frame the server sends into session state (UserData), tells the race screen that joined it
// (RaceSessionListener) and the screens around the race (RaceSessionScreens) what happened, and sends the
// race's messages and the heartbeat. Everything here runs on the game thread.
//
// The connection is owned here. One that has ended (closed, lost, refused) is forgotten at once and
// destroyed at the session's next frame, never inside the call in which it reported its end.
class TcpManager : public TCPSocket::Delegate, public RaceSession {
public:
    static TcpManager* getInstance();
    // Drops the connection without callbacks and starts over with a fresh manager. The installed screens
    // stay; a race screen that had joined is let go.
    static void resetInstanceForTests();

    // What the screens around a race do on the session's news; installed once by the app (kept across
    // resetInstanceForTests). Not owned.
    static void setScreens(RaceSessionScreens* screens);

    ~TcpManager() override;

    void initManager();

    // The race server's host name or IPv4 address.
    static void setHost(const std::string& host);
    static const std::string& getHost();
    // The race server's port when it is not the one the game was built to call (a server started on a free
    // port, --race-port); 0, the default, keeps the port each connect names.
    static void setPort(int port);
    static int getPort();

    void connect(int port);
    void disconnect();
    int NetSend(short opcode, void* payload, short length);
    bool IsReady() const;
    TCPSocket* getSocket() const { return socket.get(); }

    void socketProtocolHeartBeat();
    void socketProtocolLogin();
    void socketProtocolLoginRoomCreate();
    void socketProtocolLoginRoomIn();
    void socketProtocolUserRun(int distance, float speed);
    void socketProtocolChat(int first, int second);
    void socketProtocolRoomStart();
    void socketProtocolBooster();
    void socketProtocolPing();

    // The confirm button of the server's error dialog (and of the lost-connection dialog).
    void onErrorFunc();
    // The race layer heard nothing from the server for too long: the connection is given up and, when the
    // results are still to come, the player is told as for any lost connection.
    void dropSilentConnection();

    void onOpen(TCPSocket* socket) override;
    void onMessage(TCPSocket* socket, const TCPSocket::Data& data) override;
    void onClose(TCPSocket* socket) override;
    void onError(TCPSocket* socket, const TCPSocket::ErrorCode& error) override;
    bool isSendingHeld() const override { return isOnClose; }

    // The race screen's reports (RaceSession).
    void reportRun(int distance, float speed) override { socketProtocolUserRun(distance, speed); }
    void reportBooster() override { socketProtocolBooster(); }
    void endRace() override { disconnect(); }
    void giveUpSilentRace() override { dropSilentConnection(); }
    std::string diagnostics() const override;

    // Frame seconds since the last heartbeat went out (or since the connect); one goes out once this passes 2.
    float getHeartBeatAccumulator() const { return heartBeatAccumulator; }

    virtual const std::string& getNickName() const { return nickName; }
    virtual void setNickName(const char* value) { nickName = value ? value : ""; }
    virtual const std::string& getPhotoUrl() const { return photoUrl; }
    virtual void setPhotoUrl(const char* value) { photoUrl = value ? value : ""; }
    virtual const std::string& getFixingDesc() const { return fixingDesc; }
    virtual void setFixingDesc(const char* value) { fixingDesc = value ? value : ""; }
    virtual bool getEnemyConnected() const { return enemyConnected; }
    virtual void setEnemyConnected(bool value) { enemyConnected = value; }
    virtual bool getServerConnected() const { return serverConnected; }
    virtual void setServerConnected(bool value) { serverConnected = value; }
    virtual bool getIsUserDisConnected() const { return isUserDisConnected; }
    virtual void setIsUserDisConnected(bool value) { isUserDisConnected = value; }
    virtual const std::string& getErrorMessage() const { return errorMessage; }
    virtual void setErrorMessage(const char* value) { errorMessage = value ? value : ""; }
    virtual short getDataLength() const { return dataLength; }
    virtual void setDataLength(short value) { dataLength = value; }
    virtual const std::string& getStringLog() const { return stringLog; }
    virtual void setStringLog(const char* value) { stringLog = value ? value : ""; }
    virtual int64_t getLastHeartBeat() const { return lastHeartBeat; }
    virtual void setLastHeartBeat(int64_t value) { lastHeartBeat = value; }
    virtual int64_t getHeartBeatInterval() const { return heartBeatInterval; }
    virtual void setHeartBeatInterval(int64_t value) { heartBeatInterval = value; }
    virtual bool getIsOnClose() const { return isOnClose; }
    virtual void setIsOnClose(bool value) { isOnClose = value; }

    static const char* const kLostConnectionText;

private:
    TcpManager();

    // Runs `step` on the race screen that joined at the start of the next frame, after a 0.01 s action delay
    // on its node. With `onlyWhileRacing` the step is dropped unless the race is showing then.
    void deferOnRaceLayer(std::function<void(RaceSessionListener*)> step, bool onlyWhileRacing);
    // The same on the running scene, whatever it is.
    void deferOnRunningScene(std::function<void()> step);
    bool connectionEnded(TCPSocket* from, const char* logLine);
    void reportLostConnection();
    // The session's frame: the connections that ended before it go, and the heartbeat is counted.
    void update(float dt);
    void scheduleUpdate();
    // The current connection is forgotten; it is destroyed at the next frame.
    void retireSocket();

    // One per opcode the server sends; each takes the whole frame, header included.
    void onHeartBeat(const char* frame, int length);
    void onTest(const char* frame, int length);
    void onGreeting(const char* frame, int length);
    void onReady(const char* frame, int length);
    void onStart(const char* frame, int length);
    void onFinish(const char* frame, int length);
    void onGameOver(const char* frame, int length);
    void onRoomIn(const char* frame, int length);
    void onUserIn(const char* frame, int length);
    void onUserOut(const char* frame, int length);
    void onUserRun(const char* frame, int length);
    void onIgnored(const char* frame, int length);
    void onBooster(const char* frame, int length);
    void onServerError(const char* frame, int length);
    void onUnknownOpcode(const char* frame, int length);

    struct OpcodeHandler {
        short opcode;
        void (TcpManager::*handle)(const char* frame, int length);
    };
    static const OpcodeHandler kHandlers[];

    std::unique_ptr<TCPSocket> socket;
    std::vector<std::unique_ptr<TCPSocket>> retired;
    float heartBeatAccumulator = 0;
    bool connected = false;
    bool isOnClose = false;
    std::string errorMessage;
    short dataLength = 0;
    std::string stringLog;
    int64_t lastHeartBeat = 0;
    int64_t heartBeatInterval = 0;
    std::string nickName;
    std::string photoUrl;
    std::string fixingDesc;
    bool enemyConnected = false;
    bool serverConnected = false;
    bool isUserDisConnected = false;

    // A race is on from the connect until its results (2009) arrive; losing the connection in between is
    // told to the player once.
    bool awaitingResults = false;
    bool closingOnRequest = false;
};
