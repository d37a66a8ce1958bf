// Registration against the reference server in this process: a new member's choices are refused or stored by
// the server itself, and a stored registration leads to the menu.
#include "lobby/RegisterTest.h"

#include "api/InProcessApiServer.h"

#include "app/SceneMenu.h"

#include <memory>

namespace {

// Runs the fixture's screen against a real server instead of canned answers, so the whole path
// from login to stored member is covered.
class RegisterServerTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        // The port is known only once the server has started, and this replaces the host the base
        // set up.
        app()->setApiHost("127.0.0.1", reference.port());
    }
    void TearDown() override {
        // The client goes first, so that no request is still under way when the server stops.
        engine::HttpClient::destroyInstance();
        reference.stop();
        RegisterTest::TearDown();
    }

    InProcessApiServer reference;
};

TEST_F(RegisterServerTest, ARefusedNickNameCanBeChangedAndTheStoredRegistrationLeadsToTheMenu) {
    Outcome login;
    app()->login(login.life, login.success(), login.failure(), login.update(), false);
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10)));
    frames(1);
    ASSERT_EQ(login.successes, 1) << (login.failures.empty() ? "" : login.failures[0]);
    ObjectMemberData* member = user()->getObjectMemberData();
    ASSERT_EQ(member->getMemberGrade(), 0);
    // The layer is made anew after the login, so that it works with the member the server
    // returned.
    newLayer();

    tapAndWait(man());
    tapAndWait(dice());
    // Kept to compare with what the server stores.
    const int shirts = layer->getShirtsID(), pants = layer->getPantsID();
    tapAndWait(nickName());
    answer("달리기!");
    confirm();
    EXPECT_EQ(toast()->getParent(), scene);
    EXPECT_EQ(toast()->getLabelMessage()->getString(),
              "닉네임은 한글 6자, 영문 12자 까지 입력 가능합니다.(특수문자 불가능)");
    // Grade 0 is a member not yet registered, so the refusal stored nothing.
    EXPECT_EQ(member->getMemberGrade(), 0);

    tapAndWait(nickName());
    answer("달리기왕");
    confirm();
    frames(kFadeFrames);
    EXPECT_NE(dynamic_cast<SceneMenu*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    // Fetched again, since the answer may have replaced the object.
    member = user()->getObjectMemberData();
    EXPECT_EQ(member->getMemberGrade(), 1);
    EXPECT_EQ(member->getNickName(), "달리기왕");
    EXPECT_EQ(member->getGender(), 0);
    EXPECT_EQ(member->getShirtsID(), shirts);
    EXPECT_EQ(member->getPantsID(), pants);
}

} // namespace
