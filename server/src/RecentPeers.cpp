#include "RecentPeers.h"

namespace server {

namespace {
// Sightings older than this can vouch for nobody under any window the race server is given.
constexpr int64_t kForgetAfterMs = 24LL * 3600 * 1000;
} // namespace

std::string RecentPeers::normalize(std::string_view address) {
    constexpr std::string_view mapped = "::ffff:";
    // The dot is required, so a hexadecimal form such as "::ffff:a00:2" is left as it is.
    if (address.size() > mapped.size() && address.substr(0, mapped.size()) == mapped &&
        address.find('.') != std::string_view::npos)
        address.remove_prefix(mapped.size());
    return std::string(address);
}

void RecentPeers::saw(int64_t memberUID, std::string_view address, int64_t now) {
    if (_shared) return _shared->sawPeer(memberUID, normalize(address), now);
    std::lock_guard<std::mutex> hold(_lock);
    Sighting& s = _latest[memberUID];
    s.address = normalize(address);
    s.at = now;
    if (_latest.size() > _pruneSize) {
        for (auto it = _latest.begin(); it != _latest.end();)
            it = now - it->second.at > kForgetAfterMs ? _latest.erase(it) : std::next(it);
        _pruneSize = _latest.size() * 2 + 1024;
    }
}

bool RecentPeers::cameFrom(int64_t memberUID, std::string_view address, int64_t now, int64_t windowMs) const {
    if (_shared) {
        const auto latest = _shared->latestPeer(memberUID);
        const int64_t age = latest ? now - latest->second : -1;
        return latest && age >= 0 && age <= windowMs && latest->first == normalize(address);
    }
    std::lock_guard<std::mutex> hold(_lock);
    auto it = _latest.find(memberUID);
    if (it == _latest.end()) return false;
    const int64_t age = now - it->second.at;
    return age >= 0 && age <= windowMs && it->second.address == normalize(address);
}

} // namespace server
