#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One configuration value of the server's configuration table, read by configID.
class ObjectConfigDB : public engine::Ref {
public:
    ~ObjectConfigDB() override;

    DATA_PROPERTY(int, configID, ConfigID)
    DATA_PROPERTY_TEXT(configDesc, ConfigDesc)
    DATA_PROPERTY(int, configInt, ConfigInt)
    DATA_PROPERTY(float, configFloat, ConfigFloat)
    DATA_PROPERTY_TEXT(configString, ConfigString)

public:
    ObjectConfigDB();
    ENGINE_CREATE_FUNC(ObjectConfigDB)
    bool init();
};
