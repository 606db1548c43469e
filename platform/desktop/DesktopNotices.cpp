#include "DesktopNotices.h"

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

constexpr const char* kFontFile = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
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
    decltype(&TTF_OpenFont) openFont = nullptr;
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
            reinterpret_cast<decltype(&TTF_OpenFont)>(SDL_LoadFunction(object, "TTF_OpenFont"));
        library.renderBlended = reinterpret_cast<decltype(&TTF_RenderUTF8_Blended)>(
            SDL_LoadFunction(object, "TTF_RenderUTF8_Blended"));
        if (!library.init || !library.openFont || !library.renderBlended || library.init() != 0) {
            eng::logf(eng::LogLevel::Warning, "desktop", "notices without words: %s", SDL_GetError());
            SDL_UnloadObject(object);
            return nullptr;
        }
        return &library; // kept for the process, like the fonts opened through it
    }
};

// Each size of the font is opened once for the process, on first use, and stays open: the list
// is never destroyed, so the fonts are still held, not lost, when the process ends.
TTF_Font* font(int pointSize) {
    static auto& fonts = *new std::vector<std::pair<int, TTF_Font*>>;
    static bool failed = false;
    for (auto& [size, opened] : fonts)
        if (size == pointSize) return opened;
    const TextLibrary* text = failed ? nullptr : TextLibrary::get();
    if (!text) {
        failed = true;
        return nullptr;
    }
    TTF_Font* opened = text->openFont(kFontFile, pointSize);
    if (!opened) {
        failed = true;
        // SDL_ttf reports through SDL's own error.
        eng::logf(eng::LogLevel::Warning, "desktop", "notices without words: %s", SDL_GetError());
        return nullptr;
    }
    fonts.emplace_back(pointSize, opened);
    return opened;
}

} // namespace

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
    setText(quit_, quitText_, "Keep holding to quit", int(30 * unit), panelY + panelH - 50 * unit);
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

eng::Sprite* DesktopNotices::textSprite(const std::string& text, int pointSize) {
    TTF_Font* f = font(std::max(pointSize, 8));
    if (!f) return nullptr;
    SDL_Surface* rendered = TextLibrary::get()->renderBlended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4, pixels.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return texture ? eng::Sprite::createWithTexture(texture) : nullptr;
}

void DesktopNotices::setText(eng::Node* parent, eng::Sprite*& sprite, const std::string& text, int pointSize,
                             float y) {
    if (sprite) {
        sprite->removeFromParent();
        sprite = nullptr;
    }
    sprite = textSprite(text, pointSize);
    if (!sprite) return;
    // Long lines (a folder path) shrink to fit the surface.
    const float widest = float(width_) * 0.94f, wide = sprite->getContentSize().width;
    if (wide > widest) sprite->setScale(widest / wide);
    sprite->setPosition(float(width_) / 2, y);
    parent->addChild(sprite);
}

void DesktopNotices::showQuitProgress(double fraction) {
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
    setText(volume_, volumeText_, "Volume " + std::to_string(percent) + " %", int(24 * unit),
            volumeFill_->getPositionY() + 44 * unit);
    volume_->setVisible(true);
    volumeLeft_ = kVolumeSeconds;
}

void DesktopNotices::showNote(const std::string& text) {
    const float unit = std::min(float(width_) / 576.0f, float(height_) / 768.0f);
    setText(note_, noteText_, text, int(20 * unit), 50 * unit);
    note_->setVisible(true);
    noteLeft_ = kNoteSeconds;
}

void DesktopNotices::update(double seconds) {
    if (volumeLeft_ > 0 && (volumeLeft_ -= seconds) <= 0) volume_->setVisible(false);
    if (noteLeft_ > 0 && (noteLeft_ -= seconds) <= 0) note_->setVisible(false);
}

} // namespace desktop
