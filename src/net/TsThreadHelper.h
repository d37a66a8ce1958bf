#pragma once

#include "engine/base/Ref.h"
#include "net/TCPSocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A message between the game thread and a connection's worker.
class TsMessage {
public:
    enum Type { MSG_SEND = 1, MSG_OPEN = 2, MSG_DATA = 3, MSG_ERROR = 4, MSG_CLOSE = 5 };

    TsMessage(int type, TCPSocket::Data* data) : type(type), data(data) {}
    TsMessage(const TsMessage&) = delete;
    TsMessage& operator=(const TsMessage&) = delete;
    ~TsMessage() { delete data; }

    int type;
    TCPSocket::Data* data;
};

// The worker thread of one connection, its two queues (each under its own lock; no code holds both) and the
// per-frame pump on the game thread that hands over one message per frame and asks for the heartbeat.
class TsThreadHelper : public engine::Ref {
public:
    explicit TsThreadHelper(TCPSocket* socket);
    // Stops the pump, lets the worker end and waits for it, and frees what is left in both queues.
    ~TsThreadHelper() override;

    void createThread(TCPSocket& socket);
    void sendMessageToUIThread(TsMessage* message);
    void sendMessageToSubThread(TsMessage* message);
    void quitSubThread();
    void joinSubThread();
    bool isQuitting() const { return quitFlag.load(); }

    // The pump: scheduled every frame at priority 0 while the connection's messages are wanted.
    virtual void update(float dt);
    void unscheduleUpdate();

    // Waits, at most `timeout`, until the worker has a message for the game thread. For tests and tools
    // that step frames themselves; the game never waits.
    bool waitForUIMessage(std::chrono::milliseconds timeout);
    // The worker's 50 ms pause between cycles, cut short when the worker is asked to quit.
    void pauseWorker(std::chrono::milliseconds duration);

    float getHeartBeatAccumulator() const { return heartBeatAccumulator; }

private:
    friend class TCPSocket;
    void tsThreadEntryFunc();

    TCPSocket* socket;
    std::deque<TsMessage*> uiQueue;
    std::mutex uiQueueLock;
    std::condition_variable uiQueueSignal;
    std::deque<TsMessage*> sendQueue;
    std::mutex sendQueueLock;
    std::thread worker;
    std::atomic<bool> quitFlag{false};
    std::mutex pauseLock;
    std::condition_variable pauseSignal;
    float heartBeatAccumulator = 0;
    bool updateScheduled = false;
};
