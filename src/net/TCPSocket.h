#pragma once

#include <atomic>
#include <string>

class TsThreadHelper;
class TsMessage;

// One connection to the race server. A worker thread (TsThreadHelper) does every blocking socket call: it
// connects, polls every 50 ms, reads at most one frame per cycle and writes the queued frames. The game
// thread only queues frames and, once per frame, takes one message from the worker; every delegate call
// happens on the game thread.
class TCPSocket {
public:
    enum State { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode { TIME_OUT = 0, CONNECTION_FAILURE = 1, UNKNOWN = 2 };

    // A frame in flight, header included.
    struct Data {
        Data() = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        ~Data() { delete[] bytes; }

        char* bytes = nullptr;
        int len = 0;
        int issued = 0; // bytes already written (sending only)
        bool isBinary = true;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(TCPSocket* socket) = 0;
        virtual void onMessage(TCPSocket* socket, const Data& data) = 0;
        virtual void onClose(TCPSocket* socket) = 0;
        virtual void onError(TCPSocket* socket, const ErrorCode& error) = 0;
    };

    TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;
    // Closes (the worker ends within one cycle) and waits for the worker.
    virtual ~TCPSocket();

    // "tcp://host:port" (the prefix and the port are optional; the port defaults to 80). Starts the worker.
    bool init(const Delegate& delegate, const std::string& url);

    // Queues one frame; dropped unless the connection is open and the session manager allows sending.
    void send(short opcode, const char* payload, short length);

    // Acts once: stops the message pump and, unless the connection already ended, reports onClose at once.
    // The delegate may delete this socket inside that call.
    void close();

    int getReadyState() const { return readyState.load(); }
    const std::string& getHost() const { return host; }
    int getPort() const { return port; }
    TsThreadHelper* getThreadHelper() const { return threadHelper; }

    // Worker side: one call each when the worker starts, per cycle, and when it ends.
    virtual void onSubThreadStarted();
    virtual bool onSubThreadLoop(); // false: stop the loop
    virtual void onSubThreadEnded();
    // Game thread: one message from the worker.
    virtual void onUIThreadReceiveMessage(TsMessage* message);
    // Worker: the work of one cycle.
    virtual void onSocketCallback();

    bool keepAlive = false;

private:
    friend class TsThreadHelper;

    enum class Reason { None, Opened, PollFailed, Readable, Writable };

    int sendBytes(char* bytes, int count, int flags);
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
    std::string host;
    int port = 80;
    TsThreadHelper* threadHelper = nullptr;
    Delegate* delegate = nullptr;
    std::atomic<int> socketDescriptor{-1};
    char sendBuffer[2048] = {};
    char* frameBuffer = nullptr;
    char* bodyBuffer = nullptr;
    short receivedOpcode = 0;
    short receivedLength = 0;
    int lastError = 0;
};
