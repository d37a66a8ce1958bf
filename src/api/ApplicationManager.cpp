/*
 * Keeps the raw pointers of the joined listeners, which it does not own, and passes two events on
 * to them, so a listener must leave before it is destroyed.
 */
#include "api/ApplicationManager.h"

#include "api/ApiListener.h"

#include <algorithm>

ApplicationManager* ApplicationManager::getInstance() {
    static ApplicationManager* instance = new ApplicationManager();
    return instance;
}

void ApplicationManager::initManager() {}

void ApplicationManager::ccLog(const char*, ...) {}

void ApplicationManager::addListener(ApiListener* listener) {
    // Null is turned away here, because the notify loops call through each pointer unchecked.
    if (!listener || std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
}

void ApplicationManager::removeListener(ApiListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// On a copy, and each listener asked again whether it is still there: one that is told may make another leave.
void ApplicationManager::notifyAnswerMerged() {
    const std::vector<ApiListener*> told = listeners;
    for (ApiListener* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) listener->onApiAnswerMerged();
}

void ApplicationManager::notifyBusy(bool shown) {
    // A listener that joins during this round is not in the copy and hears only later rounds.
    const std::vector<ApiListener*> told = listeners;
    for (ApiListener* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) listener->onApiBusy(shown);
}
