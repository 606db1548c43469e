// What the desktop host itself shows over the game: the quit confirmation while the back key is
// held on the title, the volume while it changes, and a short note (where a shared picture went).
// They are engine nodes in the director's overlay, so whichever renderer draws the game draws
// them too, letterboxed with it, and they never appear in the game's own pictures. Text is set in
// a system font through SDL_ttf; without the font the notices still show, without words.
#pragma once

#include <string>

namespace eng {
class LayerColor;
class Node;
class Sprite;
} // namespace eng

namespace desktop {

class DesktopNotices {
public:
    // Installs the overlay for a game surface of `width` × `height` pixels.
    DesktopNotices(int width, int height);
    ~DesktopNotices();
    DesktopNotices(const DesktopNotices&) = delete;
    DesktopNotices& operator=(const DesktopNotices&) = delete;

    // The quit confirmation, filled to `fraction` (0 to 1); hidden when `fraction` is negative.
    void showQuitProgress(double fraction);
    // The volume bar at `percent` for a moment.
    void showVolume(int percent);
    // One line of text for a few seconds.
    void showNote(const std::string& text);
    // Counts down what is shown for a moment.
    void update(double seconds);

    static constexpr double kVolumeSeconds = 1.5;
    static constexpr double kNoteSeconds = 5.0;

private:
    eng::Sprite* textSprite(const std::string& text, int pointSize);
    void setText(eng::Node* parent, eng::Sprite*& sprite, const std::string& text, int pointSize, float y);

    int width_, height_;
    eng::Node* root_ = nullptr;
    eng::Node* quit_ = nullptr;
    eng::LayerColor* quitFill_ = nullptr;
    eng::Sprite* quitText_ = nullptr;
    eng::Node* volume_ = nullptr;
    eng::LayerColor* volumeFill_ = nullptr;
    eng::Sprite* volumeText_ = nullptr;
    eng::Node* note_ = nullptr;
    eng::Sprite* noteText_ = nullptr;
    double volumeLeft_ = 0, noteLeft_ = 0;
    float barWidth_ = 0;
};

} // namespace desktop
