#include "RoomRegistry.h"

#include "Transaction.h"

namespace server {

RoomClaimed claimRoom(Store& store, const RoomClaim& room, int64_t now) {
    bool taken = false;
    const Ran ran = runTransaction(store, Transaction::Kind::WRITE, [&](Transaction&) {
        taken = false;
        const auto existing = store.findRoom(room.name);
        if (existing && existing->expiresAt > now) {
            taken = true;
            return false;
        }
        // An expired row is a room whose holder stopped renewing it: dead, or gone without saying so.
        if (existing && !store.deleteRoom(existing->name, existing->holder)) return false;
        return store.insertRoom(room);
    });
    if (ran == Ran::COMMITTED) return RoomClaimed::CLAIMED;
    return ran == Ran::REFUSED && taken ? RoomClaimed::TAKEN : RoomClaimed::FAILED;
}

FoundRoom findLiveRoom(Store& store, const std::string& name, int64_t now) {
    FoundRoom found;
    const Ran ran = runTransaction(store, Transaction::Kind::READ, [&](Transaction&) {
        found = FoundRoom{};
        auto row = store.findRoom(name);
        found.status = row && row->expiresAt > now ? FoundRoom::FOUND : FoundRoom::NONE;
        if (row) found.room = std::move(*row);
        return true;
    });
    if (ran != Ran::COMMITTED) found.status = FoundRoom::FAILED;
    return found;
}

bool releaseRoom(Store& store, const std::string& name, const std::string& holder) {
    return runTransaction(store, Transaction::Kind::WRITE,
                          [&](Transaction&) { return store.deleteRoom(name, holder); }) == Ran::COMMITTED;
}

bool renewRooms(Store& store, const std::string& holder, int64_t expiresAt) {
    return runTransaction(store, Transaction::Kind::WRITE,
                          [&](Transaction&) { return store.renewRooms(holder, expiresAt); }) == Ran::COMMITTED;
}

} // namespace server
