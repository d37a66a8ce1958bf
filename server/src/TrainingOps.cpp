#include "ApiService.h"
#include "Rules.h"

namespace server {

void registerTrainingOperations(ApiService&) {}

} // namespace server
