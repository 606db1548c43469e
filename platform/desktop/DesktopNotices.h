// What the desktop host itself shows over the game: the quit confirmation while the back key is
// held on the title, the volume while it changes, and a short note (where a shared picture went, or
// that it could not be saved).
// They are engine nodes in the director's overlay, so whichever renderer draws the game draws
// them too, letterboxed with it, and they never appear in the game's own pictures. Text is set in
// a system font through SDL_ttf, in the language the game tells the host it uses; without the
// font the notices still show, without words.
#pragma once

#include "DesktopWords.h"
#include "Language.h"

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

    // The game's language number (as the game tells the host); English until told.
    void setLanguage(int languageId);
    // The quit confirmation, filled to `fraction` (0 to 1); hidden when `fraction` is negative.
    void showQuitProgress(double fraction);
    // The volume bar at `percent` for a moment.
    void showVolume(int percent);
    // Where a shared picture was copied, for a few seconds.
    void showPictureSaved(const std::string& shownPath);
    // That a shared picture could not be copied into `shownFolder`, for a few seconds.
    void showPictureNotSaved(const std::string& shownFolder);
    // One line of text for a few seconds.
    void showNote(const std::string& text);
    void showNote(const Words& words);
    // Counts down what is shown for a moment.
    void update(double seconds);

    // What is shown now and the words last set on each notice, as a player would read them.
    bool isQuitShown() const;
    bool isVolumeShown() const;
    bool isNoteShown() const;
    const Words& quitWords() const { return quitWords_; }
    const Words& volumeWords() const { return volumeWords_; }
    const Words& noteWords() const { return noteWords_; }
    // The letters of `words` that the fonts of `languageId` cannot draw (empty when all can), or
    // all of them when the font is missing.
    static std::string lettersWithoutGlyphs(const Words& words, int languageId);

    static constexpr double kVolumeSeconds = 1.5;
    static constexpr double kNoteSeconds = 5.0;

private:
    eng::Sprite* wordsSprite(const Words& words, int pointSize) const;
    // `widest`: the most surface pixels the words may take across (their panel's inner width).
    void setText(eng::Node* parent, eng::Sprite*& sprite, const Words& words, int pointSize, float y,
                 float widest);
    void setQuitWords();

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
    float quitTextY_ = 0;
    int languageId_ = kLanguageEnglish;
    int quitWordsLanguage_ = -1; // the language of the quit words set, -1 before any
    Words quitWords_, volumeWords_, noteWords_;
};

} // namespace desktop
