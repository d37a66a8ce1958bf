// The registry of friends' rooms that every race process on one database shares: a name is held by one room
// at a time, until its holder lets it go or stops renewing it.
#include "RoomRegistry.h"
#include "ServerTest.h"

namespace {

using server::FoundRoom;
using server::RoomClaim;
using server::RoomClaimed;

class RoomRegistry : public ServerTest {
protected:
    std::string holderOf(const std::string& name, int64_t at) {
        const FoundRoom found = server::findLiveRoom(*store, name, at);
        EXPECT_NE(found.status, FoundRoom::FAILED);
        return found.status == FoundRoom::FOUND ? found.room.holder : "";
    }
};

TEST_F(RoomRegistry, ANameIsHeldByOneRoomUntilItsHolderLetsItGoOrStopsRenewingIt) {
    const RoomClaim a{"1234", "run-a", "10.0.0.1:8744", 31'000};
    ASSERT_EQ(server::claimRoom(*store, a, 1'000), RoomClaimed::CLAIMED);
    const FoundRoom found = server::findLiveRoom(*store, "1234", 2'000);
    ASSERT_EQ(found.status, FoundRoom::FOUND);
    EXPECT_EQ(found.room.address, "10.0.0.1:8744");
    EXPECT_EQ(holderOf("4321", 2'000), "") << "another name is free";

    // Nobody else may have it, nor a second room of the holder's own.
    EXPECT_EQ(server::claimRoom(*store, RoomClaim{"1234", "run-b", "10.0.0.2:8744", 32'000}, 2'000),
              RoomClaimed::TAKEN);
    EXPECT_EQ(server::claimRoom(*store, a, 2'000), RoomClaimed::TAKEN);
    ASSERT_TRUE(server::releaseRoom(*store, "1234", "run-b"));
    EXPECT_EQ(holderOf("1234", 2'000), "run-a") << "only the holder lets his name go";

    // Renewed, it outlives its first lease; once the renewals stop it lapses at its expiry, and is anyone's.
    ASSERT_TRUE(server::renewRooms(*store, "run-a", 61'000));
    EXPECT_EQ(holderOf("1234", 60'999), "run-a");
    EXPECT_EQ(holderOf("1234", 61'000), "") << "a holder that died leaves no room to join";
    ASSERT_EQ(server::claimRoom(*store, RoomClaim{"1234", "run-b", "10.0.0.2:8744", 91'000}, 61'000),
              RoomClaimed::CLAIMED);
    ASSERT_TRUE(server::renewRooms(*store, "run-a", 200'000));
    EXPECT_EQ(holderOf("1234", 100'000), "") << "the old holder's renewals do not take it back";
    EXPECT_EQ(holderOf("1234", 90'000), "run-b");

    ASSERT_TRUE(server::releaseRoom(*store, "1234", "run-b"));
    EXPECT_EQ(holderOf("1234", 62'000), "");
    EXPECT_EQ(server::claimRoom(*store, a, 62'000), RoomClaimed::CLAIMED);
}

} // namespace
