#pragma once

// The game's link to the outside: the API client (one method per server operation) and the host bridge.
// Created on first use, never destroyed. The API client lives in ApplicationManagerApi.cpp, the host bridge
// in ApplicationManagerHost.cpp.
class ApplicationManager {
public:
    static ApplicationManager* getInstance();

    void initManager();

    // Diagnostic output of the game; discarded, nothing is logged.
    static void ccLog(const char* format, ...);

    // Whether a request's busy indicator is visible and blocks touches. Starts false; the login sets it.
    bool getIsShowIndicator() const { return isShowIndicator; }
    void setIsShowIndicator(bool value) { isShowIndicator = value; }

    // ---- API client ----

    // ---- Host bridge ----

    // The local notifications of the host. Without a host they only keep the saved id list in step.
    void cancelPushAll();
    void localPush(int delay, const char* text, int notificationId);

private:
    ApplicationManager() = default;
    bool isShowIndicator = false;

    // ---- API client state ----

    // ---- Host bridge state ----
};
