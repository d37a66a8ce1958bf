#pragma once

#include "RecentPeers.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <string>

namespace server {

// What a connection is counted under for the per-address limits: an IPv4 address (one mapped into IPv6 too) as
// it is, an IPv6 one by its /64, since a network hands a whole /64 to one home or one phone.
inline std::string crowdOf(const boost::asio::ip::address& address) {
    if (address.is_v6() && !address.to_v6().is_v4_mapped()) {
        auto bytes = address.to_v6().to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return boost::asio::ip::address_v6(bytes).to_string() + "/64";
    }
    return RecentPeers::normalize(address.to_string());
}

} // namespace server
