#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

// Who gives up his place when a server is full. A crowd of connections that never get anywhere (a request head
// dripping in, a race socket that never logs in) must not lock out the players, however many addresses it comes
// from: so a newcomer is never turned away while someone is only waiting, and the one who has waited longest, with
// the least to show for it, is closed to make room. Connections that are being served (a request read whole, a
// player logged in) are never in the line, so they are never the ones closed.
//
// The line keeps the waiting connections in the order they began to wait, by rank (rank 0 goes first: it has made
// the least progress, say never finished a request) and by the address they count under (crowdOf: an IPv4
// address, an IPv6 /64). A connection whose real address is learnt after it was added (from a balancer's header,
// say) is removed and added again under that address. Not thread-safe: each server keeps its line under its own
// lock, or on its one loop thread.
template <class Id, size_t Ranks = 1> class WaitingLine {
public:
    // What to do with a newcomer from `crowd`, given how many places the server counts as taken in all and by that
    // address (which may include connections that are not waiting) against their limits.
    struct Verdict {
        enum Kind { ADMIT, ADMIT_AFTER_CLOSING, REFUSE } kind = ADMIT;
        Id close{}; // for ADMIT_AFTER_CLOSING: whom to close first (already out of the line)
    };

    // At the back of its rank, as the newest. An id already in the line moves there.
    void add(Id id, const std::string& crowd, size_t rank = 0) {
        remove(id);
        if (rank >= Ranks) rank = Ranks - 1;
        auto& mine = _byCrowd[crowd];
        _all[rank].push_back(id);
        mine.lines[rank].push_back(id);
        ++mine.count;
        _entries.emplace(id, Entry{crowd, rank, std::prev(_all[rank].end()), std::prev(mine.lines[rank].end())});
    }

    // False when it was not in the line.
    bool remove(Id id) {
        auto at = _entries.find(id);
        if (at == _entries.end()) return false;
        Entry& e = at->second;
        _all[e.rank].erase(e.inAll);
        auto crowd = _byCrowd.find(e.crowd);
        crowd->second.lines[e.rank].erase(e.inCrowd);
        if (--crowd->second.count == 0) _byCrowd.erase(crowd);
        _entries.erase(at);
        return true;
    }

    bool contains(Id id) const { return _entries.count(id) != 0; }
    size_t size() const { return _entries.size(); }
    size_t from(const std::string& crowd) const {
        auto at = _byCrowd.find(crowd);
        return at == _byCrowd.end() ? 0 : at->second.count;
    }

    // The one to close first: the lowest rank's longest waiting; of one address only, or of all.
    std::optional<Id> first() const {
        for (const auto& line : _all)
            if (!line.empty()) return line.front();
        return std::nullopt;
    }
    std::optional<Id> firstFrom(const std::string& crowd) const {
        auto at = _byCrowd.find(crowd);
        if (at == _byCrowd.end()) return std::nullopt;
        for (const auto& line : at->second.lines)
            if (!line.empty()) return line.front();
        return std::nullopt;
    }

    // Room for a newcomer from `crowd`. An address at its share gives up its own longest waiting (players behind
    // one NAT are not locked out by one of them); a full server gives up the longest waiting of all. Only when
    // nobody of those is waiting is the newcomer refused. The one to close leaves the line here: the caller closes
    // it and frees its place before it counts the newcomer.
    Verdict makeRoom(const std::string& crowd, size_t taken, size_t limit, size_t takenByCrowd, size_t crowdLimit) {
        std::optional<Id> victim;
        if (takenByCrowd >= crowdLimit)
            victim = firstFrom(crowd);
        else if (taken >= limit)
            victim = first();
        else
            return {Verdict::ADMIT, Id{}};
        if (!victim) return {Verdict::REFUSE, Id{}};
        remove(*victim);
        return {Verdict::ADMIT_AFTER_CLOSING, *victim};
    }

private:
    using Line = std::list<Id>;
    struct Entry {
        std::string crowd;
        size_t rank;
        typename Line::iterator inAll, inCrowd;
    };
    struct Crowd {
        std::array<Line, Ranks> lines;
        size_t count = 0;
    };
    std::array<Line, Ranks> _all;
    std::unordered_map<std::string, Crowd> _byCrowd;
    std::unordered_map<Id, Entry> _entries;
};

} // namespace server
