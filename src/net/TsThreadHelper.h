#pragma once

#include "net/TCPSocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A message between the game thread and a connection's worker; a value, moved through the queues.
class TsMessage {
public:
    enum Type { MSG_SEND = 1, MSG_OPEN = 2, MSG_DATA = 3, MSG_ERROR = 4, MSG_CLOSE = 5 };

    explicit TsMessage(int type, TCPSocket::Data data = {}) : type(type), data(std::move(data)) {}

    int type;
    TCPSocket::Data data;
};

// The worker thread of one connection, its two queues and the per-frame pump on the game thread that hands
// over one message per frame. Each queue has its own lock, no code holds both, and a lock is held only to
// move messages in or out: never across a socket call or a wait.
class TsThreadHelper {
public:
    // Puts the pump on the scheduler (priority 0).
    explicit TsThreadHelper(TCPSocket& socket);
    TsThreadHelper(const TsThreadHelper&) = delete;
    TsThreadHelper& operator=(const TsThreadHelper&) = delete;
    // Stops the pump, lets the worker end and waits for it; what is left in both queues goes with it.
    ~TsThreadHelper();

    void createThread();
    void sendMessageToUIThread(TsMessage message);
    void sendMessageToSubThread(TsMessage message);
    // Worker: moves the frames queued since the last call onto the back of `into`, oldest first.
    void takeSendQueue(std::deque<TCPSocket::Data>& into);
    void quitSubThread();
    void joinSubThread();
    bool isQuitting() const { return quitFlag.load(); }
    // Game thread: true once the worker has finished (or never started), so joining it waits for nothing.
    bool hasWorkerEnded() const { return !worker.joinable() || workerEnded.load(); }

    // The pump: scheduled every frame while the connection's messages are wanted.
    void update(float dt);
    void unscheduleUpdate();

    // Waits, at most `timeout`, until the worker has a message for the game thread. For tests and tools
    // that step frames themselves; the game never waits.
    bool waitForUIMessage(std::chrono::milliseconds timeout);
    // The worker's 50 ms pause between cycles, cut short when the worker is asked to quit.
    void pauseWorker(std::chrono::milliseconds duration);

private:
    void tsThreadEntryFunc();

    TCPSocket& socket;
    std::deque<TsMessage> uiQueue;
    std::mutex uiQueueLock;
    std::condition_variable uiQueueSignal;
    std::deque<TsMessage> sendQueue;
    std::mutex sendQueueLock;
    std::thread worker;
    std::atomic<bool> quitFlag{false};
    std::atomic<bool> workerEnded{false};
    std::mutex pauseLock;
    std::condition_variable pauseSignal;
    bool updateScheduled = false;
};
