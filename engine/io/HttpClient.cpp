#include "engine/io/HttpClient.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// A body larger than this is cut off and reported as a failed transfer, so a runaway server cannot fill memory.
constexpr size_t kMaxResponseBytes = 32u << 20;
// How long the worker sleeps in curl when nothing is due; a new request or the shutdown wakes it at once.
constexpr int kIdleWaitMs = 10000;

HttpClient* s_instance = nullptr;

// What the worker needs to run one request: copies taken on the main thread, so it never reads the Ref.
struct Job {
    uint64_t id = 0;
    std::string url;
    std::vector<char> body;
    long connectTimeout = 0;
    long totalTimeout = 0;
    std::string caFile;
};

struct Result {
    uint64_t id = 0;
    bool succeeded = false;
    long code = 0;
    std::vector<char> data;
    std::string error;
};

struct Transfer {
    Job job;
    Result result;
    CURL* easy = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t onBodyBytes(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    auto& data = transfer->result.data;
    if (n > kMaxResponseBytes - data.size()) {
        transfer->tooLarge = true;
        return 0; // anything but n aborts the transfer
    }
    data.insert(data.end(), bytes, bytes + n);
    return n;
}

// Removes two headers curl would add on its own. "Expect: 100-continue" (for larger bodies) costs a round trip
// waiting for the server's go-ahead. The form-data Content-Type would be false, the body is posted as it is,
// and servers cap form bodies far below what we send (cpp-httplib answers 413 past 8 KB).
curl_slist* noDefaultHeaders() {
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_slist* withType = headers ? curl_slist_append(headers, "Content-Type:") : nullptr;
    if (!withType) curl_slist_free_all(headers);
    return withType;
}

} // namespace

// The main thread's side of the requests in flight: each id's retained request, waiting for its response.
// Queued deliveries share it, so a delivery that runs after the client is gone finds it closed and does nothing.
struct HttpClient::Delivery {
    HttpClient* client = nullptr; // null once closed
    uint64_t lastId = 0;
    std::unordered_map<uint64_t, HttpRequest*> waiting;

    void deliver(Result& result) {
        if (!client) return;
        auto found = waiting.find(result.id);
        if (found == waiting.end()) return;
        HttpRequest* request = found->second;
        waiting.erase(found);

        auto* response = HttpResponse::create(request);
        response->setSucceed(result.succeeded);
        response->setResponseCode(result.code);
        response->setResponseData(std::move(result.data));
        response->setErrorBuffer(std::move(result.error));
        // A copy: the callback may replace the request's callback, or destroy the client, while it runs.
        HttpRequest::Callback callback = request->getResponseCallback();
        if (callback) callback(client, response);
        request->release();
    }

    void close() {
        client = nullptr;
        auto requests = std::move(waiting);
        waiting.clear();
        for (auto& [id, request] : requests) request->release();
    }
};

class HttpClient::Worker {
public:
    Worker(std::shared_ptr<Delivery> delivery, Scheduler* scheduler)
        : _delivery(std::move(delivery)), _scheduler(scheduler), _multi(curl_multi_init()),
          _headers(noDefaultHeaders()) {
        _thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        wake();
        _thread.join();
        for (auto& [easy, transfer] : _transfers) {
            curl_multi_remove_handle(_multi, easy);
            curl_easy_cleanup(easy);
        }
        _transfers.clear();
        if (_multi) curl_multi_cleanup(_multi);
        curl_slist_free_all(_headers);
    }

    void submit(Job job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _incoming.push_back(std::move(job));
            ++_unfinished;
        }
        wake();
    }

    bool waitForIdle(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _idle.wait_for(lock, limit, [this] { return _unfinished == 0; });
    }

private:
    void wake() {
        if (_multi)
            curl_multi_wakeup(_multi);
        else
            _wake.notify_one();
    }

    void run() {
        for (;;) {
            std::vector<Job> jobs;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                // Without a multi handle every job fails at once; there is nothing to poll, only more jobs.
                if (!_multi) _wake.wait(lock, [this] { return _quit || !_incoming.empty(); });
                if (_quit) return;
                jobs.swap(_incoming);
            }
            for (auto& job : jobs) start(std::move(job));
            if (!_multi) continue;

            int running = 0;
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The message dies with the handle: take what we need first.
                CURL* easy = message->easy_handle;
                CURLcode code = message->data.result;
                finish(easy, code);
            }
            curl_multi_poll(_multi, nullptr, 0, kIdleWaitMs, nullptr);
        }
    }

    void start(Job job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->job = std::move(job);
        transfer->result.id = transfer->job.id;
        CURL* easy = _multi && _headers ? curl_easy_init() : nullptr;
        if (!easy) {
            transfer->result.error = "could not start the transfer";
            post(std::move(transfer->result));
            return;
        }
        transfer->easy = easy;
        const Job& j = transfer->job;
        curl_easy_setopt(easy, CURLOPT_URL, j.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Never null: a null body makes curl read the body from stdin.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, j.body.empty() ? "" : j.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(j.body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headers);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, j.connectTimeout);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, j.totalTimeout);
        // An https server proves who it is: never a transfer to a certificate that does not verify.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!j.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, j.caFile.c_str());
        // The API server is talked to directly, whatever proxy the environment names.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            transfer->result.error = "could not start the transfer";
            post(std::move(transfer->result));
            return;
        }
        _transfers.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode code) {
        auto found = _transfers.find(easy);
        if (found == _transfers.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        _transfers.erase(found);

        Result& result = transfer->result;
        result.succeeded = code == CURLE_OK;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.code);
        if (!result.succeeded) {
            if (transfer->tooLarge)
                result.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
            else if (transfer->errorBuffer[0])
                result.error = transfer->errorBuffer;
            else
                result.error = curl_easy_strerror(code);
            if (result.error.empty()) result.error = "transfer failed";
            result.data.clear();
        }
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(easy);
        post(std::move(result));
    }

    // Queues the result to the main thread, then counts it done: once waitForIdle sees nothing unfinished,
    // every response is already in the scheduler's queue.
    void post(Result result) {
        auto shared = std::make_shared<Result>(std::move(result));
        _scheduler->performFunctionInMainThread(
            [delivery = _delivery, shared = std::move(shared)] { delivery->deliver(*shared); });
        std::lock_guard<std::mutex> lock(_mutex);
        if (--_unfinished == 0) _idle.notify_all();
    }

    // Only copied on this thread (into queued deliveries), never read or written through.
    const std::shared_ptr<Delivery> _delivery;
    Scheduler* const _scheduler;
    CURLM* const _multi;
    curl_slist* const _headers;

    std::mutex _mutex;
    std::condition_variable _idle;
    std::condition_variable _wake; // only without a multi handle; curl_multi_wakeup otherwise
    std::vector<Job> _incoming;    // guarded by _mutex
    size_t _unfinished = 0;        // sent and not yet queued to the main thread; guarded by _mutex
    bool _quit = false;            // guarded by _mutex

    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _transfers; // the worker's own
    std::thread _thread;
};

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        static std::once_flag once;
        std::call_once(once, [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            std::atexit(&HttpClient::destroyInstance);
        });
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    // Cleared first, so code run by the shutdown (a released request's callback captures) sees no client.
    HttpClient* client = s_instance;
    s_instance = nullptr;
    delete client;
}

HttpClient::HttpClient() : _delivery(std::make_shared<Delivery>()) {
    _delivery->client = this;
    _worker = std::make_unique<Worker>(_delivery, Director::getInstance()->getScheduler());
}

HttpClient::~HttpClient() {
    _worker.reset();
    _delivery->close();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    const uint64_t id = ++_delivery->lastId;
    _delivery->waiting.emplace(id, request);

    Job job;
    job.id = id;
    job.url = request->getUrl();
    job.body.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    job.connectTimeout = _timeoutForConnect;
    job.totalTimeout = _timeoutForRead;
    job.caFile = _caFile;
    _worker->submit(std::move(job));
}

void HttpClient::setTimeoutForConnect(int seconds) {
    _timeoutForConnect = std::max(0, seconds);
}
void HttpClient::setTimeoutForRead(int seconds) {
    _timeoutForRead = std::max(0, seconds);
}

bool HttpClient::waitForIdle(std::chrono::milliseconds limit) {
    return _worker->waitForIdle(limit);
}

} // namespace engine
