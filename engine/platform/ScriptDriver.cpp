/*
 * Steps a parsed script through the director one frame at a time. start() schedules tick(), which
 * counts the frame and returns early while a wait, a shot, an until or half a tap or key still
 * holds; otherwise runCommands() goes on from _next until something holds again. Frame holds
 * compare _frame with _resumeAt, while a shot's hold is cleared by the view's callback. Success
 * and errors both end in finish(), errors through fail(), so a caller of either must run no
 * further command.
 */
#include "engine/platform/ScriptDriver.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/platform/GLView.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace engine {

ScriptDriver::ScriptDriver(Script script, std::string scriptName, std::string shotsDir)
    : _script(std::move(script)), _scriptName(std::move(scriptName)), _shotsDir(std::move(shotsDir)),
      _self(std::make_shared<ScriptDriver*>(this)) {}

ScriptDriver::~ScriptDriver() {
    // The scheduled update captures this, so it must not outlive the driver; finish() has already
    // removed it once _finished is set.
    if (_started && !_finished) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void ScriptDriver::start() {
    if (_started) return;
    _started = true;
    if (!_script.ok()) {
        fail(_script.getError()->line, _script.getError()->message);
        return;
    }
    // Before every other update, so the game's updates of a frame already see the input it queued.
    Director::getInstance()->getScheduler()->scheduleUpdate(
        this, INT_MIN, [this](float) { tick(); }, false);
}

int ScriptDriver::getExitCode() {
    if (_started && !_finished && Director::getInstance()->isEnded()) {
        const auto& commands = _script.getCommands();
        // _line is still 0 when no command has run, and fail() prints no number for 0, so the
        // first command's line is named instead.
        fail(_line > 0 || commands.empty() ? _line : commands.front().line, "the run ended before the script did");
    }
    return _exitCode;
}

void ScriptDriver::tick() {
    if (_finished) return;
    ++_frame;
    // Checked before the holds below, so a script stuck on a shot or an until is caught too. With
    // a limit of 100, frame 101 fails.
    if (_frameLimit > 0 && _frame > _frameLimit) {
        fail(_line, "still running after " + std::to_string(_frameLimit) + " frames");
        return;
    }
    if (_shotPending || _frame < _resumeAt) return;
    // holdUntil() returns false both when the value has come and when it failed, so _finished
    // tells them apart; on success the next command runs in this same frame.
    if (_until && (holdUntil() || _finished)) return;
    if (_secondHalf) {
        Director* director = Director::getInstance();
        if (_secondHalf->isTouch)
            director->queueTouch(EventTouch::Code::ENDED, _secondHalf->point);
        else
            director->queueKey(_secondHalf->key, false);
        _secondHalf.reset();
        // A tap begun on frame 10 is released on frame 11, and the next command runs on frame 12.
        _resumeAt = _frame + 1;
        return;
    }
    runCommands();
}

void ScriptDriver::runCommands() {
    using Type = Script::Command::Type;
    Director* director = Director::getInstance();
    const auto& commands = _script.getCommands();
    while (_next < commands.size()) {
        const Script::Command& c = commands[_next++];
        // Set before the command runs, so the watchdog and getExitCode() can name the line that
        // held the script.
        _line = c.line;
        switch (c.type) {
        case Type::WAIT: {
            double interval = director->getAnimationInterval();
            if (!(interval > 0)) interval = 1.0 / 60;
            // Seconds are at most an hour, so even a tiny interval gives a count that fits.
            const auto frames = static_cast<uint64_t>(std::llround(c.seconds / interval));
            // At 1/60 s a frame, wait 1 begun on frame 10 resumes on frame 70, while wait 0.005
            // rounds 0.3 to 0 frames and goes straight on.
            if (frames > 0) {
                _resumeAt = _frame + frames;
                return;
            }
            break;
        }
        case Type::TAP:
            director->queueTouch(EventTouch::Code::BEGAN, c.point);
            _secondHalf = SecondHalf{true, c.point, KeyCode::NONE};
            _resumeAt = _frame + 1;
            return;
        case Type::PRESS:
        case Type::MOVE:
        case Type::RELEASE:
            director->queueTouch(c.type == Type::PRESS  ? EventTouch::Code::BEGAN
                                 : c.type == Type::MOVE ? EventTouch::Code::MOVED
                                                        : EventTouch::Code::ENDED,
                                 c.point);
            _resumeAt = _frame + 1;
            return;
        case Type::KEY:
            director->queueKey(c.key, true);
            _secondHalf = SecondHalf{false, Vec2(), c.key};
            _resumeAt = _frame + 1;
            return;
        case Type::TEXT:
            if (!_textHook || !_textHook(c.value)) {
                fail(c.line, "nothing takes text input here");
                return;
            }
            break;
        case Type::SHOT: {
            GLView* view = director->getOpenGLView();
            if (!view) {
                fail(c.line, "no view to take shot " + c.name + " from");
                return;
            }
            const std::string path = (std::filesystem::path(_shotsDir) / (c.name + ".png")).string();
            std::weak_ptr<ScriptDriver*> self = _self;
            const int line = c.line;
            // Raised before the request: if the callback ran inside requestCapture(), setting it
            // afterwards would undo the callback's reset and hold the script for good.
            _shotPending = true;
            view->requestCapture(path, [self, path, line](bool saved) {
                auto alive = self.lock();
                if (!alive) return;
                ScriptDriver* driver = *alive;
                driver->_shotPending = false;
                if (!saved)
                    driver->fail(line, "could not save the frame as " + path +
                                           " (the view keeps no pixels, or the file cannot be written)");
            });
            return;
        }
        case Type::EXPECT: {
            const std::optional<std::string> actual = valueOf(c);
            if (!actual) return;
            if (*actual != c.value) {
                fail(c.line, "expected " + c.name + " = " + c.value + ", got " + *actual);
                return;
            }
            break;
        }
        case Type::UNTIL:
            // The pointer stays good across frames because nothing here changes the commands of
            // _script. The first check comes at once, so a value already right costs no frame.
            _until = &c;
            _untilDeadline =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(c.seconds));
            if (holdUntil()) return;
            if (_finished) return;
            break;
        }
    }
    finish();
}

// A missing hook and an unknown name both end the run through fail(), so a caller that gets
// nullopt has only to stop.
std::optional<std::string> ScriptDriver::valueOf(const Script::Command& c) {
    std::optional<std::string> actual;
    if (_expectHook) actual = _expectHook(c.name, c.value);
    if (!actual) fail(c.line, "expected " + c.name + " = " + c.value + ", but the game has no value " + c.name);
    return actual;
}

bool ScriptDriver::holdUntil() {
    const Script::Command& c = *_until;
    const std::optional<std::string> actual = valueOf(c);
    if (!actual) {
        _until = nullptr;
        return false;
    }
    if (*actual == c.value) {
        _until = nullptr;
        return false;
    }
    // Looked at only after the value, so a value that is right at this check passes even if the
    // limit has run out.
    if (std::chrono::steady_clock::now() >= _untilDeadline) {
        _until = nullptr;
        // The stream writes 5 where std::to_string would write 5.000000.
        std::ostringstream limit;
        limit << c.seconds;
        fail(c.line, c.name + " did not become " + c.value + " within " + limit.str() + " s, it is " + *actual);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ScriptDriver::finish() {
    _finished = true;
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleUpdate(this);
    director->end();
}

void ScriptDriver::fail(int line, const std::string& message) {
    _exitCode = 1;
    _errorMessage = "script " + _scriptName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
    std::cerr << _errorMessage << std::endl;
    finish();
}

} // namespace engine
