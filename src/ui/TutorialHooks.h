#pragma once

#include "engine/base/Geometry.h"

// What the menu's pages tell the tutorial overlay while it walks a new member through the menu (the headband
// worn, a training started and finished, the quest list closed, the reward paid), and where they ask it to
// point. LayerTutorial is the one overlay; a page reaches it through runningInMenu(), so the pages never include
// the tutorial, which drives them from above.
class TutorialHooks {
public:
    // Whether the tutorial is in its stage on the menu, where the screens it points at leave it their touches.
    static bool drivesMenu();
    // The overlay of the running menu scene while the tutorial is in that stage; nullptr otherwise.
    static TutorialHooks* runningInMenu();

    virtual ~TutorialHooks();

    virtual void itemEquipSuccess() = 0;
    virtual void trainingStartSuccess() = 0;
    virtual void trainingEndSuccess() = 0;
    // The tutorial reward has been paid.
    virtual void tutorialEnd() = 0;
    // The quest list was closed on a quest still in progress.
    virtual void tutorialPopUpQuest() = 0;
    // The finger shown pressing at `at` (the overlay's space).
    virtual void pointAt(const engine::Vec2& at) = 0;

protected:
    // The overlay over a menu joins when it enters and leaves when it exits or finishes; runningInMenu() also
    // asks it whether its scene is the one running.
    static void enterMenu(TutorialHooks* overlay);
    static void leaveMenu(TutorialHooks* overlay);
    virtual bool isInRunningScene() const = 0;
};
