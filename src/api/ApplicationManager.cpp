/*
 * Hands out the one shared instance; the start-up and logging hooks do nothing.
 */
#include "api/ApplicationManager.h"

ApplicationManager* ApplicationManager::getInstance() {
    static ApplicationManager* instance = new ApplicationManager();
    return instance;
}

void ApplicationManager::initManager() {}

void ApplicationManager::ccLog(const char*, ...) {}
