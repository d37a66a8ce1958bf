#pragma once

#include "engine/platform/Script.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Plays a script on the director's clock, on whatever view the director has (offscreen or a window).
//
// start() puts the driver on the director's scheduler as a per-frame update that runs before every other
// one; so the script stands still while the director is paused or stopped, and "wait 1" is 60 frames that
// the game's own updates saw too. Each frame the driver runs commands until one holds it:
//   - wait holds it for its frames;
//   - a touch phase (press, move, release, each half of tap) or a key phase (each half of key) is queued
//     to the director like real input and holds it one frame, so the next command runs only after that
//     input was dispatched: a tap is a press on one frame and a release on the next;
//   - shot asks the view for the frame drawn at the end of this frame and holds until it is saved.
// text and expect take no time. until holds it, frame after frame, until its value reads what it wants or
// its limit in real time has passed; while it holds, each frame gives the other threads a millisecond, since
// what it waits for comes from them (an answer from a server) and an offscreen run would otherwise spin.
//
// When the last command has run the driver ends the director; the exit code stays 0. An error (a script
// that did not parse, no one taking text, an expectation not met, a shot not saved) prints
// "script FILE:LINE: message" to stderr, ends the director, and makes the exit code 1.
class ScriptDriver {
public:
    // Types text into whatever field is open; false when nothing takes text now.
    using TextInputHook = std::function<bool(const std::string& text)>;
    // The game's current value of `name` ("scene", ...); nullopt for a name it does not know. `wanted` is
    // what the script expects, for values that are a search rather than one reading (is a label with this
    // text shown?): such a value answers `wanted` when it holds and says what it found when it does not.
    using ExpectationHook =
        std::function<std::optional<std::string>(const std::string& name, const std::string& wanted)>;

    // `scriptName` is how error messages name the script (its file); shots go to SHOTS_DIR/NAME.png.
    ScriptDriver(Script script, std::string scriptName, std::string shotsDir);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    void setTextInputHook(TextInputHook hook) { _textHook = std::move(hook); }
    void setExpectationHook(ExpectationHook hook) { _expectHook = std::move(hook); }
    // A watchdog: a script still running after this many frames is an error. 0 (the default) for none.
    void setFrameLimit(uint64_t frames) { _frameLimit = frames; }

    // Schedules the driver; its first commands run in the next frame. A script that did not parse is
    // reported here and ends the director before anything runs.
    void start();

    bool isFinished() const { return _finished; }
    // 1 after an error, or when the director ended before the script did (reported once, on the first
    // call that sees it); else 0.
    int getExitCode();
    // The line printed for the error that stopped the run; empty when there was none.
    const std::string& getErrorMessage() const { return _errorMessage; }

private:
    // One frame of the script.
    void tick();
    // Runs commands until one holds the driver, the script ends, or a command fails.
    void runCommands();
    void fail(int line, const std::string& message);
    // The hook's value of `name` for a script that wants `wanted`; an error of the command when there is none.
    std::optional<std::string> valueOf(const Script::Command& c);
    // True when the until command still holds the driver (its value not there yet, time left).
    bool holdUntil();
    void finish();

    // The release of a tap or the key-up of a key, queued the frame after the first half.
    struct SecondHalf {
        bool isTouch = true;
        Vec2 point;
        KeyCode key = KeyCode::NONE;
    };

    Script _script;
    std::string _scriptName;
    std::string _shotsDir;
    TextInputHook _textHook;
    ExpectationHook _expectHook;
    uint64_t _frameLimit = 0;

    bool _started = false;
    bool _finished = false;
    int _exitCode = 0;
    std::string _errorMessage;

    size_t _next = 0;       // the command to run next
    int _line = 0;          // the line of the command that holds the driver
    uint64_t _frame = 0;    // frames the driver has seen since start
    uint64_t _resumeAt = 0; // the frame the next command may run in
    // The until command holding the driver, and when (steady clock) it gives up.
    const Script::Command* _until = nullptr;
    std::chrono::steady_clock::time_point _untilDeadline;
    bool _shotPending = false;
    std::optional<SecondHalf> _secondHalf;
    // Lets a capture that completes after this driver is gone see that it is gone.
    std::shared_ptr<ScriptDriver*> _self;
};

} // namespace engine
