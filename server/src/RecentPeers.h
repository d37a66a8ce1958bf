#pragma once

#include "Store.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// Where each member's latest API request came from, and when. The race login carries only a member number,
// so the race server believes it only from the address the member's own device just used on the API (which
// checks the device): a number copied from someone else's screen is worthless elsewhere.
//
// With a store that shares them (PostgreSQL), the sightings live in the database, so an API request to one
// process vouches for a race login at another; otherwise in this process's memory.
//
// Thread safety: every call may come from any thread (the API server's, the race server's).
class RecentPeers {
public:
    explicit RecentPeers(Store* shared = nullptr) : _shared(shared && shared->sharesPeers() ? shared : nullptr) {}

    // The member acted through the API from `address` at `now` (ms).
    void saw(int64_t memberUID, std::string_view address, int64_t now);
    // Whether the member's latest request came from `address` no longer than `windowMs` before `now`.
    bool cameFrom(int64_t memberUID, std::string_view address, int64_t now, int64_t windowMs) const;

    // One spelling per IPv4 peer: "::ffff:10.0.0.2" (a v4 peer of a dual-stack socket) is "10.0.0.2".
    static std::string normalize(std::string_view address);

private:
    struct Sighting {
        std::string address;
        int64_t at = 0;
    };
    Store* const _shared;
    mutable std::mutex _lock;
    std::unordered_map<int64_t, Sighting> _latest;
    size_t _pruneSize = 1024; // swept of old sightings when it grows past this
};

} // namespace server
