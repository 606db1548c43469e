// Touch dispatch: who is offered a touch first, claiming and swallowing, sets for layers, and the
// rules of standard menus.
#include "EngineHarness.h"

#include <set>
#include <thread>

using eng::Vec2;
using testing_support::EngineTest;

namespace {

// Handlers in a test write to one shared log, so the vector shows the order between them as well
// as within each. The log is held by reference and must outlive the handler. `claim_` is the
// answer to a begin, which decides whether moves and the end follow.
class OneHandler : public eng::OneTouchHandler {
public:
    OneHandler(std::string name, std::vector<std::string>& log, bool claim)
        : name_(std::move(name)), log_(log), claim_(claim) {}
    bool onTouchBegan(eng::Touch*) override {
        log_.push_back(name_ + ":began");
        return claim_;
    }
    void onTouchMoved(eng::Touch*) override { log_.push_back(name_ + ":moved"); }
    void onTouchEnded(eng::Touch*) override { log_.push_back(name_ + ":ended"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool claim_;
};

// Stores one entry per call, holding the size of the set, so a test can tell one call with three
// touches from three calls with one each.
class SetLayer : public eng::Layer {
public:
    std::vector<size_t> beganSizes, endedSizes;
    void onTouchesBegan(const eng::TouchSet& touches) override { beganSizes.push_back(touches.size()); }
    void onTouchesEnded(const eng::TouchSet& touches) override { endedSizes.push_back(touches.size()); }
};

SetLayer* runSceneWithSetLayer() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new SetLayer();
    layer->init();
    // After autorelease the scene's hold as parent keeps the layer alive. Callers get a borrowed
    // pointer, valid while the scene has the layer.
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    eng::Director::instance().runWithScene(scene);
    return layer;
}

} // namespace

TEST_F(EngineTest, LowerPriorityFirstAndAmongEqualsTheLastRegisteredFirst) {
    std::vector<std::string> log;
    // None of the three claims, so the touch travels down the whole list and the log shows the
    // complete order.
    OneHandler a("a", log, false), b("b", log, false), c("c", log, false);
    auto& dispatcher = eng::Director::instance().touchDispatcher();
    dispatcher.addOneTouchHandler(&a, 0, false);
    dispatcher.addOneTouchHandler(&b, 0, false);
    dispatcher.addOneTouchHandler(&c, -128, false);
    harness().touchDown(0, {10, 10});
    // Priority -128 comes before 0. The two handlers at 0 run in reverse order of registration, so
    // b is ahead of a.
    EXPECT_EQ(log, (std::vector<std::string>{"c:began", "b:began", "a:began"}));
}

TEST_F(EngineTest, ClaimerHearsMovesAndEndAndASwallowerHidesTheTouchFromOthers) {
    SetLayer* layer = runSceneWithSetLayer();
    std::vector<std::string> log;
    OneHandler watcher("watcher", log, true), swallower("swallower", log, true);
    auto& dispatcher = eng::Director::instance().touchDispatcher();
    dispatcher.addOneTouchHandler(&watcher, 0, false);
    // The final 1 asks for a single step, hence exactly one move between begin and end.
    harness().drag({{10, 10}, {20, 20}}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:began", "watcher:moved", "watcher:ended"}));
    EXPECT_EQ(layer->beganSizes.size(), 1u) << "not swallowed: the layer sees it too";

    log.clear();
    // At -10 the swallower is asked before the watcher at 0. Its claim ends the search, so the
    // watcher hears nothing even though it would have claimed too.
    dispatcher.addOneTouchHandler(&swallower, -10, true);
    harness().tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"swallower:began", "swallower:ended"}));
    EXPECT_EQ(layer->beganSizes.size(), 1u) << "swallowed: the layer saw nothing new";
}

TEST_F(EngineTest, LayersReceiveTheTouchesLeftOverAsOneSet) {
    SetLayer* layer = runSceneWithSetLayer();
    // No handler is registered here to claim a touch, so the three reach the layer together.
    harness().touchesDown({{0, {10, 10}}, {1, {50, 50}}, {2, {90, 90}}});
    harness().touchesUp({{0, {10, 10}}, {1, {50, 50}}, {2, {90, 90}}});
    // The braces make a vector with the single element 3, not three zeros: one call that carried
    // three touches.
    EXPECT_EQ(layer->beganSizes, std::vector<size_t>{3});
    EXPECT_EQ(layer->endedSizes, std::vector<size_t>{3});
}

TEST_F(EngineTest, HandlerRemovedDuringDispatchHearsNothingMore) {
    std::vector<std::string> log;
    auto& dispatcher = eng::Director::instance().touchDispatcher();
    OneHandler late("late", log, true);
    // Takes another handler out of the dispatcher from inside its own callback, while the list is
    // being walked. It returns false, so without the removal the touch would go on to the victim.
    struct Remover : eng::OneTouchHandler {
        eng::TouchDispatcher* dispatcher;
        OneHandler* victim;
        bool onTouchBegan(eng::Touch*) override {
            dispatcher->removeHandler(victim);
            return false;
        }
    } remover;
    remover.dispatcher = &dispatcher;
    remover.victim = &late;
    dispatcher.addOneTouchHandler(&late, 5, false);
    // Priority 0 puts the remover ahead of `late` at 5, so the removal happens before `late` has
    // had its turn.
    dispatcher.addOneTouchHandler(&remover, 0, false);
    harness().tap({1, 1});
    EXPECT_TRUE(log.empty());
}

// ---- Standard menus

namespace {

// The pointers are borrowed: the scene's tree holds the nodes. `holder` sits between scene and
// menu so that tests can hide or scale an ancestor without touching the menu itself.
struct MenuFixture {
    eng::Menu* menu = nullptr;
    eng::MenuItem* item = nullptr;
    eng::Node* holder = nullptr;
    int fired = 0;
};

MenuFixture buildMenuScene() {
    MenuFixture f;
    eng::Scene* scene = eng::Scene::create();
    f.holder = eng::Node::create();
    scene->addChild(f.holder);
    f.item = eng::MenuItem::create([&fired = f.fired](eng::MenuItem*) { ++fired; });
    f.item->setContentSize({100, 100});
    f.item->setPosition(200, 200);
    f.menu = eng::Menu::create({f.item});
    // With the menu at the origin, item and scene coordinates agree: the item, 100 x 100 and
    // centred on (200, 200), covers 150 to 250 on both axes.
    f.menu->setPosition(0, 0);
    f.holder->addChild(f.menu);
    eng::Director::instance().runWithScene(scene);
    return f;
}

} // namespace

TEST_F(EngineTest, MenuFiresOnReleaseOverTheSameItemOnly) {
    MenuFixture f = buildMenuScene();
    int fired = 0;
    f.item->setCallback([&](eng::MenuItem*) { ++fired; });

    harness().touchDown(0, {200, 200});
    EXPECT_EQ(fired, 0) << "nothing on touch-down";
    EXPECT_TRUE(f.item->isSelected());
    // The finger has shifted by 10 but is still within 150 to 250, so the release counts as being
    // over the same item.
    harness().touchUp(0, {210, 190});
    EXPECT_EQ(fired, 1);

    harness().touchDown(0, {200, 200});
    // Leaving the item clears its selection at once, before the finger comes up.
    harness().touchMove(0, {400, 400});
    EXPECT_FALSE(f.item->isSelected());
    harness().touchUp(0, {400, 400});
    EXPECT_EQ(fired, 1) << "released outside the item";

    harness().tap({400, 400});
    EXPECT_EQ(fired, 1) << "a touch that misses every item is declined";
}

TEST_F(EngineTest, MenuDeclinesWhileHiddenByAnAncestorDisabledOrWithADisabledItem) {
    MenuFixture f = buildMenuScene();
    int fired = 0;
    f.item->setCallback([&](eng::MenuItem*) { ++fired; });
    SetLayer* below = new SetLayer();
    below->init();
    below->autorelease();
    below->setTouchEnabled(true);
    // The layer goes under the scene, beside `holder`, so hiding `holder` does not hide the layer
    // that has to receive the declined touches.
    f.holder->getParent()->addChild(below);
    harness().frame();

    // Each case blocks the menu in one way and then undoes it, so the blocks never overlap and a
    // failure points at a single cause.
    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    } cases[] = {
        {"invisible ancestor", [&] { f.holder->setVisible(false); }, [&] { f.holder->setVisible(true); }},
        {"disabled menu", [&] { f.menu->setEnabled(false); }, [&] { f.menu->setEnabled(true); }},
        {"disabled item", [&] { f.item->setEnabled(false); }, [&] { f.item->setEnabled(true); }},
        {"invisible menu", [&] { f.menu->setVisible(false); }, [&] { f.menu->setVisible(true); }},
    };
    for (auto& c : cases) {
        c.apply();
        // Read again for each case because the layer's list keeps growing; one more entry means
        // that this tap reached it.
        size_t seenBelow = below->beganSizes.size();
        harness().tap({200, 200});
        EXPECT_EQ(fired, 0) << c.what;
        EXPECT_EQ(below->beganSizes.size(), seenBelow + 1) << c.what << ": the touch goes on to the layer";
        c.undo();
    }
    size_t seenBelow = below->beganSizes.size();
    // With every block undone, the same tap must fire. This also shows that the declines above
    // came from the blocks and not from a tap that missed.
    harness().tap({200, 200});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(below->beganSizes.size(), seenBelow) << "a menu that takes a touch swallows it";
}

TEST_F(EngineTest, MenuUnderAnAncestorScaledToZeroTakesNoTouch) {
    MenuFixture f = buildMenuScene();
    int fired = 0;
    f.item->setCallback([&](eng::MenuItem*) { ++fired; });
    // The item covers the menu's origin, where a collapsed transform would send every touch.
    f.item->setPosition(0, 0);
    // The item still covers 150 to 250 in the scene, now through the menu's position instead of
    // its own.
    f.menu->setPosition(200, 200);
    f.holder->setScale(0);
    // One tap far from the item and one right on it: neither may fire while the scale is zero.
    harness().tap({600, 50});
    harness().tap({200, 200});
    EXPECT_EQ(fired, 0);
    f.holder->setScale(1);
    // Back at scale 1 the same spot fires, which proves the layout was right and the zero scale
    // was what stopped it.
    harness().tap({200, 200});
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, MenuItemHitAreaFollowsTheItemsScale) {
    MenuFixture f = buildMenuScene();
    int fired = 0;
    f.item->setCallback([&](eng::MenuItem*) { ++fired; });
    f.item->setScale(2.0f);
    // Unscaled, the item ends at 250. Scaled by 2 about its centre it is 200 wide and spans 100 to
    // 300, so 290 falls inside.
    harness().tap({290, 290}); // inside only when scaled
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, ItemRemovedWhileHeldDownIsSafeAndDoesNotFire) {
    MenuFixture f = buildMenuScene();
    int fired = 0;
    f.item->setCallback([&](eng::MenuItem*) { ++fired; });
    harness().touchDown(0, {200, 200});
    f.item->removeFromParent();
    harness().frame(); // the pool drains: only the menu's hold keeps the item now
    // Both points lie where the item was, so the missing call is due to its removal and not to a
    // finger that strayed.
    harness().touchMove(0, {205, 205});
    harness().touchUp(0, {205, 205});
    EXPECT_EQ(fired, 0);
    // A fresh tap on the old spot shows that the menu no longer offers the removed item.
    harness().tap({200, 200});
    EXPECT_EQ(fired, 0);
}

TEST_F(EngineTest, AHostFloodingTheQueueFromAnotherThreadKeepsEveryBeginAndEndAndTheLatestPosition) {
    // Begins and ends are kept in order with their finger's number, because none may be lost.
    // Moves are merely counted, as they may be merged or dropped, and `last` shows which position
    // came through in the end.
    struct Recorder : eng::OneTouchHandler {
        std::vector<std::string> events;
        int moves = 0;
        eng::Vec2 last;
        bool onTouchBegan(eng::Touch* touch) override {
            events.push_back("began " + std::to_string(touch->getId()));
            return true;
        }
        void onTouchMoved(eng::Touch* touch) override {
            ++moves;
            last = touch->getLocationInView();
        }
        void onTouchEnded(eng::Touch* touch) override {
            events.push_back("ended " + std::to_string(touch->getId()));
            last = touch->getLocationInView();
        }
    } recorder;
    eng::Director& director = eng::Director::instance();
    director.touchDispatcher().addOneTouchHandler(&recorder, 0, false);
    constexpr int kMoves = 200000;
    // The host thread only queues the calls that raise this counter; they run in the frame after
    // the join, so a plain int is enough.
    int callsRun = 0;
    std::thread host([&] {
        director.queueTouches(eng::TouchPhase::Began, {{1, 0, 0}});
        for (int i = 1; i <= kMoves; ++i) {
            director.queueTouches(eng::TouchPhase::Moved, {{1, float(i % 700), 5}});
            if (i % 20000 == 0) { // a second finger taps in the middle of the flood
                director.queueTouches(eng::TouchPhase::Began, {{2, 50, 50}});
                director.queueTouches(eng::TouchPhase::Ended, {{2, 50, 50}});
            }
            if (i % 10 == 0) {
                director.queueBackKey();
                director.runOnGameThread([&] { ++callsRun; });
            }
        }
        // The loop's last move is at 200000 % 700 = 500, so reading 321 afterwards can only mean
        // that this final move was delivered.
        director.queueTouches(eng::TouchPhase::Moved, {{1, 321, 5}});
    });
    // Joining before the frame puts the whole flood between two frames, which makes the counts
    // below the same on each run.
    host.join();
    harness().frame();

    std::vector<std::string> expected{"began 1"};
    // 200000 / 20000 gives ten taps of the second finger, so 1 + 20 = 21 events are expected.
    for (int tap = 0; tap < kMoves / 20000; ++tap) {
        expected.push_back("began 2");
        expected.push_back("ended 2");
    }
    EXPECT_EQ(recorder.events, expected) << "no begin or end is lost";
    EXPECT_EQ(recorder.last.x, 321) << "the latest position arrives";
    // The allowance beyond the queue's limit is 2 * 200000 / 20000 = 20, one for each begin or end
    // of the second finger.
    EXPECT_LE(recorder.moves, int(eng::Director::kMaxQueuedInputs) + 2 * kMoves / 20000);
    // The host queued 200000 / 10 = 20000 calls. Exact equality means the queue filled to its
    // limit and the surplus was not run.
    EXPECT_EQ(callsRun, int(eng::Director::kMaxQueuedCalls));
    EXPECT_TRUE(harness().loggedKey("input.faster-than-frames"));

    // Finger 1 has been down since before the flood; its end must still find the handler that
    // claimed it.
    director.queueTouches(eng::TouchPhase::Ended, {{1, 400, 5}});
    harness().frame();
    EXPECT_EQ(recorder.events.back(), "ended 1");
    EXPECT_EQ(recorder.last.x, 400);
    director.touchDispatcher().removeHandler(&recorder);
}

// Floods of begins, ends and cancels between two frames: the game gets a bounded number of events,
// never an end without its begin, and every finger it saw go down comes up.
TEST_F(EngineTest, AFloodOfBeginsAndEndsIsBoundedAndEveryFingerSeenDownComesUp) {
    // Follows which fingers the game believes are down. `events` counts callbacks, so an event
    // with two fingers adds two. `mostDown` is the largest number held at one moment, and
    // `endsWithoutBegin` counts lifts of fingers that were not down.
    struct Pairing : eng::OneTouchHandler {
        std::set<int> down;
        size_t events = 0, endsWithoutBegin = 0, mostDown = 0;
        bool onTouchBegan(eng::Touch* touch) override {
            ++events;
            // A second begin for a finger already down leaves the set as it was, so a repeat
            // counts as an event but not as another finger.
            down.insert(touch->getId());
            mostDown = std::max(mostDown, down.size());
            return true;
        }
        void onTouchMoved(eng::Touch*) override { ++events; }
        // Ends and cancels share this path because either brings the finger up. `erase` returns 0
        // when the finger was not in the set.
        void lifted(eng::Touch* touch) {
            ++events;
            if (down.erase(touch->getId()) == 0) ++endsWithoutBegin;
        }
        void onTouchEnded(eng::Touch* touch) override { lifted(touch); }
        void onTouchCancelled(eng::Touch* touch) override { lifted(touch); }
    };
    using Phase = eng::TouchPhase;
    constexpr int kFlood = 300000;
    const struct {
        const char* what;
        // Scales the limit on callbacks below, since each queued event is delivered once per
        // finger in it.
        size_t fingersAtOnce; // in one event
        // A plain function pointer accepts these lambdas because they capture nothing; they can
        // still read `kFlood`, and `Phase` is only a type name.
        void (*flood)(eng::Director&);
    } cases[] = {
        {"taps of new fingers", 1,
         [](eng::Director& d) {
             // Each tap uses a new number, so 300000 different fingers come and go.
             for (int i = 0; i < kFlood; ++i) {
                 d.queueTouches(Phase::Began, {{i, 10, 10}});
                 d.queueTouches(Phase::Ended, {{i, 10, 10}});
             }
         }},
        {"taps of one finger", 1,
         [](eng::Director& d) {
             // The same finger returns each time, so begins and ends of one number must stay
             // paired even when some are dropped.
             for (int i = 0; i < kFlood; ++i) {
                 d.queueTouches(Phase::Began, {{3, 10, 10}});
                 d.queueTouches(Phase::Ended, {{3, 10, 10}});
             }
         }},
        {"fingers that never come up", 1,
         [](eng::Director& d) {
             // With no ends at all, the limit on fingers held down is what has to stop the begins.
             for (int i = 0; i < kFlood; ++i)
                 d.queueTouches(Phase::Began, {{i, float(i % 500), 10}});
         }},
        {"a finger down again and again, moving in between", 2,
         [](eng::Director& d) {
             // Finger 5 begins repeatedly with no end between, and finger 6 moves without ever
             // having begun. The moves also keep the begins from being neighbours in the queue.
             for (int i = 0; i < kFlood; ++i) {
                 d.queueTouches(Phase::Began, {{5, 10, 10}});
                 d.queueTouches(Phase::Moved, {{5, float(i % 500), 10}, {6, 1, 1}});
             }
         }},
        {"two fingers begun and cancelled together", 2,
         [](eng::Director& d) {
             // Round i uses fingers 2i and 2i + 1, so the numbers run up to 599999 and never
             // repeat.
             for (int i = 0; i < kFlood; ++i) {
                 d.queueTouches(Phase::Began, {{2 * i, 10, 10}, {2 * i + 1, 20, 20}});
                 d.queueTouches(Phase::Moved, {{2 * i, 15, 10}, {2 * i + 1, 25, 20}});
                 d.queueTouches(Phase::Cancelled, {{2 * i, 15, 10}, {2 * i + 1, 25, 20}});
             }
         }},
    };
    eng::Director& director = eng::Director::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t linesBefore = harness().logLines().size();
        Pairing pairing;
        director.touchDispatcher().addOneTouchHandler(&pairing, 0, false);
        std::thread host([&] { c.flood(director); });
        host.join();
        harness().frame();
        // Room for the queued touch events, one more for each finger that may be down, and one to
        // spare, times the fingers in an event.
        EXPECT_LE(pairing.events, c.fingersAtOnce * (eng::Director::kMaxQueuedTouchEvents +
                                                     eng::Director::kMaxFingersDown + 1));
        // The lower limit matters as much as the upper: a queue that dropped the entire flood
        // would pass the other checks.
        EXPECT_GT(pairing.events, eng::Director::kMaxQueuedInputs) << "what fits is delivered";
        EXPECT_LE(pairing.mostDown, eng::Director::kMaxFingersDown);
        EXPECT_EQ(pairing.endsWithoutBegin, 0u);
        // An ASSERT, because the next check indexes the first line this case added and would read
        // past the end if there were none.
        ASSERT_GT(harness().logLines().size(), linesBefore);
        EXPECT_NE(harness().logLines()[linesBefore].message.find("host input came faster than frames"),
                  std::string::npos);

        // The host lifts every finger it put down: none of those the game saw stays down.
        for (int i = 0; i < 2 * kFlood; ++i)
            director.queueTouches(Phase::Ended, {{i, 10, 10}});
        // The loop above ends 600000 numbers, enough for the pairs as well. Most were never seen
        // by the game, so this is a further flood, in which the ends that matter must survive.
        harness().frame();
        EXPECT_EQ(pairing.down, std::set<int>()) << "a finger the game saw go down never came up";
        // Ends for fingers the game never saw go down must have been held back from it.
        EXPECT_EQ(pairing.endsWithoutBegin, 0u);
        // `pairing` is destroyed at the end of this pass, so the dispatcher has to let go of it
        // first; the next case then starts with a fresh one.
        director.touchDispatcher().removeHandler(&pairing);
    }
}
