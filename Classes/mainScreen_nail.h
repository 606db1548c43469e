// mainScreen_nail: the title screen, the game's home. The animated kitten, the title picture in the
// current language, the play button (to the level screen), the language button (the language
// popup) and a fold-out settings panel with the sound switch and the share button. Each visit
// builds a new instance, which also puts the per-visit parts of the game state back. At rest, it
// is built again for a new window size as the child left it (Relayout.h).
#pragma once

#include "Relayout.h"

#include "engine/Audio.h"
#include "engine/Layer.h"

#include <array>
#include <memory>
#include <string>

namespace eng {
class MenuItem;
class MenuItemImage;
class Menu;
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
class Scene;
} // namespace eng

class mainScreen_nail : public eng::Layer, public LaysOutAgain {
public:
    static eng::Scene* scene();
    static mainScreen_nail* create(Entrance entrance = Entrance::Fresh) {
        return eng::createAutoreleased<mainScreen_nail>(entrance);
    }
    bool init() override { return init(Entrance::Fresh); }
    // At rest: no new visit (no music, jingle, host calls or state put back), and everything
    // already where the entry animations take it.
    bool init(Entrance entrance);

    bool isAtRest() const override;
    eng::Scene* sceneAtRest() const override;

    // Kitten expressions: a first animation played once, then a second one looping.
    struct Expression {
        const char* first;
        const char* thenLooping;
    };
    static const std::array<Expression, 8> kExpressions;
    // Starts a random expression on any kitten (the level screen's kitten uses it too).
    static void playRandomExpression(eng::SkeletonAnimation* kitten);
    // The blinking kitten of the title and level screens, added to `screen` at an authored point.
    static eng::SkeletonAnimation* addIdleKitten(eng::Node* screen, eng::Vec2 authoredAt);
    // The title picture for a language id; English for anything unknown.
    static std::string titlePictureFor(int languageId);

    void character_RandomExpression();
    void title_action();
    void title_SoundInit();
    void title_SoundStop();
    void touchEnable();
    void goTolevelScreen();
    void multi_language_scene_replace();

    // Settings panel
    void create_SettingPanel();
    void ActionOnSettingPanel(eng::MenuItem* item);
    void EnabledPanel();
    void DisabledPanel();
    void ShowSettingPanel();
    void HideSettingPanel();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onBackKey() override;

    // Nodes, for the screen's own use and for tests; owned by the scene graph.
    eng::Sprite* titlePicture = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* languageButton = nullptr;
    eng::ParticleSystem* playBurst = nullptr;
    eng::SkeletonAnimation* kitten = nullptr;
    bool jingleLocked = false; // the jingle was replayed by a touch less than a second ago
    eng::Vec2 touchPoint;      // the last touch, window coordinates

    eng::MenuItemImage* settingItem = nullptr;
    eng::MenuItemImage* soundItem = nullptr;
    eng::MenuItemImage* shareItem = nullptr;
    eng::Menu* panelMenu = nullptr;
    bool isPanelOpen = false;
    eng::EffectId lastEffectId = 0; // the panel's last click, cut off by its next one
    // True from a share until its picture is written; shared with the write's follow-up, which
    // may come after this screen is gone.
    std::shared_ptr<bool> sharedPictureBeingWritten = std::make_shared<bool>(false);

    // Settings panel tags.
    static constexpr int kSettingTag = 1000;
    static constexpr int kSoundTag = 1002;
    static constexpr int kShareTag = 1003;
    // The file the share sheet is given, in the writable directory.
    static constexpr const char* kSharedPictureFile = "Image_Save.png";

public:
    mainScreen_nail() = default;

private:
    void pressPlay();
    void pressLanguage();
    void pressTitle();
    void openPanel();
    void closePanel();
    void toggleSound();
    void sharePicture();
    void playPanelClick();
    void showSoundState();
};
