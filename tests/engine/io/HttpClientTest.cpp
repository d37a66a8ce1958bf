/*
 * Runs the HTTP client against a small server on the loopback address. post() builds a request
 * whose callback fills an Answer and sends it; waitForIdle() waits for the transfers to finish,
 * and the next frame delivers the responses on the test's own thread. That order matters: the
 * Answer is usually a local captured by pointer, so it must live until delivery or until the
 * client is destroyed. The server's handlers run on other threads and share their records with the
 * test under one mutex and one condition variable.
 */
#include "../EngineTest.h"

#include "engine/io/HttpClient.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Bounds every wait so a broken client fails the test instead of hanging it.
constexpr auto kLimit = 10s;

// A loopback server on a free port. Its handlers run on the server's threads and record what arrived.
//   /echo    answers with the request body
//   /fail    answers 500 with a body of its own
//   /gather  holds each request until setGatherCount() of them are in at once, then echoes; 504 if never
//   /hold    holds the request until release()
class TestServer {
public:
    struct Received {
        std::string body;
        httplib::Headers headers;
    };

    // Routes are registered before the listening thread starts, so the table is not changed while
    // requests are being served.
    TestServer() {
        // One request per connection, so stop() never waits on an idle keep-alive.
        _server.set_keep_alive_max_count(1);
        _server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            arrived(req);
            res.set_content(req.body, "application/octet-stream");
        });
        _server.Post("/fail", [this](const httplib::Request& req, httplib::Response& res) {
            arrived(req);
            res.status = 500;
            // 13 bytes with a zero in the middle; without the length the body would end after
            // "broken".
            res.set_content(std::string("broken\0inside", 13), "text/plain");
        });
        _server.Post("/gather", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(_mutex);
            record(req);
            _changed.notify_all();
            // Waiting gives up the mutex, so further requests can get in and be recorded. With a
            // count of 4 the first three wait here and the fourth wakes them. The count is
            // compared with everything recorded so far, on other paths too.
            const bool together = _changed.wait_for(lock, kLimit, [this] { return _received.size() >= _gatherCount; });
            res.status = together ? 200 : 504;
            res.set_content(req.body, "application/octet-stream");
        });
        _server.Post("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(_mutex);
            record(req);
            _changed.notify_all();
            // This wait has no time limit; it ends when release() is called, at the latest by the
            // destructor.
            _changed.wait(lock, [this] { return _released; });
            res.set_content("late", "text/plain");
        });
        // Not recorded, so the warm-up request does not show up in the counts the tests check.
        _server.Post("/warm", [](const httplib::Request&, httplib::Response&) {});
        // The system picks the port. It is known before the thread starts, so url() can be used
        // from here on.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() is ignored until the loop runs. The socket already listens, so clients may connect before.
        while (!_server.is_running()) std::this_thread::yield();
        // One request alone first: the library sets up its parsers on first use, in code the race checker
        // cannot see into, and that is reported when two of its threads do it at once.
        httplib::Client(url("")).Post("/warm", "x", "text/plain");
    }

    // Handlers stuck in /hold must be let go first, otherwise stopping and joining would wait for
    // them forever.
    ~TestServer() {
        release();
        _server.stop();
        _thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Returns a copy taken under the lock, since handlers may append while the caller reads.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

    // False when the time limit passes first. More arrivals than asked for also count as success.
    bool waitForArrivals(size_t count) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, kLimit, [&] { return _received.size() >= count; });
    }

    // Stays in force: a /hold request that arrives later is answered at once.
    void release() {
        std::lock_guard<std::mutex> lock(_mutex);
        _released = true;
        _changed.notify_all();
    }

    void setGatherCount(size_t count) {
        std::lock_guard<std::mutex> lock(_mutex);
        _gatherCount = count;
    }

private:
    void arrived(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(_mutex);
        record(req);
        _changed.notify_all();
    }
    // The caller must hold the mutex. /gather and /hold already do and call this directly; going
    // through arrived() would lock a non-recursive mutex twice.
    void record(const httplib::Request& req) { _received.push_back({req.body, req.headers}); }

    httplib::Server _server;
    int _port = -1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<Received> _received;
    bool _released = false;
    size_t _gatherCount = 1;
};

// A loopback port that is bound but never listens: connecting to it is refused, and nothing else can take it.
class RefusingPort {
public:
    // The address starts zeroed, and binding to port 0 lets the system choose a free one, which
    // getsockname then reads back. If a step fails the port stays -1, so the user has to check it.
    RefusingPort() : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (_fd >= 0 && bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            _port = ntohs(addr.sin_port);
    }
    ~RefusingPort() {
        if (_fd >= 0) close(_fd);
    }
    int port() const { return _port; }

private:
    int _fd;
    int _port = -1;
};

// What one callback saw.
struct Answer {
    int calls = 0;
    std::thread::id thread;
    HttpRequest* request = nullptr;
    bool succeed = false;
    // Starts at -1 to tell a callback that never ran from a failed transfer, which reports 0.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
};

class HttpClientTest : public EngineTest {
protected:
    void TearDown() override {
        // The client goes before the engine is torn down and before the server, a member of the
        // fixture, is destroyed.
        HttpClient::destroyInstance();
        EngineTest::TearDown();
    }

    // The answer must outlive the delivery. The returned pointer carries no reference for the
    // caller: a test that looks into the request after the client is gone retains it first.
    static HttpRequest* post(const std::string& url, const std::string& body, Answer* answer,
                             const std::string& tag = "") {
        auto* request = HttpRequest::create();
        request->setUrl(url);
        // Passed with its length, so zero bytes in the body are sent like the others.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        request->setResponseCallback([answer](HttpClient*, HttpResponse* response) {
            ++answer->calls;
            answer->thread = std::this_thread::get_id();
            answer->request = response->getHttpRequest();
            answer->succeed = response->isSucceed();
            answer->code = response->getResponseCode();
            answer->body.assign(response->getResponseData().begin(), response->getResponseData().end());
            answer->error = response->getErrorBuffer();
            answer->tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        return request;
    }

    // Past 1 MiB curl would ask "Expect: 100-continue" unless told not to.
    static std::string largeBody() {
        std::string body(1200 * 1024, '\0');
        // 1,228,800 bytes. The i / 7 term shifts the pattern so that it does not repeat every 256
        // bytes, and a lost or swapped block shows up in the comparison.
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131 + i / 7) % 256);
        return body;
    }

    TestServer server;
};

TEST_F(HttpClientTest, BodiesTravelIntactBothWaysAndAnswerOnTheMainThreadWhenTheDirectorSteps) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"binary", std::string("\0{\"a\":\0\xff\x01}\0", 11)},
        {"large", largeBody()},
        {"empty", ""},
    };
    const auto mainThread = std::this_thread::get_id();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Answer answer;
        HttpRequest* request = post(server.url("/echo"), c.body, &answer, c.name);
        ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));
        EXPECT_EQ(answer.calls, 0) << "answered before the director stepped";
        frames(1);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.thread, mainThread);
        EXPECT_EQ(answer.request, request);
        EXPECT_EQ(answer.tag, c.name);
        EXPECT_TRUE(answer.succeed) << answer.error;
        EXPECT_EQ(answer.code, 200);
        EXPECT_TRUE(answer.error.empty());
        EXPECT_EQ(answer.body.size(), c.body.size());
        EXPECT_TRUE(answer.body == c.body);

        auto received = server.received();
        // The server lives through all three cases, so after case i it has seen i + 1 requests; a
        // request sent twice would break this.
        ASSERT_EQ(received.size(), i + 1);
        const auto& got = received.back();
        EXPECT_EQ(got.body.size(), c.body.size());
        EXPECT_TRUE(got.body == c.body);
        EXPECT_EQ(got.headers.count("Expect"), 0u) << "the body must go in the first round trip";
        EXPECT_EQ(got.headers.count("Content-Type"), 0u) << "the body is not form data";
        // The header must be there even for the empty body, where it reads 0.
        EXPECT_EQ(got.headers.find("Content-Length")->second, std::to_string(c.body.size()));
    }
    frames(1);
}

TEST_F(HttpClientTest, ErrorStatusIsACompletedTransferWithItsBody) {
    Answer answer;
    post(server.url("/fail"), "x", &answer);
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));
    frames(1);
    ASSERT_EQ(answer.calls, 1);
    // Success speaks of the transfer, not of the status: a caller has to read the code to tell 500
    // from 200.
    EXPECT_TRUE(answer.succeed);
    EXPECT_EQ(answer.code, 500);
    EXPECT_EQ(answer.body, std::string("broken\0inside", 13));
    EXPECT_TRUE(answer.error.empty());
}

TEST_F(HttpClientTest, FailedTransfersReportCurlsReason) {
    RefusingPort refusing;
    ASSERT_GT(refusing.port(), 0);
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x"},
        {"not http", "file:///etc/hostname"},
        {"no url", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        post(c.url, "body", &answer);
        ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));
        frames(1);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.succeed);
        // No HTTP answer arrived, so there is no status to report.
        EXPECT_EQ(answer.code, 0);
        EXPECT_FALSE(answer.error.empty());
        EXPECT_TRUE(answer.body.empty());
    }
}

TEST_F(HttpClientTest, RequestsInFlightTogetherEachAnswerTheirOwnCallback) {
    constexpr size_t kCount = 4;
    server.setGatherCount(kCount);
    Answer answers[kCount];
    for (size_t i = 0; i < kCount; ++i)
        post(server.url("/gather"), "body " + std::to_string(i), &answers[i], "tag " + std::to_string(i));
    // Twice the server's own limit, so a gather that gives up after 10 s can still deliver its
    // 504, and the code check below names the cause.
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(2 * kLimit));
    frames(1);
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[i].calls, 1);
        EXPECT_EQ(answers[i].code, 200) << "the server never had all requests at once";
        EXPECT_EQ(answers[i].body, "body " + std::to_string(i));
        EXPECT_EQ(answers[i].tag, "tag " + std::to_string(i));
    }
}

TEST_F(HttpClientTest, DestroyWithATransferPendingEndsCleanlyWithoutACallback) {
    Answer held;
    HttpRequest* request = post(server.url("/hold"), "wait", &held);
    // Keeps the request alive past the client, so its reference count can be read afterwards.
    request->retain();
    // Makes sure the transfer is really in flight; without this the client might be destroyed
    // before it had connected.
    ASSERT_TRUE(server.waitForArrivals(1));

    // The server is still holding the request here, so destroying the client must not depend on an
    // answer.
    HttpClient::destroyInstance();
    server.release();
    frames(2);
    EXPECT_EQ(held.calls, 0);
    // The one reference left is the test's own.
    EXPECT_EQ(request->getReferenceCount(), 1u) << "the client kept or lost its reference";
    request->release();

    // The next send starts a fresh client.
    Answer answer;
    post(server.url("/echo"), "again", &answer);
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));
    frames(1);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.body, "again");
}

TEST_F(HttpClientTest, ResponsesQueuedButNotDeliveredAreDroppedWithTheClient) {
    Answer answer;
    HttpRequest* request = post(server.url("/echo"), "queued", &answer);
    request->retain();
    // Here the transfer has finished and its response is waiting for a frame; the client is
    // destroyed before that frame comes.
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));

    HttpClient::destroyInstance();
    frames(1);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(request->getReferenceCount(), 1u);
    request->release();
}

TEST_F(HttpClientTest, CallbackThatDestroysTheClientStopsTheOtherDeliveries) {
    int calls = 0;
    for (int i = 0; i < 2; ++i) {
        auto* request = HttpRequest::create();
        request->setUrl(server.url("/echo"));
        request->setResponseCallback([&calls](HttpClient*, HttpResponse*) {
            ++calls;
            HttpClient::destroyInstance();
        });
        HttpClient::getInstance()->send(request);
    }
    // Both responses are ready before the frame, so the same step would deliver them one after the
    // other. The first callback destroys the client, and the second response must then be dropped.
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kLimit));
    frames(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
