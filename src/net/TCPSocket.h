#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TsThreadHelper;
class TsMessage;

// One connection to the race server. A worker thread (TsThreadHelper) does every blocking socket call: it
// connects, polls every 50 ms, reads at most one frame per cycle and writes the queued frames. The game
// thread only queues frames and, once per frame, takes one message from the worker; every delegate call
// happens on the game thread.
//
// The state changes in one place (changeState), from either thread, and only along these steps:
//   CONNECTING → OPEN      the worker is connected
//   CONNECTING → CLOSING   the connect failed (reported as onError)
//   OPEN → CLOSED          the peer ended the stream, or a read or poll failed (reported as onClose)
//   CONNECTING/OPEN → CLOSED  close() on the game thread (onClose at once)
// Whoever owns the socket must not destroy it inside one of its delegate calls: the pump that made the call is
// still on the stack. An ended connection is dropped from the next frame on (TcpManager keeps it until then).
class TCPSocket {
public:
    enum State { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode { TIME_OUT = 0, CONNECTION_FAILURE = 1, UNKNOWN = 2 };

    // A frame, header included. A value: it moves from one thread's queue to the other's and is never shared.
    struct Data {
        std::vector<char> bytes;
        bool isBinary = true;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(TCPSocket* socket) = 0;
        virtual void onMessage(TCPSocket* socket, const Data& data) = 0;
        virtual void onClose(TCPSocket* socket) = 0;
        virtual void onError(TCPSocket* socket, const ErrorCode& error) = 0;
        // While true, send() drops the frames it is given.
        virtual bool isSendingHeld() const { return false; }
    };

    TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;
    // Closes without telling the delegate (the worker ends within one cycle) and waits for the worker.
    virtual ~TCPSocket();

    // "tcp://host:port" (the prefix and the port are optional; the port defaults to 80). Starts the worker.
    bool init(Delegate& delegate, const std::string& url);

    // Queues one frame; dropped unless the connection is open and the delegate lets frames go.
    void send(short opcode, const char* payload, short length);

    // Acts once: stops the message pump and, unless the connection already ended, reports onClose at once.
    void close();
    // Nothing is reported to the delegate any more.
    void forgetDelegate() { delegate = nullptr; }

    int getReadyState() const { return readyState.load(); }
    const std::string& getHost() const { return host; }
    int getPort() const { return port; }
    TsThreadHelper* getThreadHelper() const { return threadHelper.get(); }
    // True once the worker has finished: destroying the socket then waits for nothing.
    bool hasWorkerEnded() const;

    // Worker side: one call each when the worker starts, per cycle, and when it ends.
    virtual void onSubThreadStarted();
    virtual bool onSubThreadLoop(); // false: stop the loop
    virtual void onSubThreadEnded();
    // Game thread: one message from the worker.
    virtual void onUIThreadReceiveMessage(const TsMessage& message);
    // Worker: the work of one cycle.
    virtual void onSocketCallback();

    bool keepAlive = false;
    // Worker: called each time a write has to wait for the peer to take bytes, just before the wait. Set it
    // before init; tests hold the worker there to see what the game thread can do meanwhile.
    std::function<void()> onWriteStall;

private:
    friend class TsThreadHelper;

    enum class Reason { None, Opened, PollFailed, Readable, Writable };

    // The one place readyState changes: to `to` when it is one of `from`; true when this call changed it.
    bool changeState(std::initializer_list<State> from, State to);

    int sendBytes(const char* bytes, int count, int flags);
    int receiveBytes(char* bytes, int count, int flags);
    void receivePacket();
    int status();
    Reason onSocketReason();
    bool getError() const;
    void flushSendQueue();
    void postClosed();
    bool connectToHost();
    bool waitFor(short events);

    std::atomic<int> readyState{CONNECTING};
    bool closeRequested = false;
    // Game thread: a delegate call is under way (the socket must outlive it).
    bool dispatching = false;
    std::string host;
    int port = 80;
    std::unique_ptr<TsThreadHelper> threadHelper;
    Delegate* delegate = nullptr;
    std::atomic<int> socketDescriptor{-1};
    // Worker only: the frames taken off the send queue, oldest first, and how much of the first is written.
    std::deque<Data> outgoing;
    int outgoingIssued = 0;
    std::vector<char> frameBuffer;
    std::vector<char> bodyBuffer;
    short receivedOpcode = 0;
    short receivedLength = 0;
    int lastError = 0;
};
