#pragma once

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

#include <chrono>
#include <memory>

namespace engine {

// POSTs requests over libcurl on one worker thread that keeps every transfer in flight at once, and hands each
// response to its request's callback on the main thread: the worker queues it to the scheduler, so a callback
// runs only when the director steps, in whatever order the answers come. The worker touches no engine object;
// it meets the main thread only through locked queues. Every member is for the main thread.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Aborts whatever is in flight, joins the worker and drops every undelivered response: no callback runs
    // after this, not even for a response already queued to the main thread. Also runs at process exit.
    // getInstance() afterwards starts a fresh client.
    static void destroyInstance();

    // Retains `request` until its callback has run (or the client is destroyed). Null is ignored.
    void send(HttpRequest* request);

    // Seconds; they apply to requests sent afterwards. 0 means no limit of ours (curl's own connect limit
    // still holds). The read limit bounds the whole transfer.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return _timeoutForRead; }
    // The certificate authorities an https server's certificate must chain to, as a PEM file, instead of the
    // system's (a private CA); empty for the system's. The certificate and its name are always verified.
    // Applies to requests sent afterwards.
    void setCertificateAuthorities(const std::string& pemFile) { _caFile = pemFile; }

    // For tests: blocks until no transfer is pending and every finished response has been queued to the main
    // thread (step the director once to deliver them). False when `limit` ran out first.
    bool waitForIdle(std::chrono::milliseconds limit);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Delivery;
    class Worker;

    HttpClient();
    ~HttpClient();

    int _timeoutForConnect = 30;
    std::string _caFile;
    int _timeoutForRead = 60;
    std::shared_ptr<Delivery> _delivery;
    std::unique_ptr<Worker> _worker;
};

} // namespace engine
