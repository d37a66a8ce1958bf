#pragma once

#include "ui/UiGameTest.h"

#include "data/UserData.h"
#include "host/HostServices.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"

#include <memory>
#include <string>
#include <vector>

// A host that only notes the addresses the game asks the browser to open.
class BrowserRecordingHost : public HostServices {
public:
    explicit BrowserRecordingHost(std::vector<std::string>* opened) : opened(opened) {}
    void loadURLOnDeviceBrowser(const std::string& url) override { opened->push_back(url); }

private:
    std::vector<std::string>* opened;
};

// The title's popups on a running scene, under a layer that stands for the title screen: fresh session state,
// the shared toast, and a host that records the browser's addresses.
class SettingsTest : public UiGameTest {
protected:
    // Each a frame past its time: the 0.1 s opening; the closing is instant and lands on the frame of the tick.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kPressFrames = 2; // the update button's 0.03 s shrink before its callback
    static constexpr int kTitleZOrder = 1002;

    void SetUp() override {
        UiGameTest::SetUp();
        UserData::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        toast = LayerToastMessage::create();
        toast->retain(); // the manager's reference, released when it is reset
        GameManager::getInstance()->setLayerToastMessage(toast);
        HostServices::install(std::make_unique<BrowserRecordingHost>(&opened));
        title = engine::Layer::create();
        scene->addChild(title);
    }
    void TearDown() override {
        HostServices::install(nullptr);
        GameManager::resetInstanceForTests();
        UserData::resetInstanceForTests();
        UiGameTest::TearDown();
    }

    LayerToastMessage* toast = nullptr;
    engine::Layer* title = nullptr;
    std::vector<std::string> opened;
};
