#pragma once

#include <optional>
#include <string>

// What a driver script can read of the running game (`expect NAME VALUE`, `until SECONDS NAME VALUE`):
//   scene   the running scene: title, register, menu, game (a race), tutorial (the tutorial race)
//   title   the title screen's state (1 busy, 2 waiting for the touch to start, 3 waiting for the
//           permission button); "none" off the title
//   popup   whether the popup named by the value is open: common (the message dialog), indicator, toast,
//           policy (the terms), update, permission (the title's panel), result, roulette, training (the chooser),
//           upgrade (the equipment level-up), storeitem, store, goldchange (the store's dialogs), setting, attendance,
//           quest, questitem, ranking, medalbox, questcard (the tutorial's quest card), textinput (the text dialog),
//           overlay (a stand-in screen of the desktop host: a board, an advertisement); it reads the names of the open
//           ones ("none") when that one is not
//   tab     the menu's tab, 1–5 (1 stadium, 2 character, 3 training, 4 store, 5 gift); "none" off the menu
//   race    the race's room state: room, ready, start, finish, gameover (the tutorial race also pause, while
//           it stands still halfway); "none" off a race
//   gold-over  whether the member has more gold than the value (it reads "gold N" when not)
//   medalbox the medal box's stage while open: waiting (for the touch on the box), opening, shown (the
//           contents); "none" when it is not open
//   quest   the member's current quest as "ID STATE" (1 under way, 2 waiting for its reward); "none" without
//   ranking the open ranking board and its rows: "race TAB ROWS" or "medal ROWS"; "none" when it is not open
//   mails   how many mails the gift box holds
//   tutorial the tutorial's stage: 0 greeting, 1 its race, 2 back in the menu, 3 finished
//   tutorial-step the tutorial overlay's step within its stage; "none" without an overlay
//   music   whether background music plays: on, off
//   text    whether a label reading the value (whole, or one of its lines) is shown on the running scene,
//           popups included
//   layout  "ok" when the running scene passes the layout check (LayoutCheck: labels on the screen and their
//           panels, no two overlapping, no missing picture, every button of the top screen reachable); else
//           the faults it found
// Anything else has no value.
class ScriptValues {
public:
    static std::optional<std::string> read(const std::string& name, const std::string& wanted);
};
