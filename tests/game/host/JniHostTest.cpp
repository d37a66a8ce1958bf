// The JNI host against a real JVM in this process: a Java host class of our own records what the game calls
// and calls the game's native methods back, found by the JVM in the bridge library it loaded.
#include "GameTest.h"

#include "api/ApplicationAndroid.h"
#include "api/ApplicationManager.h"
#include "data/UserData.h"
#include "jni/JniHost.h"
#include "jni/JniStrings.h"

#include <jni.h>

#include <functional>
#include <string>

namespace {

const char* const kHost = "org/runnergame/host/HostActivity";

// One JVM per process, made on first use and kept.
JavaVM* javaVM() {
    // The lambda runs once and its result stays in the static, a null from a failed start
    // included, so a failure is not tried again and each test's SetUp stops on its assertion.
    static JavaVM* vm = [] {
        std::string classPath = "-Djava.class.path=" JNI_TEST_CLASSES;
        std::string libraryPath = "-Djava.library.path=" JNI_TEST_LIBRARY_DIR;
        std::string checks = "-Xcheck:jni";
        // JavaVMOption holds plain char pointers into these strings, so they must stay alive and
        // unchanged until JNI_CreateJavaVM has returned. nOptions below has to follow the length
        // of this array.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {libraryPath.data(), nullptr}, {checks.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // Creating the VM also attaches the calling thread, which is why env() can later get an
        // environment on the test thread without attaching it.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        // As the host activity does: the class loads the bridge, whose JNI_OnLoad records the VM.
        jclass host = env->FindClass(kHost);
        if (!host) return static_cast<JavaVM*>(nullptr);
        env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "loadBridge", "()V"));
        // A bridge library that can't be loaded shows up as a pending Java exception and not as a
        // return value; it is printed here, since the null returned carries no reason.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

// Works only on a thread attached to the VM, since GetEnv leaves e null on any other, and only
// after javaVM() has proved non-null, which SetUp asserts first.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    javaVM()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    return e;
}

// A call of the test's own into Java must not throw.
void expectNoException(JNIEnv* e) {
    if (!e->ExceptionCheck()) return;
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << "a Java exception";
}

// FindClass gives a local reference, which must not be kept in a static; the global one stays
// valid for all the tests that share it.
jclass hostClass() {
    static jclass cls = static_cast<jclass>(env()->NewGlobalRef(env()->FindClass(kHost)));
    return cls;
}

// Returns the calls recorded since the last take, one per line with no newline at the end, and
// empties the record, so every comparison sees only what came after the one before. The exception
// check comes before the string is read because few JNI functions may be called with an exception
// pending.
std::string takeCalls() {
    JNIEnv* e = env();
    auto calls = static_cast<jstring>(
        e->CallStaticObjectMethod(hostClass(), e->GetStaticMethodID(hostClass(), "takeCalls", "()Ljava/lang/String;")));
    expectNoException(e);
    std::string text = utf8FromJava(e, calls);
    e->DeleteLocalRef(calls);
    return text;
}

// Sets what the Java host answers to the AdMob, Unity and permission questions; fail makes its
// methods throw after they have recorded the call. The answers live in Java and outlast a test, so
// SetUp sets them all back to false.
void setAnswers(bool adMob, bool unity, bool permission, bool fail = false) {
    JNIEnv* e = env();
    e->CallStaticVoidMethod(hostClass(), e->GetStaticMethodID(hostClass(), "setAnswers", "(ZZZZ)V"), adMob, unity,
                            permission, fail);
    expectNoException(e);
}

// The host calls one of the game's native methods (from a thread of its own when asked).
void report(const char* name, const std::string& text = "", bool fromHostThread = false) {
    // The text goes to Java with every report, also for the native methods that have no use for
    // it. The local references are deleted by hand because this thread never returns to Java,
    // which would otherwise free them.
    JNIEnv* e = env();
    jstring jname = newJavaString(e, name), jtext = newJavaString(e, text);
    e->CallStaticVoidMethod(hostClass(),
                            e->GetStaticMethodID(hostClass(), fromHostThread ? "reportFromThread" : "report",
                                                 "(Ljava/lang/String;Ljava/lang/String;)V"),
                            jname, jtext);
    expectNoException(e);
    e->DeleteLocalRef(jname);
    e->DeleteLocalRef(jtext);
}

class JniHostTest : public GameTest {
protected:
    // The order matters: the VM must exist and the bridge's JNI_OnLoad must have recorded that
    // same VM before the JNI host is installed. User data, callbacks, answers and recorded calls
    // are then cleared, as they would otherwise carry over from an earlier test in this process.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(javaVM(), nullptr);
        ASSERT_EQ(JniHost::getLoadedVM(), javaVM());
        ASSERT_TRUE(JniHost::install());
        UserData::resetInstanceForTests();
        app()->resetHostBridgeForTests();
        setAnswers(false, false, false);
        takeCalls();
        runScene();
    }
    // The host goes first, so the base class tears the game down without the Java side; this also
    // replaces the host that the missing-classes test installs for itself.
    void TearDown() override {
        HostServices::install(nullptr);
        app()->resetHostBridgeForTests();
        GameTest::TearDown();
    }
    static ApplicationManager* app() { return ApplicationManager::getInstance(); }
};

TEST_F(JniHostTest, EveryCallReachesTheHostMethodWithItsArguments) {
    struct Case {
        std::function<void()> call;
        const char* recorded;
    };
    auto* a = app();
    // Some arguments are chosen to break a careless conversion: 9000000000 needs a 64-bit
    // parameter (cut to 32 bits it would be 410065408), and the runner emoji lies outside the
    // 16-bit range, so it takes a surrogate pair in a Java string.
    const Case cases[] = {
        {[a] { a->showDisplayAD(); }, "showAdMobAd()"},
        {[a] { a->showBannerAd(); }, "showBannerAd()"},
        {[a] { a->hideBannerAd(); }, "hideBannerAd()"},
        {[a] { a->showCouponDialog(9000000000LL); }, "showCouponDialog(9000000000)"},
        {[a] { a->openNotice(77); }, "openNotice(77)"},
        {[a] { a->showBoard("달리는곰", 77); }, "showBoard(달리는곰,77)"},
        {[a] { a->retention("arena_enter_3"); }, "retention(arena_enter_3)"},
        {[a] { a->loadURLOnDeviceBrowser("https://example.com/a?b=1"); },
         "loadURLOnDeviceBrowser(https://example.com/a?b=1)"},
        {[a] { a->copyTextClipBoard("복사 🏃"); }, "copyTextClipBoard(복사 🏃)"},
        {[a] { a->hideNavigationBar(); }, "hideNavigation()"},
        {[a] { a->checkPermission(LifeToken::game(), nullptr, nullptr); }, "checkSelfPermission()"},
        {[a] { a->googlePlayServiceLogin(LifeToken::game(), nullptr); }, "googlePlayServiceSignIn()"},
        {[a] {
             a->openTextInput(LifeToken::game(), "닉네임 입력", "닉네임을 입력해주세요", "Ok", "Cancel", nullptr, true);
         },
         "openTextInput(닉네임 입력,닉네임을 입력해주세요,Ok,Cancel,true)"},
        {[a] { a->localPush(43200, "다시 달려요!", 5); }, "localPush(43200,다시 달려요!,5)"},
        {[a] { a->cancelPush(-3); }, "cancelPush(-3)"},
    };
    // Taking the record after each call also proves that the call reached Java exactly once and
    // called nothing else.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(takeCalls(), c.recorded);
    }
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(JniHostTest, QuestionsAndDeviceGettersReturnTheHostsAnswers) {
    setAnswers(false, false, true);
    EXPECT_TRUE(app()->isPermissionSuccess());
    setAnswers(false, false, false);
    EXPECT_FALSE(app()->isPermissionSuccess());
    // Taken before the device getters run, so the record holds just the two permission questions.
    EXPECT_EQ(takeCalls(), "isPermissionSuccess()\nisPermissionSuccess()");

    ApplicationAndroid* device = ApplicationAndroid::getInstance();
    EXPECT_STREQ(device->getDeviceID(), "기기-🏃-0042");
    EXPECT_STREQ(app()->getDeviceID(), "기기-🏃-0042");
    // Larger than 32 bits can hold, so a getter that went through an int would fail here.
    EXPECT_EQ(device->getDeviceCtn(), 1234567890123LL);
    EXPECT_STREQ(device->getDeviceModel(), "테스트폰 X");
    EXPECT_STREQ(device->getOsVersion(), "14");
}

// AdMob is asked first and Unity only after AdMob's no: with both ready, isCanShowUnityAd is never
// called. With neither, no video is shown and the failure callback runs inside showVideoAD, as no
// frame passes before the check.
TEST_F(JniHostTest, VideoGoesToTheFirstReadyNetworkElseFailsAtOnce) {
    struct Case {
        bool adMob, unity;
        const char* calls;
        int failures;
    };
    for (const Case& c : {Case{true, true, "isCanShowAdMobAd()\nshowAdmobVideoAd()", 0},
                          Case{false, true, "isCanShowAdMobAd()\nisCanShowUnityAd()\nshowUnityAds()", 0},
                          Case{false, false, "isCanShowAdMobAd()\nisCanShowUnityAd()", 1}}) {
        setAnswers(c.adMob, c.unity, false);
        int failures = 0;
        app()->showVideoAD(
            LifeToken::game(), [] {}, [&] { ++failures; });
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_EQ(failures, c.failures);
    }
}

// The two names are two different failures: a class that is found but lacks the methods, and a
// class that can't be found. A failed JNI lookup leaves a Java exception pending, so the host has
// to clear it as well as return its fallback: "method not found" for text, 0 for a number, false
// for a question.
TEST_F(JniHostTest, MissingClassesAndMethodsGiveTheFallbacks) {
    // EmptyHost has a getDeviceID and an isCanShowAdMobAd, but with other signatures.
    for (const char* missing : {"org/runnergame/host/EmptyHost", "org/runnergame/NoSuchClass"}) {
        HostServices::install(std::make_unique<JniHost>(javaVM(), missing, missing));
        ApplicationAndroid* device = ApplicationAndroid::getInstance();
        EXPECT_STREQ(device->getDeviceID(), "method not found") << missing;
        EXPECT_EQ(device->getDeviceCtn(), 0);
        EXPECT_STREQ(device->getDeviceModel(), "method not found");
        EXPECT_STREQ(device->getOsVersion(), "method not found");
        EXPECT_FALSE(app()->isPermissionSuccess());
        int failures = 0;
        // Both readiness questions fall back to false, so this ends like the case with no network
        // ready: one failure.
        app()->showVideoAD(
            LifeToken::game(), [] {}, [&] { ++failures; });
        EXPECT_EQ(failures, 1);
        app()->showBoard("곰", 1);
        app()->localPush(10, "x", 1);
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    // Nothing may have slipped through to the real HostActivity, whose record would show it.
    EXPECT_EQ(takeCalls(), "");
}

// The permission answer is set to true, so the false below can only come from the exception. The
// device ID must differ from "method not found", which is kept for a failed lookup. All three
// recorded calls appear, the two that threw included.
TEST_F(JniHostTest, AHostThatThrowsIsClearedAndStillAnswersLater) {
    setAnswers(false, false, true, true);
    app()->showBannerAd();
    EXPECT_FALSE(app()->isPermissionSuccess());
    EXPECT_STRNE(ApplicationAndroid::getInstance()->getDeviceID(), "method not found");
    EXPECT_FALSE(env()->ExceptionCheck());
    setAnswers(false, false, true, false);
    EXPECT_TRUE(app()->isPermissionSuccess());
    EXPECT_EQ(takeCalls(), "showBannerAd()\nisPermissionSuccess()\nisPermissionSuccess()");
}

// The delay is twelve frames: nothing after 11, both after one more. Two reports give two
// successes, so the callback is kept after a video ends, whichever network reports it, while the
// sign-in callback is used up by its first report.
TEST_F(JniHostTest, EveryFinishedVideoRunsTheSuccessCallbackAfterTheDelay) {
    setAnswers(false, true, false);
    int successes = 0;
    app()->showVideoAD(
        LifeToken::game(), [&] { ++successes; }, [] {});
    report("onUnityAdsComplete");
    report("onAdColonyComplete");
    frames(11);
    EXPECT_EQ(successes, 0);
    frames(1);
    EXPECT_EQ(successes, 2);
}

TEST_F(JniHostTest, SignInRunsItsCallbackOnce) {
    int signedIn = 0;
    app()->googlePlayServiceLogin(LifeToken::game(), [&] { ++signedIn; });
    report("finishedGoogleLoginCallback");
    report("finishedGoogleLoginCallback");
    EXPECT_EQ(signedIn, 1);
}

TEST_F(JniHostTest, EnteredTextReachesTheGameAfterTheDelay) {
    std::string entered;
    int answers = 0;
    app()->openTextInput(
        LifeToken::game(), "닉네임 입력", "닉네임을 입력해주세요", "Ok", "Cancel",
        [&](const std::string& text) { entered = text, ++answers; }, true);
    report("nativeCallBackTextInput", "달리기🏃왕");
    // The text itself is stored as soon as the report arrives; only the callback waits the twelve
    // frames.
    EXPECT_EQ(app()->getInputTextString(), "달리기🏃왕");
    frames(11);
    EXPECT_EQ(answers, 0);
    frames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(entered, "달리기🏃왕");
}

// Both callbacks run inside the report, with no frame needed, and a granted answer doesn't discard
// the refusal callback: the later refusal still runs it.
TEST_F(JniHostTest, PermissionAnswersRunTheirCallbacks) {
    int granted = 0, refused = 0;
    app()->checkPermission(
        LifeToken::game(), [&] { ++granted; }, [&] { ++refused; });
    report("androidPermissionSuccess");
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(refused, 0);
    report("androidPermissionFailed");
    EXPECT_EQ(refused, 1);
    // Accepted, and nothing to run.
    report("finishedGoogleLogOutCallback");
    report("nativeCloseOfferwallCallBack");
}

// A report from another thread changes nothing until the main loop's next frame, so callbacks run
// on the game's own thread. The text callback's delay starts only when that frame handles the
// report, hence the further 12 frames.
TEST_F(JniHostTest, AnswersFromAHostThreadWaitForTheMainLoop) {
    int granted = 0;
    std::string entered;
    app()->checkPermission(
        LifeToken::game(), [&] { ++granted; }, [] {});
    app()->openTextInput(
        LifeToken::game(), "t", "m", "Ok", "Cancel", [&](const std::string& text) { entered = text; }, false);
    report("androidPermissionSuccess", "", true);
    report("nativeCallBackTextInput", "곰", true);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(app()->getInputTextString(), "");
    frames(1);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(app()->getInputTextString(), "곰");
    frames(12);
    EXPECT_EQ(entered, "곰");
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // One replacement stands for a stray byte (FF), for a sequence cut short (ED 95) and for an
    // encoded surrogate (ED A0 80), while the overlong C0 AF gives two. Valid text around a bad
    // byte is kept, and a zero byte inside the string doesn't end it. The first literal is split
    // so that the b isn't read as part of the hex escape.
    for (const Case& c :
         {Case{"a\xFF"
               "b",
               u"a\uFFFDb"},
          Case{"\xED\x95", u"\uFFFD"}, Case{"\xC0\xAF", u"\uFFFD\uFFFD"}, Case{"\xED\xA0\x80", u"\uFFFD"},
          Case{"🏃", u"\U0001F3C3"}, Case{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}}) {
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    }
    // A high surrogate with no low one after it becomes U+FFFD, which is EF BF BD in UTF-8, and
    // the y that follows is not swallowed. The array has no terminator, so its length is passed.
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    EXPECT_EQ(utf8FromUtf16(lone, 3), "x\xEF\xBF\xBDy");
}

} // namespace
