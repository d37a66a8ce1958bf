/*
 * Keeps the one installed host in a function-local static and lends out a shared base-class object
 * while that slot is empty.
 */
#include "host/HostServices.h"

namespace {
std::unique_ptr<HostServices>& installedHost() {
    static std::unique_ptr<HostServices> host;
    return host;
}
} // namespace

HostServices* HostServices::get() {
    static HostServices withoutServices;
    HostServices* host = installedHost().get();
    return host ? host : &withoutServices;
}

void HostServices::install(std::unique_ptr<HostServices> host) {
    installedHost() = std::move(host);
}
