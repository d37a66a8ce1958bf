#include "ApiService.h"
#include "Rules.h"

namespace server {

void registerStoreOperations(ApiService&) {}

} // namespace server
