// The finish-fail roulette: where the wheel stops for each prize, and how the one free spin is paid for and
// mailed.
#include "result/ResultTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "race/NodeRoulette.h"
#include "ui/NodeButton.h"

#include <cmath>

using namespace engine;

namespace {

// One expected row per prize, indexed like the wheel: both tests look up the prize by the index
// the wheel stops at.
struct PrizeCase {
    int kind;
    // The amount as mailed, which the toast may word differently: for kind 4, 6 reads as one hour
    // and 12 as two, and for kind 3 the toast gives no amount.
    int amount;
    const char* toast;
};
// With the admission fee of 100.
const PrizeCase kPrizes[LayerPopUpRoulette::kPrizeCount] = {
    {1, 1, "1보석 획득\n선물함을 확인하세요!"},     {0, 200, "200골드 획득\n선물함을 확인하세요!"},
    {1, 3, "3보석 획득\n선물함을 확인하세요!"},     {4, 6, "1시간 훈련권 획득\n선물함을 확인하세요!"},
    {0, 300, "300골드 획득\n선물함을 확인하세요!"}, {3, 1, "랜덤박스 획득\n선물함을 확인하세요!"},
    {1, 5, "5보석 획득\n선물함을 확인하세요!"},     {0, 500, "500골드 획득\n선물함을 확인하세요!"},
    {1, 10, "10보석 획득\n선물함을 확인하세요!"},   {4, 12, "2시간 훈련권 획득\n선물함을 확인하세요!"},
    {0, 900, "900골드 획득\n선물함을 확인하세요!"}, {3, 1, "랜덤박스 획득\n선물함을 확인하세요!"},
};

// Degrees, clockwise from the top of the wheel picture, of the point under the pin's centre. The picture
// draws prize i from 30 i - 30 to 30 i degrees.
double pinAngleOnWheel(NodeRoulette* wheel) {
    Sprite* picture = wheel->getSpriteCircleBackground();
    const Vec2 pin = wheel->convertToWorldSpace(wheel->getSpritePin()->getPosition());
    // Going through world space undoes the picture's current rotation, so the result is the spot
    // on the artwork that the pin covers, however far the wheel has turned.
    const Vec2 local = picture->convertToNodeSpace(pin);
    const Size size = picture->getContentSize();
    // x goes first, so that zero points up and angles grow clockwise; the usual y, x order would
    // count anticlockwise from the right.
    const double degrees =
        std::atan2(local.x - size.width / 2, local.y - size.height / 2) * 180 / 3.14159265358979323846;
    // atan2 gives -180 to 180, so a point left of the top would be negative: -15 becomes 345.
    return std::fmod(degrees + 360, 360);
}

class RouletteTest : public ResultTest {
protected:
    // Opens the roulette directly, without the result popup and its button.
    void openRoulette() {
        roulette->openPopUp(LayerPopUpRoulette::kTypeFinishFail);
        frames(kOpeningFrames);
    }
    NodeRoulette* wheel() const { return roulette->getNodeRoulette(); }
};

TEST_F(RouletteTest, TheWheelStopsWithThePrizeUnderThePinAfterNineTurns) {
    openRoulette();
    for (int index = 0; index < LayerPopUpRoulette::kPrizeCount; ++index) {
        SCOPED_TRACE(testing::Message() << "prize " << index);
        wheel()->playRoulette(index);
        // Read after the call, because the call itself already sets the wheel to the prize's
        // angle: whole turns bring it back to where it started, so the pin check below holds only
        // if the start was right.
        const float from = wheel()->getSpriteCircleBackground()->getRotation();
        frames(kSpinFrames / 2);
        EXPECT_EQ(wheel()->getState(), 1);
        // The toast and angle checks below would show the neighbouring prize if this call were
        // taken; the modulo wraps 11 to 0.
        wheel()->playRoulette((index + 1) % 12); // ignored while turning
        // The rest of the spin, not a second half: 193 / 2 is 96, which leaves 97.
        frames(kSpinFrames - kSpinFrames / 2);
        EXPECT_EQ(wheel()->getState(), 0);
        EXPECT_NEAR(wheel()->getSpriteCircleBackground()->getRotation() - from, 9 * 360, 0.01);
        // The middle of the prize's 30 degree slice: prize 1 gives 15, and prize 0 gives -15,
        // which the added 360 turns into 345. No middle lies near 0, so the plain difference needs
        // no wrapping.
        const double middle = std::fmod(30.0 * index - 15 + 360, 360);
        EXPECT_NEAR(pinAngleOnWheel(wheel()), middle, 0.5);
        EXPECT_EQ(toastShown(), kPrizes[index].toast);
        EXPECT_EQ(LayerPopUpRoulette::getPrize(index).kind, kPrizes[index].kind);
        EXPECT_EQ(LayerPopUpRoulette::getPrize(index).amount, kPrizes[index].amount);
    }
}

// From the result's roulette button: no video first (the spin stays), then a watched one pays for the spin,
// whose prize is mailed before the wheel turns to it; the spin cannot be taken twice.
TEST_F(RouletteTest, OneVideoPaysForOneSpinWhosePrizeIsMailed) {
    seatRoom({{kOwnUID, "나", 2, 0, 0, 0}, {2, "너", 1, 12000, 100, 0}});
    openResult();
    tap(middleOf(result->getNodeButtonRoulette()));
    frames(kPressFrames + kOpeningFrames);
    ASSERT_EQ(roulette->getState(), LayerPopUpBase::kStateOpen);

    tap(middleOf(roulette->getNodeButtonSpin()));
    frames(kPressFrames + kOpeningFrames);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "동영상 광고 시청 후\n당첨 100% 무료 룰렛 1회 돌리기");
    dialog()->callBackButtonNodeButton1(); // the test host has no video
    frames(kClosingFrames);
    EXPECT_EQ(toastShown(), "광고가 준비되어 있지 않습니다.");
    EXPECT_TRUE(roulette->getIsCanRoulette());
    EXPECT_TRUE(sent("protocolMemberMailC").empty());

    const float before = wheel()->getSpriteCircleBackground()->getRotation();
    // Until the server answers, the spin is already spent, touches are off and the wheel stands
    // still; settle then brings the answer, which restores touches and starts the wheel.
    roulette->callBackAdSuccess(); // the host reports a watched video
    EXPECT_FALSE(roulette->getIsCanRoulette());
    EXPECT_FALSE(roulette->getTouchListener()->isEnabled());
    EXPECT_EQ(wheel()->getState(), 0);
    settle();
    EXPECT_TRUE(roulette->getTouchListener()->isEnabled());
    const std::vector<rapidjson::Document> mails = sent("protocolMemberMailC");
    ASSERT_EQ(mails.size(), 1u);
    const int index = roulette->getRandomNumber();
    // The prize is drawn at random, so the index is bounded before it is used on the table.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, LayerPopUpRoulette::kPrizeCount);
    EXPECT_EQ(mails[0]["memberUID"].GetInt64(), kOwnUID);
    EXPECT_EQ(mails[0]["giftType"].GetInt(), kPrizes[index].kind);
    EXPECT_EQ(mails[0]["amount"].GetInt(), kPrizes[index].amount);
    EXPECT_EQ(mails[0]["reserveInt"].GetInt(), 0);
    EXPECT_STREQ(mails[0]["message"].GetString(), "완주실패보상룰렛");
    EXPECT_EQ(wheel()->getState(), 1);
    EXPECT_NE(wheel()->getSpriteCircleBackground()->getRotation(), before);

    roulette->closePopUp(); // not while turning
    frames(kSpinFrames);
    EXPECT_EQ(roulette->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(toastShown(), kPrizes[index].toast);

    tap(middleOf(roulette->getNodeButtonSpin()));
    frames(kPressFrames);
    EXPECT_EQ(toastShown(), "무료 룰렛은 한번만 돌릴 수 있습니다.");
    // Still the one mail from the first spin, so the second press sent nothing.
    EXPECT_EQ(sent("protocolMemberMailC").size(), 1u);

    tap(middleOf(roulette->getNodeButtonClose()));
    frames(kPressFrames + kClosingFrames);
    EXPECT_EQ(roulette->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(result->getState(), LayerPopUpBase::kStateOpen);
}

TEST_F(RouletteTest, ARefusedPrizeLeavesTheWheelStillAndTheSpinUsed) {
    openRoulette();
    // Must be set before the video callback, which sends the request.
    server.setAnswer(R"({"resultCode":0,"resultMessage":"보상 지급에 실패했습니다."})");
    const float before = wheel()->getSpriteCircleBackground()->getRotation();
    roulette->callBackAdSuccess();
    settle();
    frames(kOpeningFrames);
    EXPECT_EQ(sent("protocolMemberMailC").size(), 1u);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "보상 지급에 실패했습니다.");
    EXPECT_TRUE(roulette->getTouchListener()->isEnabled());
    EXPECT_FALSE(roulette->getIsCanRoulette());
    // A full spin's time, so a wheel started late would show: its rotation is not reduced to one
    // turn and would differ by 3240 degrees.
    frames(kSpinFrames);
    EXPECT_EQ(wheel()->getState(), 0);
    EXPECT_EQ(wheel()->getSpriteCircleBackground()->getRotation(), before);
}

} // namespace
