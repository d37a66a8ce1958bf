/*
 * Carries out the game's platform requests on a desktop: ads and dialogs become overlay layers,
 * web pages go to a browser process, and the device id, the event log and pending notifications
 * live in files of the writable folder. Requests that expect an answer report back through
 * ApplicationManager, from a layer's callback or a function passed to the scheduler. The host
 * keeps its own reference to the banner and the current text dialog, because scenes may drop them
 * at any time. Started browsers are remembered by process id and collected later without blocking
 * the game.
 */
#include "desktop/DesktopHost.h"

#include "api/ApplicationManager.h"
#include "desktop/LayerHostBanner.h"
#include "desktop/LayerHostOverlay.h"
#include "desktop/LayerHostTextInput.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/Scene.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Handed to posix_spawnp so that the browser inherits the game's environment, such as its display
// settings.
extern char** environ;

namespace {

// Texts from this machine's files are short; anything longer is not what we are looking for.
constexpr size_t kMaxSystemText = 256;
constexpr size_t kMaxUrl = 4096;
// Counted in hex digits: 32 of them spell 16 bytes.
constexpr size_t kDeviceIdLength = 32;

// The first `limit` bytes of a file, or "" when it cannot be read.
std::string readSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit ends the read early, but gcount() still tells how much
    // arrived: 12 bytes read with a limit of 256 leave a 12-byte string.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// One line for a log or a list: control characters (line breaks included) become spaces.
std::string oneLine(const std::string& text) {
    std::string line = text;
    // The cast matters where char is signed: a UTF-8 byte such as 0xEA would be negative, count as
    // below 0x20 and be blanked.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

// Double quotes are stripped along with white space, since values in os-release may be quoted.
// Quotes inside the text stay, and a text of nothing else gives "".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n\"");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n\"");
    return text.substr(first, last - first + 1);
}

// Accepts just the form newDeviceId() produces, 32 lowercase hex digits, so an edited or truncated
// id file is replaced.
bool isDeviceId(const std::string& id) {
    return id.size() == kDeviceIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c));
           });
}

std::string newDeviceId() {
    unsigned char bytes[kDeviceIdLength / 2] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (random.gcount() != static_cast<std::streamsize>(sizeof bytes))
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(lrand48());
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7".
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

// `base` with memberUID added as a query parameter.
std::string withMemberUID(const std::string& base, int64_t memberUID) {
    // A base without a query gets "?memberUID=7"; one that already ends in "?a=1" gets
    // "&memberUID=7".
    const char separator = base.find('?') == std::string::npos ? '?' : '&';
    return base + separator + "memberUID=" + std::to_string(memberUID);
}

} // namespace

DesktopHost::DesktopHost(Settings value) : settings(std::move(value)) {}

// Gives back the references taken in openTextInput() and showBannerAd(). Browsers still open are
// not waited for, so closing the game does not hang on them.
DesktopHost::~DesktopHost() {
    if (textDialog) textDialog->release();
    if (banner) {
        banner->hide();
        banner->release();
    }
    reapBrowsers(false);
}

std::string DesktopHost::writablePath(const char* name) const {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// Looks in memory first, then in the file, and creates an id only when neither has a valid one.
// The copy in memory keeps the id the same for this run even if the file cannot be written.
std::string DesktopHost::getDeviceID() {
    if (!deviceID.empty()) return deviceID;
    const std::string path = writablePath(kDeviceIdFile);
    std::string saved = trimmed(readSmallFile(path, kMaxSystemText));
    if (!isDeviceId(saved)) {
        saved = newDeviceId();
        engine::FileUtils::getInstance()->writeStringToFile(saved + "\n", path);
    }
    deviceID = saved;
    return deviceID;
}

// Prefers the product name the firmware reports, then the machine type from uname, then a plain
// word, so the result is never empty.
std::string DesktopHost::getDeviceModel() {
    std::string model = oneLine(trimmed(readSmallFile("/sys/class/dmi/id/product_name", kMaxSystemText)));
    if (!model.empty()) return model;
    struct utsname system {};
    if (uname(&system) == 0) return std::string("Desktop ") + system.machine;
    return "Desktop";
}

std::string DesktopHost::getOsVersion() {
    std::istringstream release(readSmallFile("/etc/os-release", 4096));
    for (std::string line; std::getline(release, line);) {
        // rfind with position 0 tests just the start of the line, and 12 is the length of
        // "PRETTY_NAME=". The line PRETTY_NAME="Example 1" therefore gives Example 1.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string name = oneLine(trimmed(line.substr(12)));
            if (!name.empty()) return name.substr(0, kMaxSystemText);
        }
    }
    struct utsname system {};
    if (uname(&system) == 0) return std::string(system.sysname) + " " + system.release;
    return "unknown";
}

void DesktopHost::showAdMobAd() {
    LayerHostOverlay::create("광고", "전면 광고", 0, nullptr)->attachToRunningScene();
}

void DesktopHost::showVideo() {
    // A setting of 0 or less still shows the video for one second; 0 is what the overlays without
    // a running time pass.
    const int seconds = std::max(1, settings.videoSeconds);
    LayerHostOverlay::create("광고", "동영상 광고를 보고 있습니다", seconds, [] {
        ApplicationManager::getInstance()->finishedVideoAD();
    })->attachToRunningScene();
}

void DesktopHost::showBannerAd() {
    if (!banner) {
        banner = LayerHostBanner::create();
        // The host's own reference keeps the banner alive between scenes, so one object serves
        // every later call.
        banner->retain();
    }
    banner->showOnRunningScene();
}

void DesktopHost::hideBannerAd() {
    if (banner) banner->hide();
}

void DesktopHost::showBoardOverlay(const std::string& title, const std::string& url, int64_t memberUID,
                                   const char* picture) {
    // The overlay is the fallback for an empty or refused address, a missing browser command or a
    // failed start. The title and picture are used just there; the web page receives the member
    // number alone.
    if (!url.empty() && openUrl(withMemberUID(url, memberUID))) return;
    LayerHostOverlay::create(title, "회원 번호 " + std::to_string(memberUID), 0, nullptr, picture)
        ->attachToRunningScene();
}

void DesktopHost::showCouponDialog(int64_t memberUID) {
    showBoardOverlay("쿠폰", settings.couponUrl, memberUID, LayerHostOverlay::kPictureCoupon);
}
void DesktopHost::openNotice(int64_t memberUID) {
    showBoardOverlay("공지사항", settings.noticeUrl, memberUID, LayerHostOverlay::kPictureNotice);
}

void DesktopHost::showBoard(const std::string& nickname, int64_t memberUID) {
    showBoardOverlay(nickname.empty() ? "게시판" : "게시판 - " + nickname, settings.boardUrl, memberUID,
                     LayerHostOverlay::kPictureBoard);
}

void DesktopHost::retention(const std::string& event) {
    std::ofstream log(writablePath(kAnalyticsFile), std::ios::app | std::ios::binary);
    // oneLine() keeps each event on a single line of the log. If the file cannot be opened, the
    // event is dropped.
    if (log) log << oneLine(event) << '\n';
}

void DesktopHost::copyTextClipBoard(const std::string& text) {
    copiedText = text;
    engine::setClipboardText(text);
}

void DesktopHost::checkSelfPermission() {
    const bool granted = settings.grantPermissions;
    // The answer goes through the scheduler instead of being called from inside the request. The
    // setting is captured by value, so the function does not need this host when it runs.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([granted] {
        if (granted)
            ApplicationManager::getInstance()->permissionSuccess();
        else
            ApplicationManager::getInstance()->permissionFailed();
    });
}

// Contacts no service: the sign-in is simply reported as finished.
void DesktopHost::googlePlayServiceSignIn() {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [] { ApplicationManager::getInstance()->finishedGoogleLoginCallback(); });
}

void DesktopHost::openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                                const std::string& cancelLabel, bool) {
    if (textDialog) {
        // One dialog at a time: the new request replaces the old one, which gives no answer.
        LayerHostTextInput* old = textDialog;
        // Cleared before cancel(), so that code run by the cancelling finds no open dialog.
        textDialog = nullptr;
        old->cancel();
        old->release();
    }
    LayerHostTextInput* dialog = LayerHostTextInput::create(
        title, message, okLabel, cancelLabel,
        [](const std::string& text) { ApplicationManager::getInstance()->textInputcallBack(text); }, nullptr);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no scene to show it on, the dialog is not kept and the request gets no answer.
    if (!scene) return;
    scene->addChild(dialog, LayerHostOverlay::kOverlayZOrder);
    // The scene's reference ends when the dialog is removed. This second one keeps textDialog
    // valid, so isTextInputOpen() can still ask it for its parent.
    dialog->retain();
    textDialog = dialog;
}

bool DesktopHost::isTextInputOpen() const {
    // A dialog that has been removed from its scene is still retained here, so the pointer alone
    // does not prove that it is open.
    return textDialog && textDialog->getParent();
}

bool DesktopHost::answerTextInput(const std::string& text) {
    if (!isTextInputOpen()) return false;
    LayerHostTextInput* dialog = textDialog;
    // accept() leads to textInputcallBack(), which may ask for another dialog. With the pointer
    // cleared first, openTextInput() does not cancel and release this one; the reference is held
    // by the local until the release below.
    textDialog = nullptr;
    dialog->insertText(text);
    dialog->accept();
    dialog->release();
    return true;
}

std::vector<DesktopHost::Notification> DesktopHost::readNotifications(const std::string& path) {
    // Our own file, but still outside bytes: each line is "id<TAB>delay<TAB>text", and a line that is not
    // exactly that is dropped.
    constexpr size_t kMaxFile = 1 << 20;
    std::vector<Notification> list;
    std::istringstream in(readSmallFile(path, kMaxFile));
    for (std::string line; std::getline(in, line);) {
        const size_t tab1 = line.find('\t');
        // Without the guard, npos + 1 would wrap to 0 and search from the start again. Just the
        // first two tabs separate, so a further one stays part of the text.
        const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        const std::string idText = line.substr(0, tab1), delayText = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (idText.empty() || delayText.empty()) continue;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it, so an older error would reject a
        // good line. It is still 0 for the delay, because a failed id has already left this round.
        errno = 0;
        const long long id = std::strtoll(idText.c_str(), &end, 10);
        // *end is not the terminator when something follows the digits, so "12x" is refused. The
        // range check makes the cast to 32 bits below lossless.
        if (errno || *end || id < INT32_MIN || id > INT32_MAX) continue;
        const long long delay = std::strtoll(delayText.c_str(), &end, 10);
        if (errno || *end) continue;
        list.push_back({static_cast<int32_t>(id), static_cast<int64_t>(delay), line.substr(tab2 + 1)});
    }
    return list;
}

// Replaces the whole file, so lines the reader dropped disappear with the next change. oneLine()
// turns tabs and line breaks in the text into spaces, which keeps one entry per line.
void DesktopHost::writeNotifications(const std::vector<Notification>& list) const {
    std::string out;
    for (const Notification& n : list)
        out += std::to_string(n.id) + '\t' + std::to_string(n.delay) + '\t' + oneLine(n.text) + '\n';
    engine::FileUtils::getInstance()->writeStringToFile(out, writablePath(kNotificationFile));
}

void DesktopHost::localPush(int64_t delay, const std::string& text, int32_t notificationId) {
    // As on a phone, a notification scheduled again under its id replaces the earlier one.
    std::vector<Notification> list = readNotifications(writablePath(kNotificationFile));
    // Removes every entry with this id, then the new one goes to the end of the list.
    std::erase_if(list, [&](const Notification& n) { return n.id == notificationId; });
    list.push_back({notificationId, delay, text});
    writeNotifications(list);
}

void DesktopHost::cancelPush(int32_t notificationId) {
    std::vector<Notification> list = readNotifications(writablePath(kNotificationFile));
    std::erase_if(list, [&](const Notification& n) { return n.id == notificationId; });
    writeNotifications(list);
}

bool DesktopHost::isOpenableUrl(const std::string& url) {
    if (url.size() > kMaxUrl) return false;
    std::string scheme;
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    // Schemes are compared in lower case, so "HTTPS" passes as well.
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    if (url.size() == colon + 3) return false;
    // No spaces or control characters: the opener gets one plain argument.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

bool DesktopHost::openUrl(const std::string& url) {
    // Each new request first collects browsers that have ended, so they do not pile up as zombie
    // processes.
    reapBrowsers(false);
    if (!isOpenableUrl(url) || settings.browserCommand.empty()) return false;
    // The command is one program name, looked up in PATH and run without a shell, so it is not
    // split at spaces. Both strings are copied because argv wants writable characters.
    std::string command = settings.browserCommand;
    std::string argument = url;
    char* argv[] = {command.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself. Success means that the process was started,
    // not that the page was shown.
    if (posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    browsers.push_back(pid);
    return true;
}

void DesktopHost::reapBrowsers(bool wait) {
    std::erase_if(browsers, [wait](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, wait ? 0 : WNOHANG);
        // With WNOHANG a running browser gives 0 and stays in the list. Its own pid means it has
        // ended, and a negative result that it cannot be waited for; both drop the entry.
        return done == pid || done < 0;
    });
}
