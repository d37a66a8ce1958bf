#pragma once

#include "engine/base/Ref.h"
#include "engine/io/HttpRequest.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// What came back for one HttpRequest. "Succeeded" means the transfer completed, whatever the HTTP status:
// a 500 answer has succeeded, with code 500 and the server's body. When the transfer failed (no connection,
// time-out, too large) the error buffer says why, the body is empty and the code is the status that arrived
// before the failure, 0 when none did.
class HttpResponse : public Ref {
public:
    // Auto-released; retains `request` for as long as the response lives.
    static HttpResponse* create(HttpRequest* request) {
        auto* response = new HttpResponse(request);
        response->autorelease();
        return response;
    }

    HttpRequest* getHttpRequest() const { return _request; }

    bool isSucceed() const { return _succeed; }
    void setSucceed(bool succeed) { _succeed = succeed; }

    long getResponseCode() const { return _responseCode; }
    void setResponseCode(long code) { _responseCode = code; }

    // The body exactly as received (not NUL-terminated; may contain NUL bytes).
    const std::vector<char>& getResponseData() const { return _responseData; }
    void setResponseData(std::vector<char> data) { _responseData = std::move(data); }

    // Empty unless the transfer failed.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    void setErrorBuffer(std::string text) { _errorBuffer = std::move(text); }

    ~HttpResponse() override { safeRelease(_request); }

private:
    explicit HttpResponse(HttpRequest* request) : _request(request) { safeRetain(_request); }

    HttpRequest* _request;
    bool _succeed = false;
    long _responseCode = 0;
    std::vector<char> _responseData;
    std::string _errorBuffer;
};

} // namespace engine
