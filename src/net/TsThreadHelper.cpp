#include "net/TsThreadHelper.h"

#include "net/TcpManager.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

TsThreadHelper::TsThreadHelper(TCPSocket* owner) : socket(owner) {
    updateScheduled = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        this, 0, [this](float dt) { update(dt); }, false);
}

TsThreadHelper::~TsThreadHelper() {
    unscheduleUpdate();
    quitSubThread();
    joinSubThread();
    for (TsMessage* message : uiQueue) delete message;
    for (TsMessage* message : sendQueue) delete message;
}

void TsThreadHelper::createThread(TCPSocket&) {
    worker = std::thread([this] { tsThreadEntryFunc(); });
}

// Calls on the socket are qualified: the game thread may be inside the socket's destructor, waiting for
// this thread, while the last cycle ends.
void TsThreadHelper::tsThreadEntryFunc() {
    socket->TCPSocket::onSubThreadStarted();
    if (socket->getReadyState() != TCPSocket::CLOSING)
        while (!quitFlag.load() && socket->TCPSocket::onSubThreadLoop()) {
        }
    socket->TCPSocket::onSubThreadEnded();
}

void TsThreadHelper::sendMessageToUIThread(TsMessage* message) {
    {
        std::lock_guard<std::mutex> lock(uiQueueLock);
        uiQueue.push_back(message);
    }
    uiQueueSignal.notify_all();
}

void TsThreadHelper::sendMessageToSubThread(TsMessage* message) {
    std::lock_guard<std::mutex> lock(sendQueueLock);
    sendQueue.push_back(message);
}

void TsThreadHelper::quitSubThread() {
    {
        std::lock_guard<std::mutex> lock(pauseLock);
        quitFlag.store(true);
    }
    pauseSignal.notify_all();
}

void TsThreadHelper::joinSubThread() {
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
}

void TsThreadHelper::pauseWorker(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(pauseLock);
    pauseSignal.wait_for(lock, duration, [this] { return quitFlag.load(); });
}

bool TsThreadHelper::waitForUIMessage(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(uiQueueLock);
    return uiQueueSignal.wait_for(lock, timeout, [this] { return !uiQueue.empty(); });
}

void TsThreadHelper::unscheduleUpdate() {
    if (!updateScheduled) return;
    updateScheduled = false;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void TsThreadHelper::update(float dt) {
    heartBeatAccumulator += dt;
    if (heartBeatAccumulator > 2.0f) {
        heartBeatAccumulator = 0;
        TcpManager::getInstance()->socketProtocolHeartBeat();
    }

    TsMessage* message = nullptr;
    {
        std::lock_guard<std::mutex> lock(uiQueueLock);
        if (!uiQueue.empty()) {
            message = uiQueue.front();
            uiQueue.pop_front();
        }
    }
    if (!message) return;
    // The socket, and this helper with it, may be gone after the dispatch: only the message is left to free.
    socket->onUIThreadReceiveMessage(message);
    delete message;
}
