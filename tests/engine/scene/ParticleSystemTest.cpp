// The particle system stepped frame by frame on the headless view: births, ends, position types and the one
// batch of quads it draws.
#include "../EngineTest.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/TextureCache.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;
using Kind = RecordingRenderer::Call::Kind;

namespace {

// Catches the quads themselves, which the recording renderer only keeps the bounds of.
class QuadCatcher : public RecordingRenderer {
public:
    // The base call still runs, so the frame's call list stays complete. Each call replaces the
    // vertices of the one before, four to a quad, so a test that reads them needs a scene with a
    // single batch.
    void drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) override {
        RecordingRenderer::drawQuads(texture, vertices, quadCount, blend);
        quads.assign(vertices, vertices + quadCount * 4);
    }
    std::vector<QuadVertex> quads;
};

// Every test gets a 540 by 960 headless view and a running scene. A test adds systems to that
// scene, steps it with frames() and reads the outcome from the system or from the calls the view
// recorded.
class ParticleSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Taken before the paths are replaced, since FileUtils is shared and TearDown() must put
        // back what was there.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
        // quadCalls() reads the recorder of this very view, so the director has to be given it
        // before the scene runs.
        view = HeadlessView::create("test", Size(540, 960));
        Director::getInstance()->setOpenGLView(view);
        scene = runScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The texture cache is a singleton that outlives the test, so it is emptied here;
        // otherwise a texture loaded by one test would still be there for the next.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    // The title's bokeh file made plain: no randomness, no motion, particles that live `life` seconds.
    ParticleSystem* plainSystem(float rate, int total, float life) {
        // The system is returned without a parent; the caller adjusts it and adds it to the scene.
        // The angle and the colours stay as the file has them, so a test that depends on either
        // must set it. With speed 0 the angle has no effect.
        auto* system = ParticleSystem::create("particle/particle_texture.plist");
        EXPECT_NE(system, nullptr);
        system->setEmissionRate(rate);
        system->setTotalParticles(total);
        system->setLife(life);
        system->setLifeVar(0);
        system->setSpeed(0);
        system->setSpeedVar(0);
        system->setGravity(Vec2::ZERO);
        system->setRadialAccel(0);
        system->setRadialAccelVar(0);
        system->setTangentialAccel(0);
        system->setTangentialAccelVar(0);
        // No spread around the emitter: a particle is born exactly on it, which the position
        // checks through drawnAt() rely on.
        system->setPosVar(Vec2::ZERO);
        system->setStartSize(10);
        system->setStartSizeVar(0);
        // The size stays at 10 for the whole life, unless a test sets an end size of its own.
        system->setEndSize(ParticleSystem::START_SIZE_KEPT);
        system->setStartSpin(0);
        system->setStartSpinVar(0);
        system->setEndSpin(0);
        system->setEndSpinVar(0);
        system->setPosition(0, 0);
        return system;
    }

    // The QUADS calls of the last frame drawn.
    std::vector<RecordingRenderer::Call> quadCalls() const {
        std::vector<RecordingRenderer::Call> out;
        for (const auto& call : view->getRecordingRenderer().getCalls())
            if (call.kind == Kind::QUADS) out.push_back(call);
        return out;
    }

    // Where the only particle was drawn: the middle of its quad.
    Vec2 drawnAt() const {
        auto calls = quadCalls();
        // The size is tested first, so calls[0] is not touched when nothing was drawn. The failure
        // is recorded without leaving the test, and the point returned is one that no test
        // expects.
        if (calls.size() != 1 || calls[0].quadCount != 1) {
            ADD_FAILURE() << "expected one quad";
            return Vec2(-1, -1);
        }
        return Vec2(calls[0].bounds.getMidX(), calls[0].bounds.getMidY());
    }

    HeadlessView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> savedPaths;
};

// A folder of its own for files a test writes, in the search paths.
class TemporaryFolder {
public:
    // The process id and the test name keep apart the folders of test programs running at once. It
    // has to be built inside a running test, as there is no current test info elsewhere.
    TemporaryFolder()
        : path(std::filesystem::temp_directory_path() /
               ("engine-particles-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(path);
    }
    // The files go with the object, so it has to live until the system has been created from them.
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned.
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
    std::filesystem::path path;
};

// A file that cannot be opened gives an empty string, not an error.
std::string resourceText(const std::string& name) {
    std::ifstream in(std::string(RUNNER_RESOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ParticleSystemTest, CreateReadsThePlistAndItsTextureBesideIt) {
    auto* burst = ParticleSystem::create("particle/particle_firework2.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.12f);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 1000);
    EXPECT_EQ(burst->getTotalParticles(), 150);
    EXPECT_EQ(burst->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_TRUE(burst->isBlendAdditive());
    EXPECT_TRUE(burst->isActive());
    // Creating a system bears nothing; the first particles come with the first frame.
    EXPECT_EQ(burst->getParticleCount(), 0);
    ASSERT_NE(burst->getTexture(), nullptr);
    EXPECT_GT(burst->getTexture()->getPixelsWide(), 0);

    auto* title = ParticleSystem::create("particle/particle_texture.plist");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getDuration(), ParticleSystem::DURATION_INFINITY);

    EXPECT_EQ(ParticleSystem::create("particle/no_such.plist"), nullptr);
    TemporaryFolder folder;
    // The first 500 characters end in the middle of the plist. A file that cannot be parsed must
    // give nullptr, just like a missing one, and not a half-filled system.
    const std::string broken =
        folder.write("broken.plist", resourceText("particle/particle_touch.plist").substr(0, 500));
    EXPECT_EQ(ParticleSystem::create(broken), nullptr);
}

TEST_F(ParticleSystemTest, BirthsFollowTheRateUpToTheMaximum) {
    struct Case {
        float rate;
        int total, frames, count;
    };
    // The count is rate · frames / 60, cut to whole particles and capped by the total: 30 · 11 /
    // 60 = 5.5 gives 5, and 60 · 30 / 60 = 30 is held at 12.
    for (auto c : {Case{60, 1000, 30, 30}, Case{90, 1000, 20, 30}, Case{30, 1000, 11, 5}, Case{1000, 1000, 6, 100},
                   Case{60, 12, 30, 12}, Case{0, 1000, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s, at most " << c.total << ", " << c.frames << " frames");
        // A life of 100 s outlasts every row, so the count is births alone.
        auto* system = plainSystem(c.rate, c.total, 100);
        scene->addChild(system);
        frames(c.frames);
        EXPECT_EQ(system->getParticleCount(), c.count);
        EXPECT_EQ(system->isFull(), c.count == c.total);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ThePoolRefillsAsParticlesDieWithoutABurst) {
    // 60 per second into 5 places, living 10 frames: full after 5 frames, then one birth per death.
    auto* system = plainSystem(60, 5, 10 * kFrame);
    scene->addChild(system);
    frames(5);
    EXPECT_EQ(system->getParticleCount(), 5);
    for (int i = 0; i < 30; ++i) {
        // Thirty frames are three lifetimes. The count may not dip even once, so a place freed by
        // a death has to be filled within the same frame.
        frames(1);
        ASSERT_EQ(system->getParticleCount(), 5) << "frame " << i;
    }
    // Raising the limit: the owed births did not pile up while full.
    system->setTotalParticles(100);
    // One frame at 60 per second owes one birth, so about 6 are expected. Births saved up over the
    // 30 full frames would show here as a jump.
    frames(1);
    EXPECT_LE(system->getParticleCount(), 7);
}

TEST_F(ParticleSystemTest, AFiniteDurationEndsBirthsAndAutoRemoveWaitsForTheLastParticle) {
    // The firework burst: 1000 per second for 0.12 s, each spark living 1.1 ± 0.35 s.
    auto* burst = ParticleSystem::create("particle/particle_firework2.plist");
    ASSERT_NE(burst, nullptr);
    // Auto-remove takes the burst out of the scene, and the scene's reference goes with it. This
    // one keeps the pointer valid for the checks after the loop; release() at the end pairs with
    // it.
    burst->retain();
    burst->setAutoRemoveOnFinish(true);
    scene->addChild(burst);
    // 7 frames are 0.117 s, just short of the 0.12 s duration.
    frames(7);
    EXPECT_TRUE(burst->isActive());
    frames(1); // 0.133 s
    EXPECT_FALSE(burst->isActive());
    // 1000 · 0.12 = 120, not the 133 that eight whole frames would give: the frame in which the
    // duration ends bears only its share. The shortest life is 0.75 s, so none has died yet.
    EXPECT_EQ(burst->getParticleCount(), 120);

    int previous = burst->getParticleCount();
    int frame = 8;
    // The limit of 200 frames ends the loop should the burst never leave the scene.
    while (burst->getParent() && frame < 200) {
        frames(1);
        ++frame;
        ASSERT_LE(burst->getParticleCount(), previous) << "a birth after the end, frame " << frame;
        previous = burst->getParticleCount();
        // Still in the scene means something is still alive: the removal comes in the same frame
        // as the last death.
        if (burst->getParent()) {
            EXPECT_GT(previous, 0);
        }
    }
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(burst->getParticleCount(), 0);
    // The longest life is 1.45 s, and the last sparks were born at 0.12 s.
    EXPECT_GE(frame, 60);
    // 0.12 + 1.45 = 1.57 s, or about 94 frames; 96 leaves a little room for rounding.
    EXPECT_LE(frame, 96);
    burst->release();
}

TEST_F(ParticleSystemTest, StopEndsBirthsWhileTheLivingFinishAndResetClearsThem) {
    auto* system = plainSystem(60, 1000, 0.5f);
    scene->addChild(system);
    // A life of 0.5 s is 30 frames. The particle born in the first frame is 29 frames old now, so
    // all 30 are still alive.
    frames(30);
    ASSERT_EQ(system->getParticleCount(), 30);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // The oldest dies on the next frame, the youngest 29 frames later; nobody is born.
    for (int i = 1; i <= 30; ++i) {
        frames(1);
        ASSERT_EQ(system->getParticleCount(), 30 - i) << "frame " << i;
    }
    EXPECT_EQ(system->getParent(), scene); // without auto-remove it stays

    // Idle frames before the reset: the time spent stopped must not be owed as births, so ten
    // frames after it give 10 particles.
    frames(10);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    frames(10);
    EXPECT_EQ(system->getParticleCount(), 10);
    system->resetSystem();
    // The reset clears the living at once, without waiting for a frame.
    EXPECT_EQ(system->getParticleCount(), 0);
    frames(1);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, ResetRestartsTheDuration) {
    auto* system = plainSystem(60, 1000, 100);
    system->setDuration(0.25f);
    scene->addChild(system);
    // 20 frames are 0.33 s, past the end at 0.25 s, which leaves 60 · 0.25 = 15 births.
    frames(20);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 15);
    system->resetSystem();
    frames(20);
    // Particles here live 100 s, so 30 would mean the reset kept the old ones, and 0 that it kept
    // the old clock.
    EXPECT_EQ(system->getParticleCount(), 15);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhoCarriesTheLivingWhenTheEmitterMoves) {
    using Type = ParticleSystem::PositionType;
    struct Case {
        Type type;
        bool moveParent; // else the emitter itself moves
        Vec2 drawn;
    };
    // The emitter sits at (100, 100) in a holder at (50, 50): its particle is born at (150, 150). Then the
    // emitter moves 100 right, or the holder 50 down-left.
    for (auto c : {Case{Type::FREE, false, Vec2(150, 150)}, Case{Type::FREE, true, Vec2(150, 150)},
                   Case{Type::RELATIVE, false, Vec2(150, 150)}, Case{Type::RELATIVE, true, Vec2(100, 100)},
                   Case{Type::GROUPED, false, Vec2(250, 150)}, Case{Type::GROUPED, true, Vec2(100, 100)}}) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << (c.moveParent ? ", parent" : ""));
        auto* holder = Node::create();
        holder->setPosition(50, 50);
        scene->addChild(holder);
        // With one place and a life of 100 s, the particle drawn after the move is the one born
        // before it.
        auto* system = plainSystem(60, 1, 100);
        system->setPositionType(c.type);
        system->setPosition(100, 100);
        holder->addChild(system);
        frames(1);
        // Before anything moves, the three types must agree on the place of birth.
        EXPECT_TRUE(drawnAt().fuzzyEquals(Vec2(150, 150), 0.01f));
        if (c.moveParent)
            holder->setPosition(0, 0);
        else
            system->setPosition(200, 100);
        frames(1);
        Vec2 at = drawnAt();
        // FREE stays where it was on the screen, RELATIVE follows the holder but not the emitter,
        // and GROUPED follows both: 50 + 200 = 250 when the emitter moves.
        EXPECT_TRUE(at.fuzzyEquals(c.drawn, 0.01f)) << at.x << ", " << at.y;
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, BirthDirectionTurnsWithTheEmitterButGravityDoesNot) {
    using Type = ParticleSystem::PositionType;
    struct Case {
        Type type;
        float speed;
        Vec2 gravity, moved; // after 30 frames of motion
    };
    // Turned 90° clockwise: the emitter's +x is the screen's down, and a pull straight down stays one.
    // Each frame adds the gravity to the speed before moving: 120 · (1/60)² · (1 + … + 30) = 15.5.
    for (auto c : {Case{Type::FREE, 60, Vec2::ZERO, Vec2(0, -30)}, Case{Type::GROUPED, 60, Vec2::ZERO, Vec2(0, -30)},
                   Case{Type::GROUPED, 0, Vec2(0, -120), Vec2(0, -15.5f)},
                   Case{Type::FREE, 0, Vec2(-120, 0), Vec2(-15.5f, 0)}}) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", speed " << c.speed);
        auto* system = plainSystem(60, 1, 100);
        system->setPositionType(c.type);
        system->setPosition(200, 300);
        system->setRotation(90);
        system->setAngle(0);
        system->setAngleVar(0);
        system->setSpeed(c.speed);
        system->setGravity(c.gravity);
        scene->addChild(system);
        // The first frame bears the particle and the other 30 move it: 60 · 30 / 60 = 30 for the
        // rows with speed.
        frames(31);
        Vec2 at = drawnAt();
        // Gravity left in the turned axes of the emitter would pull the GROUPED particle to the
        // left instead of down.
        EXPECT_TRUE(at.fuzzyEquals(Vec2(200, 300) + c.moved, 0.05f)) << at.x << ", " << at.y;
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AllParticlesDrawInOneBatchPerFrame) {
    auto* system = plainSystem(60, 1000, 100);
    scene->addChild(system);
    auto* second = plainSystem(120, 1000, 100);
    second->setBlendAdditive(false);
    scene->addChild(second);
    for (int frame = 1; frame <= 10; ++frame) {
        frames(1);
        auto calls = quadCalls();
        // One call for each system however many particles it has, in the order the systems were
        // added.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].quadCount, frame);
        EXPECT_EQ(calls[0].blend, BlendMode::ADDITIVE);
        EXPECT_NE(calls[0].texture.find("particle_texture.png"), std::string::npos) << calls[0].texture;
        EXPECT_EQ(calls[1].quadCount, 2 * frame);
        EXPECT_EQ(calls[1].blend, BlendMode::ALPHA);
    }
    // Hidden, the system still runs but draws nothing.
    system->setVisible(false);
    frames(1);
    EXPECT_EQ(quadCalls().size(), 1u);
    EXPECT_EQ(system->getParticleCount(), 11);
}

TEST_F(ParticleSystemTest, AMissingTextureDrawsNoQuads) {
    TemporaryFolder folder;
    std::string text = resourceText("particle/particle_touch.plist");
    const std::string name = "particle_touch.png";
    // Also guards the next line, where replace() would throw if the name were not found.
    ASSERT_NE(text.find(name), std::string::npos);
    text.replace(text.find(name), name.size(), "gone.png");
    auto* system = ParticleSystem::create(folder.write("touch.plist", text));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    scene->addChild(system);
    frames(5);
    // Only the drawing is left out; births go on without a texture.
    EXPECT_GT(system->getParticleCount(), 0);
    EXPECT_TRUE(quadCalls().empty());
}

TEST_F(ParticleSystemTest, QuadsAreCornersInOrderWithColourAndSizeOverLifeTimesOpacity) {
    auto* system = plainSystem(60, 1, 1);
    system->setPosition(100, 100);
    system->setStartColor(Color4F(1, 0.5f, 0, 1));
    system->setStartColorVar(Color4F(0, 0, 0, 0));
    system->setEndColor(Color4F(0, 0.5f, 1, 1));
    system->setEndColorVar(Color4F(0, 0, 0, 0));
    system->setEndSize(30);
    system->setEndSizeVar(0);
    system->setOpacity(128);
    scene->addChild(system);
    frames(1);

    QuadCatcher catcher;
    // Visiting by hand draws the present state without a step, so the particle still has its start
    // values.
    scene->visit(catcher, DrawState());
    ASSERT_EQ(catcher.quads.size(), 4u);
    struct Corner {
        Vec2 position;
        float u, v;
    };
    // Size 10 around (100, 100) reaches 5 each way. The order is bottom left, bottom right, top
    // left, top right, with v = 1 at the bottom.
    const Corner corners[] = {{{95, 95}, 0, 1}, {{105, 95}, 1, 1}, {{95, 105}, 0, 0}, {{105, 105}, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& q = catcher.quads[i];
        EXPECT_TRUE(q.position.fuzzyEquals(corners[i].position, 0.01f)) << i;
        EXPECT_EQ(q.u, corners[i].u);
        EXPECT_EQ(q.v, corners[i].v);
        // 0.5 · 255 rounds to 128. The opacity of 128 lowers the alpha alone and leaves red at
        // 255.
        EXPECT_EQ(q.color, Color4B(255, 128, 0, 128)) << i;
    }

    frames(30); // half its life: halfway between the start and finish values
    scene->visit(catcher, DrawState());
    ASSERT_EQ(catcher.quads.size(), 4u);
    // Halfway from 10 to 30 the size is 20, so the corners lie 10 from the centre.
    EXPECT_TRUE(catcher.quads[0].position.fuzzyEquals(Vec2(90, 90), 0.01f));
    EXPECT_TRUE(catcher.quads[3].position.fuzzyEquals(Vec2(110, 110), 0.01f));
    EXPECT_NEAR(catcher.quads[0].color.r, 128, 1);
    EXPECT_NEAR(catcher.quads[0].color.b, 128, 1);
}

TEST_F(ParticleSystemTest, SeedMakesTheRandomValuesRepeatable) {
    auto run = [this](uint32_t seed) {
        auto* system = ParticleSystem::create("particle/particle_touch.plist");
        // Seeded before the first frame, so every birth draws from the seeded sequence.
        system->setRandomSeed(seed);
        system->setPosition(270, 480);
        scene->addChild(system);
        frames(10);
        // The bounds of the whole batch stand in for the random values. at(0) throws if nothing
        // was drawn.
        Rect bounds = quadCalls().at(0).bounds;
        system->removeFromParent();
        return bounds;
    };
    const Rect first = run(7);
    // Compared without a tolerance: the same seed has to give exactly the same picture.
    EXPECT_EQ(run(7), first);
    EXPECT_FALSE(run(8) == first);
}
