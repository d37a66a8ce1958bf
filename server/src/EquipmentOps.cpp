#include "ApiService.h"
#include "Rules.h"

namespace server {

void registerEquipmentOperations(ApiService&) {}

} // namespace server
