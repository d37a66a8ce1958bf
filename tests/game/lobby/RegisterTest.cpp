/*
 * Taps through the registration screen against a stub server and checks the chosen gender, the
 * colours, the nickname, the messages shown and the requests sent. A name travels from a tap on
 * its field to a recorded text dialog, from there through the app's text callback to the member,
 * and then to the label. Confirming turns the choices into either a message or one request.
 * Presses, host answers and fades take frames, so each step must be followed by enough of them
 * before its result is read.
 */
#include "lobby/RegisterTest.h"

#include "app/SceneMenu.h"
#include "race/NodeCharacter.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <optional>
#include <set>

using engine::Vec2;

namespace {

// Stands in the field until something is typed. Typed as a name, it counts as no name at all.
const char* const kHint = "터치하여 캐릭터명을 입력하세요.";
const char* const kNoGender = "성별을 선택해주세요.";
const char* const kNoNickName = "닉네임을 입력해주세요.";

} // namespace

TEST_F(RegisterTest, TouchesPickGenderPressButtonsAndAreIgnoredWhileBuilding) {
    // The values index points[] below, so both orders must stay the same.
    enum Spot { Man, Woman, Dice, DiceOverManPanel, NickName, Ok, Nowhere };
    struct Case {
        const char* name;
        int state;
        std::vector<Spot> taps;
        int gender;
        std::optional<Vec2> check; // none: hidden
        size_t textDialogs;
        const char* message; // of the common dialog, or null when it stays closed
    };
    const Case cases[] = {
        {"woman twice", 0, {Woman, Woman}, 1, Vec2(402, 404), 0, nullptr},
        {"woman, then man", 0, {Woman, Man}, 0, Vec2(152, 404), 0, nullptr},
        {"man, then woman", 0, {Man, Woman}, 1, Vec2(402, 404), 0, nullptr},
        {"dice where it lies over the man panel", 0, {DiceOverManPanel}, -1, std::nullopt, 0, nullptr},
        {"nowhere", 0, {Nowhere}, -1, std::nullopt, 0, nullptr},
        {"nickname", 0, {NickName}, -1, std::nullopt, 1, nullptr},
        {"ok", 0, {Ok}, -1, std::nullopt, 0, kNoGender},
        {"while building", -1, {Woman, Dice, NickName, Ok}, -1, std::nullopt, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newLayer();
        // The dialog is shared between the rows, so one left open by the row before would look
        // like this row's message.
        dialog()->closePopUpNow();
        textDialogs.clear();
        // 0 is a screen that takes touches, -1 one still being built.
        layer->setLayerRegisterState(c.state);
        const int shirts = layer->getShirtsID(), pants = layer->getPantsID();
        for (Spot spot : c.taps) {
            const Vec2 dicePoint = spot == DiceOverManPanel ? dice() - Vec2(30, 0) : dice();
            if (spot == DiceOverManPanel) {
                // Proves that the point, 30 left of the dice's centre, is on the man panel too;
                // otherwise the row would not show that the dice wins there.
                ASSERT_TRUE(CommonUtil::contains(layer->getSpriteMen(), dicePoint));
            }
            const Vec2 points[] = {man(), woman(), dicePoint, dicePoint, nickName(), ok(), Vec2(20, 940)};
            tap(points[spot]);
            if (spot == Dice || spot == DiceOverManPanel) {
                // The flag goes false as soon as a button starts a press. It must do so on a ready
                // screen and stay true on one being built.
                EXPECT_EQ(NodeButton::getButtonStateFlag(), c.state != 0) << "whether a press of the dice started";
            }
            // Lets one press end before the next tap.
            frames(kPressFrames);
        }
        frames(kOpeningFrames);
        EXPECT_EQ(layer->getSelectGender(), c.gender);
        EXPECT_EQ(layer->getSpriteCheck()->isVisible(), c.check.has_value());
        if (c.check) {
            EXPECT_EQ(layer->getSpriteCheck()->getPosition(), *c.check);
        }
        EXPECT_EQ(textDialogs.size(), c.textDialogs);
        // The dialog is a child of the scene only while it is shown.
        EXPECT_EQ(dialog()->getParent() == scene, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(dialog()->getLabelMessage()->getString(), c.message);
        }
        // Colours are compared only while building: on a ready screen a roll may change them or
        // land on the same ones.
        if (c.state != 0) {
            EXPECT_EQ(layer->getShirtsID(), shirts);
            EXPECT_EQ(layer->getPantsID(), pants);
        }
    }
    EXPECT_TRUE(registrations().empty());
}

TEST_F(RegisterTest, TheDiceGivesBothFiguresTheSameNewColoursAndKeepsTheGender) {
    NodeCharacter* figures[] = {layer->getNodeCharacterMen(), layer->getNodeCharacterWomen()};
    const auto* colours = DataBase::getInstance()->getMapColorCodeShirtsAndPants();
    // The same two IDs must be found in three places: the layer, each figure's player info and the
    // tint of its sprites. They run from -6 to -1 and are the keys of the colour table.
    auto expectDressedAlike = [&] {
        for (int id : {layer->getShirtsID(), layer->getPantsID()}) {
            EXPECT_GE(id, -6);
            EXPECT_LE(id, -1);
        }
        for (NodeCharacter* figure : figures) {
            EXPECT_EQ(figure->getObjectPlayerInfo()->getShirtsID(), layer->getShirtsID());
            EXPECT_EQ(figure->getObjectPlayerInfo()->getPantsID(), layer->getPantsID());
            EXPECT_EQ(figure->getSpriteShirts()->getColor(), colours->at(layer->getShirtsID()));
            EXPECT_EQ(figure->getSpritePants()->getColor(), colours->at(layer->getPantsID()));
        }
    };
    EXPECT_EQ(figures[0]->getObjectPlayerInfo()->getHairID(), 12);
    EXPECT_EQ(figures[1]->getObjectPlayerInfo()->getHairID(), 9);
    expectDressedAlike();

    tapAndWait(woman());
    // Holds the starting pair as well, so 12 rolls give at most 13 different pairs. At least 7 are
    // asked for, which leaves room for repeats.
    std::set<std::pair<int, int>> rolled{{layer->getShirtsID(), layer->getPantsID()}};
    for (int roll = 0; roll < 12; ++roll) {
        SCOPED_TRACE(roll);
        tapAndWait(dice());
        expectDressedAlike();
        EXPECT_EQ(layer->getSelectGender(), 1);
        EXPECT_EQ(layer->getSpriteCheck()->getPosition(), Vec2(402, 404));
        rolled.emplace(layer->getShirtsID(), layer->getPantsID());
    }
    EXPECT_GT(rolled.size(), 6u) << "the dice hardly changes anything";
}

// The steps share one layer, so each begins with the name the step before left. Cancelling keeps
// 번개, while an empty answer clears the name and does not bring the hint back.
TEST_F(RegisterTest, TheTextDialogsAnswerBecomesTheNickNameAndACancelledOneChangesNothing) {
    struct Step {
        std::optional<std::string> answer; // none: the player cancelled, the host never answers
        const char* nickName;
        const char* label;
        bool hint; // the label still in the hint's colour
    };
    const Step steps[] = {
        {std::nullopt, "", kHint, true},
        {"번개", "번개", "번개", false},
        {std::nullopt, "번개", "번개", false},
        {"", "", "", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.answer.value_or("(cancelled)"));
        textDialogs.clear();
        tapAndWait(nickName());
        ASSERT_EQ(textDialogs.size(), 1u);
        EXPECT_EQ(textDialogs[0].title, "닉네임 입력");
        EXPECT_EQ(textDialogs[0].message, "닉네임을 입력해주세요");
        EXPECT_EQ(textDialogs[0].okLabel, "Ok");
        EXPECT_EQ(textDialogs[0].cancelLabel, "Cancel");
        EXPECT_TRUE(textDialogs[0].flag);
        if (s.answer) {
            const std::string before = user()->getObjectMemberData()->getNickName();
            app()->textInputcallBack(*s.answer);
            // The app passes the answer on with a delay; after ten frames the old name must still
            // stand, and after kHostAnswerFrames the new one.
            frames(10); // the host's answer is still on its way
            EXPECT_EQ(user()->getObjectMemberData()->getNickName(), before);
        }
        frames(kHostAnswerFrames);
        EXPECT_EQ(user()->getObjectMemberData()->getNickName(), s.nickName);
        EXPECT_EQ(layer->getLabelNickName()->getString(), s.label);
        EXPECT_EQ(layer->getLabelNickName()->getFontSize(), 24);
        EXPECT_EQ(layer->getLabelNickName()->getTextColor(),
                  s.hint ? engine::Color4B(145, 160, 170, 255) : engine::Color4B::WHITE);
    }
}

// The gender is asked for first: with both missing, only its message appears.
TEST_F(RegisterTest, OkWithoutGenderOrNickNameSaysSoAndSendsNothing) {
    struct Case {
        std::optional<std::string> typed; // none: never typed
        bool chooseGender;
        const char* message;
    };
    const Case cases[] = {
        {"달리기왕", false, kNoGender}, {std::nullopt, false, kNoGender},        {std::nullopt, true, kNoNickName},
        {"", true, kNoNickName},        {std::string(kHint), true, kNoNickName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(never typed)"));
        // A name from an earlier row must not survive this, or the third row would have one to
        // send.
        newLayer();
        dialog()->closePopUpNow();
        if (c.typed) {
            tapAndWait(nickName());
            answer(*c.typed);
        }
        if (c.chooseGender) tapAndWait(man());
        confirm();
        frames(kOpeningFrames);
        EXPECT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(dialog()->getLabelMessage()->getString(), c.message);
        EXPECT_EQ(dialog()->getNodeButton2()->isVisible(), false);
    }
    // Stricter than looking for registrations: no request of any kind went out.
    EXPECT_TRUE(server.getBodies().empty());
}

TEST_F(RegisterTest, TheServersRefusalIsAToastAndAnotherTryReachesTheMenuThroughTheFade) {
    tapAndWait(woman());
    // Colours that differ, so the request shows which is which.
    do {
        // Rolls until the two differ; with equal IDs, swapped fields would go unnoticed.
        tapAndWait(dice());
    } while (layer->getShirtsID() == layer->getPantsID());
    tapAndWait(nickName());
    answer("달리기왕");
    server.setAnswer(R"({"resultCode":0,"resultMessage":"이미 사용중인 닉네임입니다."})");
    confirm();

    std::vector<rapidjson::Document> sent = registrations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["memberUID"].GetInt64(), 77);
    EXPECT_EQ(sent[0]["gender"].GetInt(), 1);
    EXPECT_EQ(sent[0]["shirtsID"].GetInt(), layer->getShirtsID());
    EXPECT_EQ(sent[0]["pantsID"].GetInt(), layer->getPantsID());
    EXPECT_STREQ(sent[0]["nickname"].GetString(), "달리기왕");
    EXPECT_EQ(toast()->getParent(), scene);
    ASSERT_NE(toast()->getLabelMessage(), nullptr);
    EXPECT_EQ(toast()->getLabelMessage()->getString(), "이미 사용중인 닉네임입니다.");
    EXPECT_EQ(dialog()->getParent(), nullptr);
    // Waits out the length of a whole fade, so that one wrongly started by the refusal would have
    // changed the scene.
    frames(kFadeFrames);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());

    tapAndWait(nickName());
    answer("번개왕");
    server.setAnswer(R"({"resultCode":1})");
    confirm();
    // registrations() still includes the refused try, so the new one is at index 1.
    sent = registrations();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_STREQ(sent[1]["nickname"].GetString(), "번개왕");
    engine::Director* director = engine::Director::getInstance();
    // Looks in the middle of the fade, then one frame past its end, to tell a fade from an instant
    // change of scene.
    frames(kFadeFrames / 2);
    EXPECT_TRUE(director->isInTransition()) << "no fade";
    frames(kFadeFrames / 2 + 1);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_NE(dynamic_cast<SceneMenu*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(director->getRunningScene(), GameManager::getInstance()->getSceneMenu());
}

TEST_F(RegisterTest, AnAnswerThatComesAfterTheScreenIsGoneDoesNothing) {
    tapAndWait(nickName());
    // A known name, so that any write by the late answer shows.
    user()->getObjectMemberData()->setNickName("이전");
    layer->removeFromParent();
    layer = nullptr;
    // The dialog is still waiting for its answer when the layer goes, so the callback must not
    // reach for it.
    frames(1); // the layer is gone
    answer("늦은답");
    EXPECT_EQ(user()->getObjectMemberData()->getNickName(), "이전");
}
