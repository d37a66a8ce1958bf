#pragma once

#include "ui/ScreenTest.h"

#include "api/ApiTest.h"
#include "data/DataBase.h"
#include "data/UserData.h"
#include "engine/scene/Sprite.h"
#include "rewards/LayerPopUpAttendance.h"
#include "ui/GameManager.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

#include <rapidjson/document.h>

#include <string>

// The attendance card on a running scene, placed as the menu places it (at the screen's centre), with the
// shared dialog, toast and indicator placed as at start-up, fresh session state and tables, and requests
// going to a stub API peer that records them.
class AttendanceTest : public ScreenTest {
protected:
    // Each a frame past its time: the 0.1 s opening; 0.1 s of shrinking and 0.1 s more of closing; a button's
    // 0.03 s shrink and 0.03 s growth; the new stamp's 0.2 s fade; the toast's 2.2 s.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kClosingFrames = 13;
    static constexpr int kPressFrames = 5;
    static constexpr int kStampFadeFrames = 13;
    static constexpr int kToastFrames = 133;

    static constexpr const char* kTextAlreadyTaken = "이미 출석선물을 받았습니다.";
    static constexpr const char* kTextRewarded = "출석 보상 지급 완료\n선물함을 확인하세요!";

    void SetUp() override {
        ScreenTest::SetUp();
        popup = keep(LayerPopUpAttendance::create());
        popup->setPosition(270, 480);
    }
    void TearDown() override { ScreenTest::TearDown(); }

    // One character per stamp, day 1 first: '1' shown in full, '0' hidden, '~' still fading in.
    std::string stamps() const {
        std::string marks;
        for (engine::Sprite* stamp : *popup->getListStamp())
            marks += !stamp->isVisible() ? '0' : stamp->getOpacity() == 255 ? '1' : '~';
        return marks;
    }

    void openAndWait(int days, bool isReward) {
        popup->openPopUp(days, isReward);
        frames(kOpeningFrames);
    }
    // A tap on the claim button, its answer, and the new stamp's fade played out.
    void claim() {
        tap(middleOf(popup->getNodeButtonReward()));
        frames(kPressFrames);
        settle();
        frames(kStampFadeFrames);
    }

    // The claims the peer received.
    int claimsSent() {
        int claims = 0;
        for (const auto& doc : sent("protocolAttendanceRewardU")) claims += doc["memberUID"].GetInt64() == kMemberUID;
        return claims;
    }

    LayerPopUpAttendance* popup = nullptr;
};
