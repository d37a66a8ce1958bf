#pragma once

#include <boost/asio/ip/address.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// The PROXY protocol, version 2 (what HAProxy's `send-proxy-v2` sends): a balancer opens each connection with
// a binary header that names the client it carries. Only version 2 is read, and only from the balancers a
// setting names (ProxySources): from anyone else such a header is just bytes of the wrong protocol.
struct ProxyHeader {
    static constexpr size_t kFixedBytes = 16; // signature, version and command, family, length
    // Addresses and the TLVs HAProxy may add (an SSL or unique-id TLV among them) fit well within this; a header
    // announcing more is refused rather than waited for.
    static constexpr size_t kMaxBytes = kFixedBytes + 512;

    enum class Status {
        NEED_MORE, // a header so far, not whole yet
        MALFORMED, // not a version 2 header, or a broken one
        LOCAL,     // the balancer's own connection (a health check): it speaks for itself
        PROXIED,   // a client's connection: `address` and `port` are the client's
    };
    Status status = Status::NEED_MORE;
    size_t bytes = 0; // the header's whole length, once LOCAL or PROXIED: the protocol's bytes follow it
    boost::asio::ip::address address;
    uint16_t port = 0;

    // Reads a header from the front of `data`. Bounded: at most kMaxBytes are ever looked at.
    static ProxyHeader parse(const uint8_t* data, size_t size);
    // The header a balancer sends for `client` reaching `server` (what the race server sends ahead of a
    // connection it carries on to another race process). Both in one family: IPv4 when both are, else IPv6.
    static std::vector<uint8_t> make(const boost::asio::ip::address& client, uint16_t clientPort,
                                     const boost::asio::ip::address& server, uint16_t serverPort);
};

// The balancers whose PROXY headers are believed: addresses and networks ("10.0.0.5", "10.1.0.0/16", "::1"),
// none by default. An IPv4 peer on an IPv6 socket (::ffff:a.b.c.d) counts as a.b.c.d.
class ProxySources {
public:
    // From a comma-separated list; false (and `error`) on an entry that is not an address or network.
    bool parse(const std::string& list, std::string& error);
    bool empty() const { return _networks.empty(); }
    bool allows(const boost::asio::ip::address& peer) const;

private:
    struct Network {
        boost::asio::ip::address_v6 base; // v4 networks as mapped ones
        unsigned prefix;                  // in bits of the v6 form
    };
    std::vector<Network> _networks;
};

} // namespace server
