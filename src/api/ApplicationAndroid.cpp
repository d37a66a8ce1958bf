/*
 * Asks the installed host anew on each call and keeps every text answer in a member, so that the
 * returned pointer refers to memory that outlives the call; the CTN is a plain number and needs no
 * buffer.
 */
#include "api/ApplicationAndroid.h"

#include "host/HostServices.h"

ApplicationAndroid* ApplicationAndroid::getInstance() {
    static ApplicationAndroid* instance = new ApplicationAndroid();
    return instance;
}

const char* ApplicationAndroid::getDeviceID() {
    deviceID = HostServices::get()->getDeviceID();
    return deviceID.c_str();
}

int64_t ApplicationAndroid::getDeviceCtn() {
    return HostServices::get()->getDeviceCtn();
}

const char* ApplicationAndroid::getDeviceModel() {
    deviceModel = HostServices::get()->getDeviceModel();
    return deviceModel.c_str();
}

const char* ApplicationAndroid::getOsVersion() {
    osVersion = HostServices::get()->getOsVersion();
    return osVersion.c_str();
}
