// Particle systems from property lists: emission and motion stepped with the director's frames,
// restart and stop, determinism, drawing, and clean failure on unusable files.
#include "EngineHarness.h"
#include "HostileFiles.h"

#include "engine/ParticleSystem.h"
#include "engine/SdlRenderer.h"

#include <fstream>

using testing_support::EngineTest;

namespace {

// Checks particle effects by generating their property lists as text, writing them to the
// harness's writable folder and loading them back from there as resources. The helpers build the
// text, the fixture writes the file and hangs the loaded system in the running scene, and the
// tests move time on through the harness or by direct updates. Expected positions are worked out
// by hand from rate, speed and age, and are relative to the emitter. The fault tests instead
// measure how much the shared log grew around each load, so a file's name and the order of loads
// matter.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// Writes fixed notation with six decimals, so 3e38 becomes a 39-digit number without an exponent
// and anything much below 0.000001 becomes zero. Tests that need an exponent in the file write the
// tag by hand.
std::string real(const char* key, double value) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

// Each test gets its own scene, already running, because a system outside it receives no frames.
class ParticleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Resources are looked up in the folder that write() fills, so a bare name such as
        // effect.plist leads to the file the test has just written.
        eng::FileUtils::instance().setResourceRoot(harness().writableDir());
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
    }

    void write(const std::string& name, const std::string& contents) {
        // The stream is a temporary: it closes at the end of this statement, so the contents are
        // on disk before a following create() reads them. An existing file of that name is
        // replaced.
        std::ofstream(harness().writableDir() + "/" + name) << contents;
    }

    // A system from `contents`, placed in the running scene at `position`.
    eng::ParticleSystem* start(const std::string& contents, eng::Vec2 position = {100, 100},
                               const std::string& name = "effect.plist") {
        // The file must exist before create() loads it. Calls that keep the default name overwrite
        // the same file, so a test whose log lines depend on the file passes a name of its own.
        write(name, contents);
        eng::ParticleSystem* system = eng::ParticleSystem::create(name);
        system->setPosition(position);
        scene_->addChild(system);
        return system;
    }

    // Held without a reference of its own: the fixture relies on the director to keep the scene it
    // runs.
    eng::Scene* scene_ = nullptr;
};

// One particle a frame at 60 frames per second, flying right at 60 px/s.
const std::string kSteadyStream =
    plist("<key>max_particles</key><integer>10</integer>\n" + real("emission_rate", 60) + real("life", 1) +
          real("angle", 0) + real("speed", 60));

} // namespace

TEST_F(ParticleTest, GravityEmitterEmitsAtItsRateUpToItsMaximumAndMovesParticles) {
    eng::ParticleSystem* system = start(kSteadyStream);
    EXPECT_FALSE(system->isEmpty());
    // Loading emits nothing; the first particle comes with the first step.
    EXPECT_EQ(system->particleCount(), 0u);
    harness().frame();
    ASSERT_EQ(system->particleCount(), 1u);
    // A particle already moves in the step that emits it: 60 px/s for 1/60 s is 1 px. The value is
    // measured from the emitter, so the system's place at (100, 100) does not show in it.
    EXPECT_NEAR(system->particlePositions()[0].x, 1.0f, 1e-3f);
    harness().frames(4);
    EXPECT_EQ(system->particleCount(), 5u);
    EXPECT_NEAR(system->particlePositions()[0].x, 5.0f, 1e-3f) << "the first particle is 5 frames old";
    EXPECT_NEAR(system->particlePositions()[0].y, 0.0f, 1e-3f);
    // The loop covers two seconds, twice a particle's life, so it sees both the ten slots filling
    // up and the first particles dying. Taking the maximum over all frames catches an excess that
    // lasts only one frame.
    size_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        harness().frame();
        most = std::max(most, system->particleCount());
    }
    EXPECT_EQ(most, 10u) << "never more than max_particles";
    // Nine is enough because a slot freed by a death may still be waiting for its next particle
    // when the count is read.
    EXPECT_GE(system->particleCount(), 9u) << "dead particles are replaced";
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, GravityAndRadialAccelerationBendTheFlight) {
    eng::ParticleSystem* falling =
        start(plist("<key>max_particles</key><integer>1</integer>\n" + real("emission_rate", 60) +
                    real("life", 5) + real("angle", 90) + real("speed", 300) + real("gravity_y", -600)));
    // One slot and a life of 5 s keep the same particle at index 0 throughout. Motion in steps is
    // not exact: lowering the speed by 10 px/s before each of 60 moves ends at -5 rather than the
    // formula's 0, which the tolerance of 12 allows for.
    harness().advance(1.0);
    ASSERT_EQ(falling->particleCount(), 1u);
    // Thrown up at 300 px/s against 600 px/s²: back near its start after a second.
    EXPECT_NEAR(falling->particlePositions()[0].y, 300.0f * 1 - 0.5f * 600 * 1, 12.0f);
    EXPECT_NEAR(falling->particlePositions()[0].x, 0.0f, 1e-3f);

    eng::ParticleSystem* pulled =
        start(plist("<key>max_particles</key><integer>1</integer>\n" + real("emission_rate", 60) +
                    real("life", 5) + real("angle", 0) + real("speed", 100) + real("radial_accel", -200)));
    harness().advance(0.5);
    ASSERT_EQ(pulled->particleCount(), 1u);
    // Without the pull the particle would be at 100 × 0.5 = 50. A steady 200 px/s² backwards takes
    // off 0.5 × 200 × 0.25 = 25, so about 25 is expected, and a limit of 40 still fails if the
    // acceleration is ignored.
    EXPECT_LT(pulled->particlePositions()[0].x, 50.0f - 10.0f) << "pulled back towards the emitter";
}

TEST_F(ParticleTest, RadialEmitterCirclesAndShrinksTowardsItsEndRadius) {
    eng::ParticleSystem* system = start(
        plist("<key>emitter</key><string>radial</string>\n<key>max_particles</key><integer>1</integer>\n" +
              real("emission_rate", 60) + real("life", 1) + real("angle", 0) + real("start_radius", 80) +
              real("end_radius", 0) + real("rotate_per_second", 90)));
    harness().frame();
    harness().advance(0.5);
    ASSERT_EQ(system->particleCount(), 1u);
    eng::Vec2 p = system->particlePositions()[0];
    // One frame and then half a second make 31 steps. Life is 1 s, so the age in seconds is also
    // the fraction of life used: the radius should be 80 × (1 - 0.517), about 38.7, and the angle
    // 90 × 0.517, about 46.5 degrees.
    const float age = 31.0f / 60.0f;
    EXPECT_NEAR(p.length(), 80.0f * (1 - age), 1.0f);
    EXPECT_NEAR(std::atan2(p.y, p.x) * 180 / 3.14159265f, 90.0f * age, 1.0f) << "counter-clockwise from +x";
}

TEST_F(ParticleTest, BurstStopsByItselfAndFinishesWhenTheLastParticleDies) {
    eng::ParticleSystem* system =
        start(plist("<key>max_particles</key><integer>100</integer>\n" + real("duration", 0.1) +
                    real("emission_rate", 300) + real("life", 0.5)));
    // Six frames at 300 a second give 5 particles each, 30 in all. The limit of 100 is far off, so
    // it is the duration that ends the emission. Inactive and finished differ here: emission is
    // over, but particles still live.
    harness().advance(0.1);
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(system->isFinished());
    EXPECT_EQ(system->particleCount(), 30u);
    // This reaches 0.7 s, past the 0.6 s at which a particle born at the very end of the burst
    // dies.
    harness().advance(0.6);
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_TRUE(system->isFinished());

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    harness().frame();
    EXPECT_EQ(system->particleCount(), 5u) << "a reset starts the burst again";
}

TEST_F(ParticleTest, StopLetsLiveParticlesRunOutAndResetRestartsFromTheFirst) {
    eng::ParticleSystem* system = start(kSteadyStream);
    harness().frames(5);
    system->stopSystem();
    // The oldest particle is now 8 frames old out of a life of 60, so all five must still be
    // there; a lower count would mean the stop had killed them.
    harness().frames(3);
    EXPECT_EQ(system->particleCount(), 5u) << "no new particles after a stop";
    harness().advance(1.0);
    EXPECT_TRUE(system->isFinished());

    system->resetSystem();
    // A reset clears the system at once and leaves emission to the next step, so the particle
    // checked below is newly born, 1 px from the emitter.
    EXPECT_EQ(system->particleCount(), 0u);
    harness().frame();
    ASSERT_EQ(system->particleCount(), 1u);
    EXPECT_NEAR(system->particlePositions()[0].x, 1.0f, 1e-3f);
}

TEST_F(ParticleTest, SameStepsGiveTheSameParticles) {
    const std::string spread =
        plist("<key>max_particles</key><integer>50</integer>\n" + real("life", 2) + real("life_var", 0.5) +
              real("angle_var", 180) + real("speed", 100) + real("speed_var", 50) + real("source_var_x", 20));
    eng::ParticleSystem* first = start(spread);
    // Both systems are stepped in the same frames from different places. Equal positions therefore
    // need a random sequence that belongs to each system: one shared between them would hand them
    // different numbers.
    eng::ParticleSystem* second = start(spread, {300, 300});
    harness().advance(0.5);
    // This copy is what the replay is compared with after the reset, when the system's own
    // particles have been replaced.
    std::vector<eng::Vec2> positions = first->particlePositions();
    // Guards the two indexes read below and keeps the comparison from passing on two nearly empty
    // lists.
    ASSERT_GT(positions.size(), 10u);
    EXPECT_EQ(second->particlePositions(), positions);
    EXPECT_NE(positions[0], positions[1]) << "variances do spread the particles";

    first->resetSystem();
    harness().advance(0.5);
    EXPECT_EQ(first->particlePositions(), positions) << "a reset replays the same particles";
}

TEST_F(ParticleTest, OnlyStepsWhileInTheRunningSceneAndCanRemoveItselfWhenDone) {
    // Written and created by hand because start() would add the system to the scene.
    write("effect.plist", kSteadyStream);
    eng::ParticleSystem* loose = eng::ParticleSystem::create("effect.plist");
    // No parent holds this system, so the test takes a reference for the frames it runs and gives
    // it back afterwards.
    loose->retain();
    harness().frames(5);
    EXPECT_EQ(loose->particleCount(), 0u) << "not in a scene: no frames";
    loose->release();

    eng::ParticleSystem* burst =
        start(plist("<key>max_particles</key><integer>5</integer>\n" + real("duration", 0) +
                    real("emission_rate", 300) + real("life", 0.2)));
    burst->setAutoRemoveOnFinish(true);
    harness().advance(0.5);
    // The scene is asked, not the burst: once removed, the system may be gone, and its pointer
    // must not be used after the advance.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, ParticlesDrawWhereTheyAreInTheScaledSystem) {
    harness().setWindowSize(200, 200);
    auto renderer = eng::SdlRenderer::createHeadless(200, 200);
    // The pointer is taken before ownership moves to the director; the unique pointer is empty
    // after that.
    eng::SdlRenderer* screen = renderer.get();
    eng::Director::instance().setRenderer(std::move(renderer));
    // A white picture leaves the colour wholly to the particle's tint, so the pure red read back
    // below comes from the list's colours.
    std::vector<uint8_t> white(size_t(8 * 8 * 3), 255);
    ASSERT_TRUE(eng::writePngRgb(harness().writableDir() + "/dot.png", 8, 8, white));
    eng::ParticleSystem* system = start(
        plist(
            "<key>max_particles</key><integer>1</integer>\n" + real("emission_rate", 60) + real("life", 10) +
            real("angle", 0) + real("speed", 30) + real("start_size", 10) +
            "<key>start_color</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>\n"
            "<key>end_color</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>\n"
            "<key>texture</key><string>dot.png</string>\n"),
        {50, 100});
    system->setScale(2.0f);
    // Sixty steps at 30 px/s carry the particle 30 px in the system's own space. The scale doubles
    // that to 60 on screen, from x = 50 to about 110.
    harness().advance(1.0);
    ASSERT_EQ(system->particleCount(), 1u);
    eng::Vec2 onScreen = system->convertToWorldSpace(system->particlePositions()[0]);
    EXPECT_NEAR(onScreen.x, 50 + 2 * 30, 2.0f);
    eng::RgbaImage image = screen->readPixels();
    const uint8_t* centre = image.atWindow(int(onScreen.x), int(onScreen.y));
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    const uint8_t* inside = image.atWindow(int(onScreen.x) + 8, int(onScreen.y)); // size 10, doubled
    EXPECT_EQ(inside[0], 255);
    // Size 10 doubled is 20 px across, so the picture reaches 10 px from its centre: 8 px out is
    // still red and 13 px out is background.
    const uint8_t* outside = image.atWindow(int(onScreen.x) + 13, int(onScreen.y));
    EXPECT_EQ(outside[0], 0);
}

TEST_F(ParticleTest, UnusableFilesGiveAnEmptySystemAndOneLogLine) {
    // One row for each unusable file. The key must match exactly, while the named text need only
    // occur in the message; a null there skips that check.
    struct Case {
        const char* what;
        const char* contents; // null: no file at all
        const char* key;      // of the log line
        const char* named;    // what the line must name besides the file, for the one who mends it
    };
    // A row's position gives its file name. A list with two faults, such as start_size and speed
    // both at 3e38, still expects a single line, the one naming start_size.
    const Case cases[] = {
        {"missing file", nullptr, "particles.file-missing", nullptr},
        {"not XML", "<plist><dict><key>life</key>", "particles.not-xml", nullptr},
        {"closing tags that do not match", "<plist><dict><key>life</key><real>2</real></plist></dict>",
         "particles.not-xml", nullptr},
        {"no dict", "<plist version=\"1.0\"><array/></plist>", "particles.no-dict", nullptr},
        {"value where a key should be", "<plist><dict><real>2</real></dict></plist>", "particles.not-a-key",
         "<real>"},
        {"key without a value", "<plist><dict><key>life</key></dict></plist>", "particles.no-value",
         "\"life\""},
        {"number that is not one", "<plist><dict><key>life</key><real>soon</real></dict></plist>",
         "particles.not-a-number", "\"life\""},
        {"value of an unknown type", "<plist><dict><key>life</key><date>soon</date></dict></plist>",
         "particles.unknown-type", "\"life\""},
        {"string for a number", "<plist><dict><key>speed</key><string>fast</string></dict></plist>",
         "particles.wrong-type", "\"speed\""},
        {"colour with three parts",
         "<plist><dict><key>start_color</key><array><real>1</real><real>1</real><real>1</real></array></"
         "dict></plist>",
         "particles.not-four-numbers", "\"start_color\""},
        {"unknown emitter", "<plist><dict><key>emitter</key><string>fountain</string></dict></plist>",
         "particles.unknown-emitter", "\"fountain\""},
        {"no life", "<plist><dict><key>life</key><real>0</real></dict></plist>", "particles.no-life",
         "\"life\""},
        {"negative rate", "<plist><dict><key>emission_rate</key><real>-1</real></dict></plist>",
         "particles.negative-rate", "\"emission_rate\""},
        {"negative count", "<plist><dict><key>max_particles</key><integer>-5</integer></dict></plist>",
         "particles.count-out-of-range", "\"max_particles\""},
        {"count beyond any effect",
         "<plist><dict><key>max_particles</key><integer>1000000</integer></dict></plist>",
         "particles.count-out-of-range", "\"max_particles\""},
        {"number too large for a float", "<plist><dict><key>speed</key><real>1e300</real></dict></plist>",
         "particles.not-a-number", "\"speed\""},
        {"picture by an absolute path",
         "<plist><dict><key>texture</key><string>/tmp/spark.png</string></dict></plist>",
         "particles.texture-outside-resources", "/tmp/spark.png"},
        {"picture above the resource folder",
         "<plist><dict><key>texture</key><string>../spark.png</string></dict></plist>",
         "particles.texture-outside-resources", "../spark.png"},
        // Sizes and speeds no screen can show: drawn, they would cost seconds a frame or more.
        {"size and speed of 3e38",
         "<plist><dict><key>start_size</key><real>3e38</real><key>speed</key><real>3e38</real></dict></"
         "plist>",
         "particles.beyond-any-screen", "\"start_size\""},
        {"size of a million", "<plist><dict><key>start_size</key><real>1e6</real></dict></plist>",
         "particles.beyond-any-screen", "\"start_size\""},
        {"end size of minus a million", "<plist><dict><key>end_size</key><real>-1e6</real></dict></plist>",
         "particles.beyond-any-screen", "\"end_size\""},
        {"speed of a billion", "<plist><dict><key>speed_var</key><real>1e9</real></dict></plist>",
         "particles.beyond-any-screen", "\"speed_var\""},
        {"gravity of 1e20", "<plist><dict><key>gravity_y</key><real>-1e20</real></dict></plist>",
         "particles.beyond-any-screen", "\"gravity_y\""},
        {"radius of 1e30",
         "<plist><dict><key>emitter</key><string>radial</string><key>end_radius</key><real>1e30</real></dict>"
         "</plist>",
         "particles.beyond-any-screen", "\"end_radius\""},
    };
    // A lambda that returns nothing, as the ASSERT macros require. A fatal failure leaves only
    // this call, so the remaining cases still run.
    auto expectEmptyWithOneLogLine = [&](const std::string& name, const std::string& what, const char* key,
                                         const char* named) {
        // The log goes on growing through all the cases, so each one is judged by the lines added
        // since this point.
        size_t before = harness().logLines().size();
        eng::ParticleSystem* system = eng::ParticleSystem::create(name);
        ASSERT_NE(system, nullptr) << what;
        scene_->addChild(system);
        harness().frames(3);
        EXPECT_TRUE(system->isEmpty()) << what;
        EXPECT_EQ(system->particleCount(), 0u) << what;
        // An empty system counts as finished, so code that waits for an effect to end is not kept
        // waiting by a bad file.
        EXPECT_TRUE(system->isFinished()) << what;
        system->resetSystem();
        harness().frame();
        EXPECT_EQ(system->particleCount(), 0u) << what;
        // Loading, three frames, a reset and one more frame may add one line between them. The
        // check is fatal because the last line is read next.
        ASSERT_EQ(harness().logLines().size(), before + 1) << what;
        const eng::LogLine& line = harness().logLines().back();
        EXPECT_EQ(line.key, key) << what << ": " << line.message;
        EXPECT_NE(line.message.find(name), std::string::npos) << what << ": " << line.message;
        if (named) {
            EXPECT_NE(line.message.find(named), std::string::npos) << what << ": " << line.message;
        }
    };
    for (const Case& c : cases) {
        // The index comes from the element's address, so the loop must take its elements by
        // reference; a copy lies outside the array. Separate names matter because a fault already
        // logged for a file is not logged again.
        const std::string name = std::string("bad-") + std::to_string(&c - cases) + ".plist";
        if (c.contents) write(name, c.contents);
        expectEmptyWithOneLogLine(name, c.what, c.key, c.named);
    }
    for (const testing_support::HostileFileCase& c : testing_support::kHostileFiles) {
        const std::string name =
            std::string("hostile-") + std::to_string(&c - testing_support::kHostileFiles) + ".plist";
        // The contents passed are a list that works in other tests, so the refusal must come from
        // the kind of file and not from what it says.
        testing_support::makeHostileFile(harness().writableDir() + "/" + name, c.kind, kSteadyStream);
        expectEmptyWithOneLogLine(name, c.what, "particles.file-refused", nullptr);
    }
    // The largest values a screen can show still make particles.
    EXPECT_FALSE(
        start(plist(real("start_size", 8192) + real("speed", 8192 * 60) + real("gravity_y", -8192 * 3600)))
            ->isEmpty());
    // Unknown keys are no fault.
    write("extra.plist", plist("<key>sparkle_mode</key><string>max</string>\n" + real("life", 1)));
    EXPECT_FALSE(eng::ParticleSystem::create("extra.plist")->isEmpty());
}

// The game loads an effect's list each time it plays it: a bad list is logged once, at its first
// load, and every load of it still gives what the first did.
TEST_F(ParticleTest, WhatIsWrongWithAListIsLoggedAtItsFirstLoadOnly) {
    write("lifeless.plist", plist(real("life", 0)));
    write("busy.plist", plist(real("emission_rate", 1e9)));
    const struct {
        const char* file;
        const char* key;
        bool isEmpty;
    } cases[] = {
        {"gone.plist", "particles.file-missing", true},
        {"lifeless.plist", "particles.no-life", true},
        {"busy.plist", "particles.rate-capped", false},
    };
    // Returns copies of just the lines its three loads added. As it returns a value it can use
    // only EXPECT checks, so callers test the number of lines before reading the first.
    auto loadThreeTimes = [&](const char* file, bool isEmpty) {
        const size_t before = harness().logLines().size();
        for (int load = 0; load < 3; ++load) {
            eng::ParticleSystem* system = eng::ParticleSystem::create(file);
            scene_->addChild(system);
            harness().frame();
            EXPECT_EQ(system->isEmpty(), isEmpty) << file << " load " << load;
            // Works both ways: an empty system must have no particles after a frame, and the one
            // with a capped rate must already have some.
            EXPECT_EQ(system->particleCount() == 0, isEmpty) << file << " load " << load;
        }
        return std::vector<eng::LogLine>(harness().logLines().begin() + long(before),
                                         harness().logLines().end());
    };
    for (const auto& c : cases) {
        const std::vector<eng::LogLine> lines = loadThreeTimes(c.file, c.isEmpty);
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_EQ(lines[0].key, c.key) << lines[0].message;
        EXPECT_NE(lines[0].message.find(c.file), std::string::npos) << lines[0].message;
    }
    // The same file damaged another way is a new fault for whoever mends it: one line more.
    write("lifeless.plist", "<plist><dict>");
    const std::vector<eng::LogLine> lines = loadThreeTimes("lifeless.plist", true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].key, "particles.not-xml") << lines[0].message;
}

// A damaged or careless list costs a bounded frame: the emission rate is capped at load (with a
// log line) and one step, however long, makes at most max_particles.
TEST_F(ParticleTest, HugeRatesAndStepsMakeAtMostMaxParticles) {
    // Uncapped, the first case asks for 50 million particles in one step and the second for 60
    // million. In the third, rate times step is 6e43, beyond the largest float, so a count taken
    // from that product cannot be relied on.
    const struct {
        const char* what;
        double rate;
        float step;
        bool capped;
    } cases[] = {
        {"rate of three billion", 3e9, 1.0f / 60, true},
        {"one step of 2e5 seconds", 300, 2e5f, false},
        {"both", 3e38, 2e5f, true},
    };
    for (const auto& c : cases) {
        const size_t before = harness().logLines().size();
        // A life of 1e6 s outlasts three steps of 2e5 s, so nothing dies and the count can be
        // expected to be exactly 50. Each case has its own file because the capping is logged once
        // per file.
        eng::ParticleSystem* system = start(plist("<key>max_particles</key><integer>50</integer>\n" +
                                                  real("emission_rate", c.rate) + real("life", 1e6)),
                                            {100, 100}, "rate-" + std::to_string(&c - cases) + ".plist");
        EXPECT_FALSE(system->isEmpty()) << c.what;
        ASSERT_EQ(harness().logLines().size(), before + (c.capped ? 1 : 0)) << c.what;
        if (c.capped) {
            EXPECT_EQ(harness().logLines().back().key, "particles.rate-capped") << c.what;
        }
        // Updates are called directly because the harness's frames would not give a step of the
        // chosen length.
        for (int i = 0; i < 3; ++i)
            system->update(c.step);
        EXPECT_EQ(system->particleCount(), 50u) << c.what;
        system->removeFromParent();
    }
}
