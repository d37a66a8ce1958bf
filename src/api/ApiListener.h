#pragma once

// What the API client tells the game beside each call's own callbacks: that an answer has been merged (the
// menu redraws its markers) and that a request's busy indicator is to show or go. A screen joins when it
// enters and leaves when it exits (ApplicationManager::addListener, removeListener); GameManager joins for the
// shared busy indicator.
class ApiListener {
public:
    virtual ~ApiListener() = default;
    // A successful answer was merged into UserData and DataBase; its call's success callback runs next.
    virtual void onApiAnswerMerged() {}
    // A request's busy indicator is to be shown (true) or hidden (false).
    virtual void onApiBusy(bool /*shown*/) {}
};
