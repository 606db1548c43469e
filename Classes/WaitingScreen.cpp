/*
 * Shows a holding scene and asks once a frame whether a named resource group is ready; when it is,
 * the director is given the scene made by a builder the caller supplied. The group name and the
 * builder are stored before init runs and are all that ties this layer to the awaited screen, so a
 * copy for a new window size needs only that pair. Both the frame update and the back key can end
 * the wait, and the leaving_ flag they share lets only the first of them replace the scene.
 */
#include "WaitingScreen.h"

#include "Layout.h"
#include "SceneOf.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"

namespace {
// Both are in the first files a host fetches, with the code: the waiting screen can always be drawn.
constexpr const char* kBackground = "Splash_ipad_Potrait@Normal.png";
constexpr const char* kPaw = "waiting_paw.png";
constexpr double kHopSeconds = 0.3;
constexpr float kHopHeight = 40; // authored units
} // namespace

eng::Scene* WaitingScreen::scene(std::string group, std::function<eng::Scene*()> build) {
    eng::Scene* scene = eng::Scene::create();
    if (WaitingScreen* screen = create(std::move(group), std::move(build))) scene->addChild(screen);
    return scene;
}

WaitingScreen* WaitingScreen::create(std::string group, std::function<eng::Scene*()> build) {
    auto* screen = new WaitingScreen();
    screen->group_ = std::move(group);
    screen->build_ = std::move(build);
    // A failed init gives up the reference held since new, so the caller gets null and has nothing
    // to free.
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool WaitingScreen::init() {
    if (!eng::Layer::init()) return false;
    const Layout layout;
    eng::Sprite* background = eng::Sprite::create(kBackground);
    background->setPosition(layout.W * 0.5f, layout.H * 0.5f);
    background->setScale(layout.sx, layout.sy);
    background->setOpacity(160);
    addChild(background);

    // Footsteps: each paw hops after the one before it, then all rest, over and over.
    for (size_t i = 0; i < paws.size(); ++i) {
        eng::Sprite* paw = eng::Sprite::create(kPaw);
        paw->setPosition(layout.point(264 + 120 * float(i), 180));
        paw->setScale(layout.S * 0.6f);
        addChild(paw);
        paws[i] = paw;
        // Wait, hop and rest add up to 1.2 s for each paw, which keeps the loops in step. Paw 0
        // waits 0 s, hops for 0.3 s and rests for 0.9 s; paw 2 waits 0.6 s, hops for 0.3 s and
        // rests for 0.3 s.
        const double before = kHopSeconds * double(i), after = kHopSeconds * double(paws.size() - i);
        paw->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::DelayTime::create(before),
            eng::JumpBy::create(kHopSeconds, {0, 0}, kHopHeight * layout.sy, 1),
            eng::DelayTime::create(after),
        })));
    }

    setTouchEnabled(true);
    setBackKeyEnabled(true);
    scheduleUpdate();
    return true;
}

void WaitingScreen::update(float) {
    if (leaving_ || !eng::FileUtils::instance().isResourceGroupReady(group_)) return;
    leaving_ = true;
    eng::Director::instance().replaceScene(build_());
}

void WaitingScreen::onTouchesBegan(const eng::TouchSet&) {
    const Layout layout;
    for (eng::Sprite* paw : paws)
        paw->runAction(eng::JumpBy::create(0.25, {0, 0}, kHopHeight * 1.5f * layout.sy, 1));
}

void WaitingScreen::onBackKey() {
    if (leaving_ || group_ == resourceGroupOf<mainScreen_nail>()) return;
    leaving_ = true;
    eng::Director::instance().replaceScene(group_ == resourceGroupOf<levelScreen>() ? mainScreen_nail::scene()
                                                                                    : levelScreen::scene());
}
