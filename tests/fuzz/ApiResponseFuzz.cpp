// Any bytes as the body of an API answer: parsed as the client parses it, checked, and when accepted merged
// into the session state and the tables and read as a training result, both plain and forced. Whatever is
// accepted must leave the collections in step (the map never larger than its list).
#include "api/ApiResponse.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The equipment table names pictures; they are looked up in the build's resources.
    static const bool ready = [] {
        engine::FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
        return true;
    }();
    (void)ready;

    engine::AutoreleasePool pool;
    rapidjson::Document doc;
    if (!ApiResponse::parse(reinterpret_cast<const char*>(data), size, doc)) return 0;
    if (ApiResponse::isMergeable(doc)) {
        ApiResponse::merge(doc);
        UserData* user = UserData::getInstance();
        DataBase* db = DataBase::getInstance();
        if (user->getMapMemberMail()->size() > user->getListMemberMail()->size() ||
            user->getMapMemberEquip()->size() > user->getListMemberEquip()->size() ||
            db->getMapEquipDB()->size() > db->getListEquipDB()->size())
            std::abort();
    }
    for (bool forced : {false, true})
        if (ApiResponse::isTrainingResultReadable(doc, forced)) ApiResponse::readTrainingResult(doc, forced);
    return 0;
}
