#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One POST: the body is sent exactly as given, with no headers of ours. Set it up on the main thread before
// HttpClient::send(); the client takes a copy of the URL and body when it is sent, so changing the request
// afterwards does not change what goes on the wire.
class HttpRequest : public Ref {
public:
    // Runs on the main thread, during a director step.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Auto-released, like every Ref the engine creates.
    static HttpRequest* create() {
        auto* request = new HttpRequest();
        request->autorelease();
        return request;
    }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // Binary-safe: `size` bytes are copied, NUL bytes included.
    void setRequestData(const char* data, size_t size) {
        if (data && size)
            _requestData.assign(data, data + size);
        else
            _requestData.clear();
    }
    const char* getRequestData() const { return _requestData.data(); }
    size_t getRequestDataSize() const { return _requestData.size(); }

    // Free for the caller: the client only hands it back with the response.
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }

private:
    HttpRequest() = default;

    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Callback _callback;
};

} // namespace engine
