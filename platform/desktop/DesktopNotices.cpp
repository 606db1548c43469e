#include "DesktopNotices.h"
#include "DesktopWords.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_ttf.h> // its types and signatures only: the library is loaded when first needed

#include <algorithm>
#include <vector>

namespace desktop {

namespace {

constexpr eng::Color3B kPanel{74, 52, 96};
constexpr eng::Color3B kFill{255, 182, 214};
constexpr eng::Color3B kTrack{120, 98, 140};

eng::LayerColor* box(eng::Node* parent, eng::Color3B colour, uint8_t opacity, float x, float y, float w,
                     float h) {
    eng::LayerColor* layer = eng::LayerColor::create(colour, opacity);
    layer->setContentSize({w, h});
    layer->setPosition(x, y);
    parent->addChild(layer);
    return layer;
}

// SDL_ttf and the font libraries it brings (freetype, harfbuzz, glib) are loaded only when a
// notice first needs words, not at every start: a run without a window never shows any, and
// loading them costs every start a few milliseconds before the first frame.
struct TextLibrary {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_OpenFontIndex) openFont = nullptr;
    decltype(&TTF_SetFontScriptName) setScript = nullptr;
    decltype(&TTF_SetFontDirection) setDirection = nullptr;
    decltype(&TTF_GlyphIsProvided32) hasGlyph = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderBlended = nullptr;

    static const TextLibrary* get() {
        static const TextLibrary* loaded = load();
        return loaded;
    }

private:
    static const TextLibrary* load() {
        static TextLibrary library;
        void* object = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
        if (!object) {
            eng::logf(eng::LogLevel::Warning, "desktop", "notices without words: %s", SDL_GetError());
            return nullptr;
        }
        library.init = reinterpret_cast<decltype(&TTF_Init)>(SDL_LoadFunction(object, "TTF_Init"));
        library.openFont =
            reinterpret_cast<decltype(&TTF_OpenFontIndex)>(SDL_LoadFunction(object, "TTF_OpenFontIndex"));
        library.setScript = reinterpret_cast<decltype(&TTF_SetFontScriptName)>(
            SDL_LoadFunction(object, "TTF_SetFontScriptName"));
        library.setDirection = reinterpret_cast<decltype(&TTF_SetFontDirection)>(
            SDL_LoadFunction(object, "TTF_SetFontDirection"));
        library.hasGlyph = reinterpret_cast<decltype(&TTF_GlyphIsProvided32)>(
            SDL_LoadFunction(object, "TTF_GlyphIsProvided32"));
        library.renderBlended = reinterpret_cast<decltype(&TTF_RenderUTF8_Blended)>(
            SDL_LoadFunction(object, "TTF_RenderUTF8_Blended"));
        if (!library.init || !library.openFont || !library.setScript || !library.setDirection ||
            !library.hasGlyph || !library.renderBlended || library.init() != 0) {
            eng::logf(eng::LogLevel::Warning, "desktop", "notices without words: %s", SDL_GetError());
            SDL_UnloadObject(object);
            return nullptr;
        }
        return &library; // kept for the process, like the fonts opened through it
    }
};

// Each font, shaping and size is opened once for the process, on first use, and stays open: the
// list is never destroyed, so the fonts are still held, not lost, when the process ends. Null
// (logged once for each font) when the font cannot be opened.
TTF_Font* font(const Writing& writing, int pointSize) {
    struct Opened {
        const Writing* writing;
        int pointSize;
        TTF_Font* font;
    };
    static auto& fonts = *new std::vector<Opened>;
    for (const Opened& opened : fonts)
        if (opened.writing == &writing && opened.pointSize == pointSize) return opened.font;
    const TextLibrary* text = TextLibrary::get();
    if (!text) return nullptr;
    TTF_Font* opened = text->openFont(writing.fontFile, pointSize, writing.faceIndex);
    if (opened) {
        // Arabic joins its letters and runs right to left, Devanagari stacks its marks: the
        // shaping needs to know which script it is shaping.
        text->setScript(opened, writing.script);
        text->setDirection(opened, writing.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    } else {
        static auto& reported = *new std::vector<const char*>;
        if (std::find(reported.begin(), reported.end(), writing.fontFile) == reported.end()) {
            reported.push_back(writing.fontFile);
            // SDL_ttf reports through SDL's own error.
            eng::logf(eng::LogLevel::Warning, "desktop", "cannot open the font %s: %s", writing.fontFile,
                      SDL_GetError());
        }
    }
    fonts.push_back({&writing, pointSize, opened});
    return opened;
}

// The code points of UTF-8 `text` (a damaged sequence counts as U+FFFD).
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + size_t(length) > text.size()) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3Fu);
        points.push_back(point);
        i += size_t(length);
    }
    return points;
}

// `text` drawn in white, as RGBA rows; empty when there is nothing to draw or no font.
struct Drawn {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Drawn draw(const std::string& text, const Writing& writing, int pointSize) {
    Drawn drawn;
    TTF_Font* f = text.empty() ? nullptr : font(writing, pointSize);
    if (!f) return drawn;
    SDL_Surface* rendered = TextLibrary::get()->renderBlended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return drawn;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return drawn;
    drawn.width = rgba->w;
    drawn.height = rgba->h;
    drawn.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4, drawn.rgba.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    SDL_FreeSurface(rgba);
    return drawn;
}

// The letters of `text` that `writing`'s font has no glyph for ("U+…" each), or all of `text`
// when the font cannot be opened.
std::string lettersWithoutGlyphsIn(const std::string& text, const Writing& writing) {
    if (text.empty()) return {};
    TTF_Font* f = font(writing, 24);
    if (!f) return text;
    std::string missing;
    for (uint32_t point : codePoints(text))
        if (!TextLibrary::get()->hasGlyph(f, point)) missing += "U+" + std::to_string(point) + " ";
    return missing;
}

// The value (a path, a number) runs left to right in Latin letters; but a pictures folder may be
// named in the language's own letters ("~/图片" on a Chinese desktop), and then the language's own
// font draws the whole value, as its faces carry Latin letters too. A right-to-left font would
// turn the path around, so Arabic keeps the Latin one.
const Writing& valueWriting(const std::string& value, int languageId) {
    const Writing& own = writingFor(languageId);
    if (own.rightToLeft || lettersWithoutGlyphsIn(value, latinWriting()).empty() ||
        !lettersWithoutGlyphsIn(value, own).empty())
        return latinWriting();
    return own;
}

} // namespace

std::string DesktopNotices::lettersWithoutGlyphs(const Words& words, int languageId) {
    return lettersWithoutGlyphsIn(words.before, writingFor(languageId)) +
           lettersWithoutGlyphsIn(words.value, valueWriting(words.value, languageId)) +
           lettersWithoutGlyphsIn(words.after, writingFor(languageId));
}

DesktopNotices::DesktopNotices(int width, int height) : width_(width), height_(height) {
    root_ = eng::Node::create();
    const float w = float(width), h = float(height), unit = std::min(w / 576.0f, h / 768.0f);

    // Quit: a veil over the game and a panel whose bar fills while the key is held.
    quit_ = eng::Node::create();
    box(quit_, {0, 0, 0}, 110, 0, 0, w, h);
    const float panelW = w * 0.8f, panelH = 150 * unit, panelX = (w - panelW) / 2, panelY = (h - panelH) / 2;
    box(quit_, kPanel, 235, panelX, panelY, panelW, panelH);
    barWidth_ = panelW - 40 * unit;
    box(quit_, kTrack, 255, panelX + 20 * unit, panelY + 24 * unit, barWidth_, 26 * unit);
    quitFill_ = box(quit_, kFill, 255, panelX + 20 * unit, panelY + 24 * unit, 0, 26 * unit);
    quitTextY_ = panelY + panelH - 50 * unit;
    quit_->setVisible(false);
    root_->addChild(quit_);

    // Volume: a small panel near the top.
    volume_ = eng::Node::create();
    const float volW = w * 0.6f, volH = 80 * unit, volX = (w - volW) / 2, volY = h - volH - 30 * unit;
    box(volume_, kPanel, 235, volX, volY, volW, volH);
    box(volume_, kTrack, 255, volX + 16 * unit, volY + 14 * unit, volW - 32 * unit, 18 * unit);
    volumeFill_ = box(volume_, kFill, 255, volX + 16 * unit, volY + 14 * unit, 0, 18 * unit);
    volume_->setVisible(false);
    root_->addChild(volume_);

    // Note: a strip at the bottom.
    note_ = eng::Node::create();
    box(note_, kPanel, 235, 0, 20 * unit, w, 60 * unit);
    note_->setVisible(false);
    root_->addChild(note_);

    eng::Director::instance().setOverlay(root_);
}

DesktopNotices::~DesktopNotices() {
    if (eng::Director::instance().overlay() == root_) eng::Director::instance().setOverlay(nullptr);
}

eng::Sprite* DesktopNotices::wordsSprite(const Words& words, int pointSize) const {
    pointSize = std::max(pointSize, 8);
    const Writing& writing = writingFor(languageId_);
    // The words in the language's own letters, the value (a path, a number) left to right; side by
    // side in the order they are read, which for Arabic is from the right.
    std::vector<Drawn> pieces;
    pieces.push_back(draw(words.before, writing, pointSize));
    pieces.push_back(draw(words.value, valueWriting(words.value, languageId_), pointSize));
    pieces.push_back(draw(words.after, writing, pointSize));
    if (writing.rightToLeft) std::reverse(pieces.begin(), pieces.end());
    int width = 0, height = 0;
    for (const Drawn& piece : pieces) {
        width += piece.width;
        height = std::max(height, piece.height);
    }
    if (width == 0 || height == 0) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    int x = 0;
    for (const Drawn& piece : pieces) {
        const int top = (height - piece.height) / 2;
        for (int y = 0; y < piece.height; ++y)
            std::copy_n(piece.rgba.begin() + ptrdiff_t(size_t(y) * size_t(piece.width) * 4),
                        size_t(piece.width) * 4,
                        pixels.begin() + ptrdiff_t((size_t(y + top) * size_t(width) + size_t(x)) * 4));
        x += piece.width;
    }
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(width, height, std::move(pixels));
    return texture ? eng::Sprite::createWithTexture(texture) : nullptr;
}

void DesktopNotices::setText(eng::Node* parent, eng::Sprite*& sprite, const Words& words, int pointSize,
                             float y, float widest) {
    if (sprite) {
        sprite->removeFromParent();
        sprite = nullptr;
    }
    sprite = wordsSprite(words, pointSize);
    if (!sprite) return;
    // Long lines (a folder path, a long language's words) shrink to fit inside their panel.
    const float wide = sprite->getContentSize().width;
    if (wide > widest) sprite->setScale(widest / wide);
    sprite->setPosition(float(width_) / 2, y);
    parent->addChild(sprite);
}

void DesktopNotices::setLanguage(int languageId) {
    languageId_ = languageId;
    if (quit_->isVisible()) setQuitWords();
}

void DesktopNotices::setQuitWords() {
    const float unit = std::min(float(width_) / 576.0f, float(height_) / 768.0f);
    quitWordsLanguage_ = languageId_;
    quitWords_ = wordsFor(DesktopMessage::KeepHoldingToQuit, languageId_);
    setText(quit_, quitText_, quitWords_, int(30 * unit), quitTextY_, barWidth_);
}

void DesktopNotices::showQuitProgress(double fraction) {
    // The words are set when first shown, so a run that never shows them never loads a font.
    if (fraction >= 0 && quitWordsLanguage_ != languageId_) setQuitWords();
    quit_->setVisible(fraction >= 0);
    if (fraction >= 0)
        quitFill_->setContentSize(
            {barWidth_ * float(std::min(fraction, 1.0)), quitFill_->getContentSize().height});
}

void DesktopNotices::showVolume(int percent) {
    const float track = volume_->getChildren().at(1)->getContentSize().width;
    volumeFill_->setContentSize(
        {track * float(std::clamp(percent, 0, 100)) / 100.0f, volumeFill_->getContentSize().height});
    const float unit = std::min(float(width_) / 576.0f, float(height_) / 768.0f);
    volumeWords_ = wordsFor(DesktopMessage::Volume, languageId_, std::to_string(percent));
    setText(volume_, volumeText_, volumeWords_, int(24 * unit), volumeFill_->getPositionY() + 44 * unit,
            track);
    volume_->setVisible(true);
    volumeLeft_ = kVolumeSeconds;
}

void DesktopNotices::showPictureSaved(const std::string& shownPath) {
    showNote(wordsFor(DesktopMessage::PictureSaved, languageId_, shownPath));
}

void DesktopNotices::showPictureNotSaved(const std::string& shownFolder) {
    showNote(wordsFor(DesktopMessage::PictureNotSaved, languageId_, shownFolder));
}

void DesktopNotices::showNote(const std::string& text) {
    showNote(Words{text, {}, {}});
}

void DesktopNotices::showNote(const Words& words) {
    const float unit = std::min(float(width_) / 576.0f, float(height_) / 768.0f);
    noteWords_ = words;
    setText(note_, noteText_, words, int(20 * unit), 50 * unit, float(width_) * 0.94f);
    note_->setVisible(true);
    noteLeft_ = kNoteSeconds;
}

bool DesktopNotices::isQuitShown() const {
    return quit_->isVisible();
}

bool DesktopNotices::isVolumeShown() const {
    return volume_->isVisible();
}

bool DesktopNotices::isNoteShown() const {
    return note_->isVisible();
}

void DesktopNotices::update(double seconds) {
    if (volumeLeft_ > 0 && (volumeLeft_ -= seconds) <= 0) volume_->setVisible(false);
    if (noteLeft_ > 0 && (noteLeft_ -= seconds) <= 0) note_->setVisible(false);
}

} // namespace desktop
