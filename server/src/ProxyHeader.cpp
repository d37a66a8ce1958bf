/*
 * Reads and writes the binary header a balancer puts ahead of a connection, and decides which
 * peers may send one. Parsing keeps no state between calls: it is given the stream from its first
 * byte and answers NEED_MORE until the whole header is there. Building lays out the same bytes, so
 * what `make` writes `parse` reads back. The source list stores every network in IPv6 form, so one
 * bitwise comparison serves both address families.
 */
#include "ProxyHeader.h"

#include <cstring>

namespace server {

namespace {

constexpr uint8_t kSignature[12] = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr uint8_t kVersion2 = 0x20;
constexpr uint8_t kLocal = 0x00, kProxy = 0x01;
constexpr uint8_t kTcp4 = 0x11, kTcp6 = 0x21;
constexpr size_t kTcp4Bytes = 12, kTcp6Bytes = 36; // both addresses, then both ports

boost::asio::ip::address_v6 asV6(const boost::asio::ip::address& a) {
    return a.is_v4() ? boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped, a.to_v4()) : a.to_v6();
}

} // namespace

ProxyHeader ProxyHeader::parse(const uint8_t* data, size_t size) {
    ProxyHeader h;
    // Whatever has come must agree with the signature so far; a connection that starts otherwise is refused
    // at its first byte.
    if (std::memcmp(data, kSignature, std::min(size, sizeof kSignature)) != 0) {
        h.status = Status::MALFORMED;
        return h;
    }
    // The status is still NEED_MORE here; the caller tries again with the same bytes and more
    // behind them.
    if (size < kFixedBytes) return h;
    const uint8_t versionCommand = data[12], family = data[13];
    // Big-endian, and counts only what follows the 16 fixed bytes: 0x00 0x0C is 12, a header of 28
    // bytes in all.
    const size_t length = static_cast<size_t>(data[14]) << 8 | data[15];
    const uint8_t command = versionCommand & 0x0F;
    if ((versionCommand & 0xF0) != kVersion2 || (command != kLocal && command != kProxy) ||
        kFixedBytes + length > kMaxBytes) {
        h.status = Status::MALFORMED;
        return h;
    }
    if (size < kFixedBytes + length) return h;
    // Taken from the announced length, not the address size, so TLVs behind the addresses are
    // skipped with the header.
    h.bytes = kFixedBytes + length;
    const uint8_t* at = data + kFixedBytes;
    // Decided before the family is looked at: a LOCAL header may carry any family, and `address`
    // and `port` stay unset.
    if (command == kLocal) {
        h.status = Status::LOCAL;
        return h;
    }
    if (family == kTcp4 && length >= kTcp4Bytes) {
        boost::asio::ip::address_v4::bytes_type source;
        std::memcpy(source.data(), at, source.size());
        h.address = boost::asio::ip::address_v4(source);
        // The source port follows two 4-byte addresses; 0x1F 0x90 gives 8080.
        h.port = static_cast<uint16_t>(at[8] << 8 | at[9]);
    } else if (family == kTcp6 && length >= kTcp6Bytes) {
        boost::asio::ip::address_v6::bytes_type source;
        std::memcpy(source.data(), at, source.size());
        const boost::asio::ip::address_v6 v6(source);
        // A mapped address becomes plain IPv4, so a client has the same address whichever family
        // the header used.
        h.address = v6.is_v4_mapped()
                        ? boost::asio::ip::address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6))
                        : boost::asio::ip::address(v6);
        h.port = static_cast<uint16_t>(at[32] << 8 | at[33]);
    } else {
        // A client the header cannot name (UDP, a Unix socket, no address at all) is nobody we can bind or
        // limit: refused.
        h.status = Status::MALFORMED;
        // Set above already, but a length counts only for LOCAL and PROXIED.
        h.bytes = 0;
        return h;
    }
    h.status = Status::PROXIED;
    return h;
}

std::vector<uint8_t> ProxyHeader::make(const boost::asio::ip::address& client, uint16_t clientPort,
                                       const boost::asio::ip::address& server, uint16_t serverPort) {
    std::vector<uint8_t> h(std::begin(kSignature), std::end(kSignature));
    const bool v4 = client.is_v4() && server.is_v4();
    h.push_back(kVersion2 | kProxy);
    h.push_back(v4 ? kTcp4 : kTcp6);
    const size_t length = v4 ? kTcp4Bytes : kTcp6Bytes;
    h.push_back(static_cast<uint8_t>(length >> 8));
    h.push_back(static_cast<uint8_t>(length & 0xFF));
    for (const auto& a : {client, server}) {
        if (v4) {
            const auto bytes = a.to_v4().to_bytes();
            h.insert(h.end(), bytes.begin(), bytes.end());
        } else {
            const auto bytes = asV6(a).to_bytes();
            h.insert(h.end(), bytes.begin(), bytes.end());
        }
    }
    for (uint16_t port : {clientPort, serverPort}) {
        h.push_back(static_cast<uint8_t>(port >> 8));
        h.push_back(static_cast<uint8_t>(port & 0xFF));
    }
    return h;
}

bool ProxySources::parse(const std::string& list, std::string& error) {
    // A new list replaces the old one; an empty list succeeds and allows nobody.
    _networks.clear();
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        std::string entry = list.substr(from, comma - from);
        from = comma + 1;
        while (!entry.empty() && entry.front() == ' ') entry.erase(entry.begin());
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        if (entry.empty()) continue;
        const size_t slash = entry.find('/');
        boost::system::error_code ec;
        const auto address = boost::asio::ip::make_address(entry.substr(0, slash), ec);
        const unsigned widest = !ec && address.is_v4() ? 32 : 128;
        unsigned prefix = widest;
        if (!ec && slash != std::string::npos) {
            const std::string bits = entry.substr(slash + 1);
            char* end = nullptr;
            const long n = std::strtol(bits.c_str(), &end, 10);
            // Refuses "/", "/16x" and "/33" on IPv4; a number too big for `long` is clamped by
            // strtol and fails the range check too.
            if (bits.empty() || *end || n < 0 || n > static_cast<long>(widest))
                ec = boost::asio::error::invalid_argument;
            prefix = static_cast<unsigned>(n);
        }
        if (ec) {
            error = "not an address or network: " + entry;
            _networks.clear();
            return false;
        }
        _networks.push_back({asV6(address), address.is_v4() ? prefix + 96 : prefix});
        if (comma == list.size()) break;
    }
    return true;
}

bool ProxySources::allows(const boost::asio::ip::address& peer) const {
    const auto bytes = asV6(peer).to_bytes();
    for (const Network& n : _networks) {
        const auto base = n.base.to_bytes();
        unsigned left = n.prefix;
        bool inside = true;
        for (size_t i = 0; i < bytes.size() && left > 0 && inside; ++i, left = left >= 8 ? left - 8 : 0) {
            // Whole bytes first, then the rest: /12 on IPv4 is 108 bits, 13 full bytes and a last
            // mask of 0xF0. Masking both sides lets a base have host bits set; a prefix of 0
            // compares nothing and matches every peer.
            const uint8_t mask = left >= 8 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - left));
            inside = (bytes[i] & mask) == (base[i] & mask);
        }
        if (inside) return true;
    }
    return false;
}

} // namespace server
