/*
 * Runs one connection's worker thread and carries messages between it and the game thread. The
 * worker takes the socket through its start step, repeats the loop step until that returns false
 * or quitFlag is set, then runs the end step. Frames to send wait in sendQueue until the worker
 * takes them all at once; news goes into uiQueue, which update empties one message at a time.
 */
#include "net/TsThreadHelper.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

#include <optional>

TsThreadHelper::TsThreadHelper(TCPSocket& owner) : socket(owner) {
    updateScheduled = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        this, 0, [this](float dt) { update(dt); }, false);
}

TsThreadHelper::~TsThreadHelper() {
    // The quit has to come before the join, which would otherwise wait for a loop nobody has
    // ended.
    unscheduleUpdate();
    quitSubThread();
    joinSubThread();
}

void TsThreadHelper::createThread() {
    worker = std::thread([this] { tsThreadEntryFunc(); });
}

// Calls on the socket are qualified: the game thread may be inside the socket's destructor, waiting for
// this thread, while the last cycle ends.
void TsThreadHelper::tsThreadEntryFunc() {
    socket.TCPSocket::onSubThreadStarted();
    if (socket.getReadyState() != TCPSocket::CLOSING)
        while (!quitFlag.load() && socket.TCPSocket::onSubThreadLoop()) {
        }
    socket.TCPSocket::onSubThreadEnded();
    // Set as the last step, so a game thread that reads true knows this thread is done with the
    // socket.
    workerEnded.store(true);
}

void TsThreadHelper::sendMessageToUIThread(TsMessage message) {
    {
        std::lock_guard<std::mutex> lock(uiQueueLock);
        uiQueue.push_back(std::move(message));
    }
    uiQueueSignal.notify_all();
}

void TsThreadHelper::sendMessageToSubThread(TsMessage message) {
    std::lock_guard<std::mutex> lock(sendQueueLock);
    sendQueue.push_back(std::move(message));
}

void TsThreadHelper::takeSendQueue(std::deque<TCPSocket::Data>& into) {
    std::deque<TsMessage> taken;
    {
        std::lock_guard<std::mutex> lock(sendQueueLock);
        taken.swap(sendQueue);
    }
    for (TsMessage& message : taken)
        if (message.type == TsMessage::MSG_SEND) into.push_back(std::move(message.data));
}

void TsThreadHelper::quitSubThread() {
    {
        // With the flag set under pauseLock, a worker that has tested it but is not yet asleep
        // cannot miss the notify and sleep out its pause.
        std::lock_guard<std::mutex> lock(pauseLock);
        quitFlag.store(true);
    }
    pauseSignal.notify_all();
}

void TsThreadHelper::joinSubThread() {
    // A thread cannot join itself, and once joined it is no longer joinable, so a second call does
    // nothing.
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

void TsThreadHelper::update(float) {
    std::optional<TsMessage> message;
    {
        std::lock_guard<std::mutex> lock(uiQueueLock);
        if (uiQueue.empty()) return;
        message.emplace(std::move(uiQueue.front()));
        uiQueue.pop_front();
    }
    // The message is this frame's own: the dispatch may end the connection and stop this pump.
    socket.onUIThreadReceiveMessage(*message);
}
