// Any bytes as the start of a connection from a balancer: the PROXY header is read, or refused, within its
// bound, and never claims bytes it was not given.
#include "ProxyHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using server::ProxyHeader;
    const ProxyHeader h = ProxyHeader::parse(data, size);
    const bool whole = h.status == ProxyHeader::Status::LOCAL || h.status == ProxyHeader::Status::PROXIED;
    if (whole && (h.bytes < ProxyHeader::kFixedBytes || h.bytes > size || h.bytes > ProxyHeader::kMaxBytes))
        std::abort();
    if (!whole && h.bytes != 0) std::abort();
    // Fed a byte at a time, as a slow connection brings it, the answer is the same once it is all there.
    for (size_t n = 0; n < size && n <= ProxyHeader::kMaxBytes; ++n) {
        const ProxyHeader part = ProxyHeader::parse(data, n);
        if (part.status != ProxyHeader::Status::NEED_MORE && part.status != h.status) std::abort();
    }
    return 0;
}
