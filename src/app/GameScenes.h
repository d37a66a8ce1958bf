#pragma once

// Tells GameManager how the five scenes are made, and the race session what its news does to them
// (RaceScreens). The start hook calls it before anything asks for a scene; a test that builds scenes without the
// start hook calls it too. Calling it again changes nothing.
class GameScenes {
public:
    static void install();
};
