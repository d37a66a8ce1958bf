#pragma once

// The training tab inside a real menu scene, against the stub API peer, stepped frame by frame.
#include "ui/MenuScreenTest.h"

#include "training/LayerPopUpTraining.h"
#include "training/NodeTraining.h"

class TrainingTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        member()->setTrainingFinishTime(-1);
        member()->setTrainingAddTime(0);
        member()->setTrainingTouchSeconds(0.5f);
        member()->setTrainingTicketTime(0);
        member()->setCash(100);
        config(4, 0, "10:20:30:50");
        config(7, 10, "");
    }

    using MenuScreenTest::config;
    // A row with an int and a text; its float stays unset.
    static void config(int id, int value, const std::string& text) { config(id, value)->setConfigString(text.c_str()); }

    // The menu, through its arrival, on the training tab.
    NodeTraining* open() {
        openTab(LayerMenu::kTabTraining);
        return menu->getNodeTraining();
    }

    // A training of `total` whose remaining time is `remain` now.
    static void running(int64_t total, int64_t remain) {
        member()->setTrainingTotalTime(total);
        member()->setTrainingFinishTime(GameManager::getInstance()->getCurrentServerTime() + remain);
    }

    // The toast label's text, whether or not the toast is still on screen.
    static std::string toastText() {
        auto* label = GameManager::getInstance()->getLayerToastMessage()->getLabelMessage();
        return label ? label->getString() : "";
    }
};
