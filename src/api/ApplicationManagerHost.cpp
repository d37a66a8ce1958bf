/*
 * Passes the game's requests for ads, dialogs, permissions, sign-in, text input and notifications
 * on to HostServices, and hands the host's answers back to the screens. A request that expects an
 * answer stores its callback, held through the caller's LifeToken, and only then calls the host.
 * There is one slot for each kind of answer, so a new request replaces the callback of the one
 * before. Video and text answers wait for a moment on the running scene, while permission and
 * sign-in answers run at once, inside the host's call.
 */
#include "api/ApplicationManager.h"

#include "api/ApplicationAndroid.h"
#include "data/UserData.h"
#include "host/HostServices.h"

#include "engine/Director.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace {

// The host answers video and text while its own dialog is still closing; the game takes them a moment later
// on the running scene, so a screen that the answer replaces is not torn down under the host's feet.
constexpr float kHostAnswerDelay = 0.2f;

// With no scene running there is nothing to carry the delay, so the step runs before this returns.
// Callers must therefore cope with both an immediate and a late run.
void runAfterHostAnswerDelay(std::function<void()> step) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        step();
        return;
    }
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(kHostAnswerDelay),
                                              engine::CallFunc::create(std::move(step))));
}

// Building a std::string from a null pointer is undefined behaviour, so a null text reaches the
// host as an empty one.
std::string textOf(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

const char* ApplicationManager::getDeviceID() {
    return ApplicationAndroid::getInstance()->getDeviceID();
}

void ApplicationManager::showDisplayAD() {
    HostServices::get()->showAdMobAd();
}

// AdMob is asked first and Unity only when AdMob cannot show an ad. When neither can, the failure
// callback runs before this method returns, so the caller's own state must be ready before the
// call.
void ApplicationManager::showVideoAD(const LifeToken& owner, std::function<void()> success,
                                     std::function<void()> failure) {
    // Both slots are filled before the host is asked, so an answer that comes while the ad is
    // being started already finds them.
    callbackVideoSuccess = owner.hold(std::move(success));
    callbackVideoFailure = owner.hold(std::move(failure));
    HostServices* host = HostServices::get();
    if (host->isCanShowAdMobAd()) {
        host->showAdmobVideoAd();
    } else if (host->isCanShowUnityAd()) {
        host->showUnityAds();
    } else if (callbackVideoFailure) {
        notifyBusy(false);
        // A copy: the callback may ask for the next video, which replaces the stored one.
        std::function<void()> failed = callbackVideoFailure;
        failed();
    }
}

void ApplicationManager::showBannerAd() {
    HostServices::get()->showBannerAd();
}
void ApplicationManager::hideBannerAd() {
    HostServices::get()->hideBannerAd();
}
void ApplicationManager::showCouponDialog(int64_t memberUID) {
    HostServices::get()->showCouponDialog(memberUID);
}
void ApplicationManager::openNotice(int64_t memberUID) {
    HostServices::get()->openNotice(memberUID);
}

void ApplicationManager::showBoard(const char* nickname, int64_t memberUID) {
    HostServices::get()->showBoard(textOf(nickname), memberUID);
}

void ApplicationManager::retention(const char* event) {
    HostServices::get()->retention(textOf(event));
}
void ApplicationManager::loadURLOnDeviceBrowser(const char* url) {
    HostServices::get()->loadURLOnDeviceBrowser(textOf(url));
}
void ApplicationManager::copyTextClipBoard(const char* text) {
    HostServices::get()->copyTextClipBoard(textOf(text));
}
void ApplicationManager::hideNavigationBar() {
    HostServices::get()->hideNavigation();
}
bool ApplicationManager::isPermissionSuccess() {
    return HostServices::get()->isPermissionSuccess();
}

void ApplicationManager::checkPermission(const LifeToken& owner, std::function<void()> success,
                                         std::function<void()> failure) {
    // Set ahead of the check, because the host may answer within the call when the permission is
    // already decided.
    callbackPermissionSuccess = owner.hold(std::move(success));
    callbackPermissionFailed = owner.hold(std::move(failure));
    HostServices::get()->checkSelfPermission();
}

void ApplicationManager::googlePlayServiceLogin(const LifeToken& owner, std::function<void()> callback) {
    callbackGoogleLogin = owner.hold(std::move(callback));
    HostServices::get()->googlePlayServiceSignIn();
}

void ApplicationManager::openTextInput(const LifeToken& owner, const char* title, const char* message,
                                       const char* okLabel, const char* cancelLabel,
                                       std::function<void(const std::string&)> callback, bool flag) {
    // Text left from an earlier input is dropped before the new dialog opens.
    inputTextString.clear();
    callbackTextInput = owner.hold(std::move(callback));
    HostServices::get()->openTextInput(textOf(title), textOf(message), textOf(okLabel), textOf(cancelLabel), flag);
}

// Besides scheduling, this notes the id in UserData's list, which is how cancelPushAll later knows
// what to cancel. Only the list in memory changes here; saving it is up to the caller.
void ApplicationManager::localPush(int64_t delay, const char* text, int32_t notificationId) {
    HostServices::get()->localPush(delay, textOf(text), notificationId);
    std::vector<int>* ids = UserData::getInstance()->getVectorScheduledPush();
    // An id is listed once however often it is scheduled: pushing id 0 twice leaves a single 0.
    if (std::find(ids->begin(), ids->end(), notificationId) == ids->end()) ids->push_back(notificationId);
}

void ApplicationManager::cancelPush(int32_t notificationId) {
    HostServices::get()->cancelPush(notificationId);
    std::vector<int>* ids = UserData::getInstance()->getVectorScheduledPush();
    // Takes out every entry equal to the id, not just the first; cancelPushAll counts on this to
    // reach an empty list.
    ids->erase(std::remove(ids->begin(), ids->end(), notificationId), ids->end());
}

// With the ids 0, 3, 0 the first round cancels 0 and erases both zeros, and the second cancels 3,
// so two calls empty the list.
void ApplicationManager::cancelPushAll() {
    // From the back, so each cancel removes the last element and the walk never skips one.
    std::vector<int>* ids = UserData::getInstance()->getVectorScheduledPush();
    while (!ids->empty()) cancelPush(ids->back());
}

void ApplicationManager::finishedVideoAD() {
    if (!callbackVideoSuccess) return;
    // The step gets its own copy, so the callback that runs is the one stored when the video
    // ended, even if another request fills the slot during the delay.
    runAfterHostAnswerDelay(callbackVideoSuccess);
}

void ApplicationManager::textInputcallBack(const std::string& text) {
    inputTextString = text;
    // Here the callback is looked up only when the delay is over, so a slot emptied by then means
    // nothing runs. The step captures this, so the manager has to outlive the delay.
    runAfterHostAnswerDelay([this] {
        if (!callbackTextInput) return;
        // Run from a copy, since a callback that opens another input assigns the slot and would
        // destroy the function still running.
        std::function<void(const std::string&)> entered = callbackTextInput;
        entered(inputTextString);
    });
}

void ApplicationManager::permissionSuccess() {
    if (!callbackPermissionSuccess) return;
    // Copied for the same reason: the callback may call checkPermission again, which overwrites
    // this slot.
    std::function<void()> granted = callbackPermissionSuccess;
    granted();
}

void ApplicationManager::permissionFailed() {
    if (!callbackPermissionFailed) return;
    std::function<void()> refused = callbackPermissionFailed;
    refused();
}

// The slot is emptied before the call, so one sign-in request is answered at most once, and a
// callback that signs in again keeps the new callback it stores.
void ApplicationManager::finishedGoogleLoginCallback() {
    std::function<void()> signedIn = std::move(callbackGoogleLogin);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    callbackGoogleLogin = nullptr;
    if (signedIn) signedIn();
}

// Unlike the sign-in callback, this one stays in its slot and runs again at the next sign-out.
void ApplicationManager::finishedGoogleLogOutCallback() {
    if (!callbackGoogleLogOut) return;
    std::function<void()> signedOut = callbackGoogleLogOut;
    signedOut();
}

// Afterwards a host answer finds empty slots and runs nothing. A video step already waiting on a
// scene holds its own copy and is not stopped by this.
void ApplicationManager::resetHostBridgeForTests() {
    callbackVideoSuccess = nullptr;
    callbackVideoFailure = nullptr;
    callbackGoogleLogin = nullptr;
    callbackGoogleLogOut = nullptr;
    callbackPermissionSuccess = nullptr;
    callbackPermissionFailed = nullptr;
    callbackTextInput = nullptr;
    inputTextString.clear();
}
