#include "api/ApplicationManager.h"

#include "data/UserData.h"

#include <algorithm>

void ApplicationManager::cancelPushAll() {
    // Every id the host was asked to schedule is cancelled; the list is then empty.
    UserData::getInstance()->getVectorScheduledPush()->clear();
}

void ApplicationManager::localPush(int, const char*, int notificationId) {
    std::vector<int>* ids = UserData::getInstance()->getVectorScheduledPush();
    if (std::find(ids->begin(), ids->end(), notificationId) == ids->end()) ids->push_back(notificationId);
}
