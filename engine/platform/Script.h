#pragma once

#include "engine/base/Geometry.h"
#include "engine/event/Touch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A driver script: UTF-8 text, one command per line, read whole before anything runs so that a bad line
// stops the run before the first touch. Blank lines and lines whose first word starts with '#' are skipped;
// words are separated by spaces or tabs.
//
//   wait SECONDS        frames of the animation interval, rounded to whole frames (0 ≤ SECONDS ≤ 3600)
//   tap X Y             press and release at a design point (origin lower left)
//   press X Y, move X Y, release X Y
//   key NAME            a key pressed and released (names in KeyNames.h: back, space, enter, b, 1, f11, ...)
//   pad BUTTON          a game controller's button pressed and released, as the key it stands for (a, b, x,
//                       y, leftshoulder, rightshoulder, start, dpup, ...)
//   text WORDS...       everything after the one space (or tab) that follows "text", spaces included
//   shot NAME           the next drawn frame as NAME.png; NAME of letters, digits, '-' and '_'
//   expect NAME VALUE   the game's value NAME must read VALUE (the rest of the line, trailing blanks dropped)
//   until SECONDS NAME VALUE
//                       frames run until NAME reads VALUE; an error if it does not within SECONDS of real
//                       time (0 < SECONDS ≤ 600). For what outside peers answer: they take real time, while an
//                       offscreen run steps its frames as fast as it can.
class Script {
public:
    struct Command {
        enum class Type { WAIT, TAP, PRESS, MOVE, RELEASE, KEY, TEXT, SHOT, EXPECT, UNTIL };
        Type type = Type::WAIT;
        int line = 0;       // 1-based line of the script it came from
        double seconds = 0; // WAIT; UNTIL: the limit in real time
        Vec2 point;         // TAP, PRESS, MOVE, RELEASE
        KeyCode key = KeyCode::NONE;
        std::string name;  // SHOT: the file name without ".png"; EXPECT, UNTIL: the value's name
        std::string value; // TEXT: the text; EXPECT, UNTIL: the value wanted
    };

    struct Error {
        int line = 0; // 0 when the script could not be read at all
        std::string message;
    };

    // Bounds on what a script may say; anything past them is an error of its line.
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr double kMaxUntilSeconds = 600;
    static constexpr float kMaxCoordinate = 100000;
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxFileBytes = 1 << 20;

    static Script parse(const std::string& text);
    // Reads and parses a file; a file that cannot be read (or is over kMaxFileBytes) gives an error of line 0.
    static Script parseFile(const std::string& path);

    bool ok() const { return !_error.has_value(); }
    // Empty when the script has an error: it runs whole or not at all.
    const std::vector<Command>& getCommands() const { return _commands; }
    const std::optional<Error>& getError() const { return _error; }
    // "line N: message" (or the message alone for line 0); empty when the script is fine.
    std::string describeError() const;

    // Whether `name` can be a shot's file name or an expected value's name.
    static bool isValidName(const std::string& name);

private:
    std::vector<Command> _commands;
    std::optional<Error> _error;
};

} // namespace engine
