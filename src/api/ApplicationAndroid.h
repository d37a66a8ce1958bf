#pragma once

#include <cstdint>
#include <string>

// The device's identity as the host reports it. Each text getter returns its own buffer, which the next call
// of the same getter overwrites: callers copy what they keep. Created on first use, never destroyed.
class ApplicationAndroid {
public:
    static ApplicationAndroid* getInstance();

    const char* getDeviceID();
    // The device's CTN; 0 when the host has none.
    int64_t getDeviceCtn();
    const char* getDeviceModel();
    const char* getOsVersion();

private:
    ApplicationAndroid() = default;

    std::string deviceID;
    std::string deviceModel;
    std::string osVersion;
};
