#pragma once

#include "ui/ScreenTest.h"

#include "api/ApiTest.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "host/HostServices.h"
#include "lobby/LayerRegister.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <memory>
#include <string>
#include <vector>

// A host whose text dialog only records how it was asked; the test answers for it (or, for a cancelled
// dialog, does not).
class RegisterTextHost : public HostServices {
public:
    struct Dialog {
        std::string title, message, okLabel, cancelLabel;
        bool flag;
    };
    explicit RegisterTextHost(std::vector<Dialog>* opened) : opened(opened) {}
    void openTextInput(const std::string& title, const std::string& message, const std::string& okLabel,
                       const std::string& cancelLabel, bool flag) override {
        opened->push_back({title, message, okLabel, cancelLabel, flag});
    }

private:
    std::vector<Dialog>* opened;
};

// The registration layer on a running scene as the registration scene places it, the shared dialog, toast
// and indicator placed as at start-up, fresh session state and tables, the recording host, and requests
// going to a stub API peer that records them.
class RegisterTest : public ScreenTest {
protected:
    // Each a frame past its time: a button's 0.03 s shrink and 0.03 s growth; the host's answer 0.2 s late;
    // the dialog's 0.1 s opening; the 1 s fade.
    static constexpr int kPressFrames = 5;
    static constexpr int kHostAnswerFrames = 13;
    static constexpr int kOpeningFrames = 7;
    static constexpr int kFadeFrames = 61;

    void SetUp() override {
        ScreenTest::SetUp();
        ::srand48(7);
        app()->resetHostBridgeForTests();
        HostServices::install(std::make_unique<RegisterTextHost>(&textDialogs));
        newLayer();
    }
    void TearDown() override {
        app()->resetHostBridgeForTests();
        HostServices::install(nullptr);
        ScreenTest::TearDown();
    }

    // A new registration screen in place of the last one, with the member's nickname back to none.
    void newLayer() {
        if (layer) layer->removeFromParent();
        user()->getObjectMemberData()->setNickName("");
        layer = LayerRegister::create();
        layer->setAnchorPoint(engine::Vec2(0, 0));
        layer->setPosition(0, 0);
        scene->addChild(layer);
    }

    // A tap and the press it starts played out.
    static void tapAndWait(const engine::Vec2& point) {
        tap(point);
        frames(kPressFrames);
    }
    // The host answers its dialog with `text`, and the answer arrives.
    static void answer(const std::string& text) {
        app()->textInputcallBack(text);
        frames(kHostAnswerFrames);
    }
    // Taps OK and lets whatever was sent be answered.
    void confirm() {
        tapAndWait(ok());
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
        frames(1);
    }

    engine::Vec2 man() const { return middleOf(layer->getSpriteMen()); }
    engine::Vec2 woman() const { return middleOf(layer->getSpriteWomen()); }
    engine::Vec2 dice() const { return middleOf(layer->getNodeButtonDice()); }
    engine::Vec2 nickName() const { return middleOf(layer->getNodeButtonNickName()); }
    engine::Vec2 ok() const { return middleOf(layer->getNodeButtonOk()); }

    // The registration requests the peer received, parsed.
    std::vector<rapidjson::Document> registrations() {
        std::vector<rapidjson::Document> sent;
        for (const std::string& body : server.getBodies()) {
            rapidjson::Document doc;
            doc.Parse(body.c_str());
            if (!doc.HasParseError() && doc.HasMember("requestProtocol") &&
                std::string(doc["requestProtocol"].GetString()) == "protocolMemberDataNicknameGenderU")
                sent.push_back(std::move(doc));
        }
        return sent;
    }

    std::vector<RegisterTextHost::Dialog> textDialogs;
    LayerRegister* layer = nullptr;
};
