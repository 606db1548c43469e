// Drawing only what changed, checked against drawing everything: the director's renderer hands
// every frame to two software renderers, one drawing only the damaged part of its kept surface
// and one drawing every frame whole, so a test can compare what the two show after any frame.
#pragma once

#include "PictureComparison.h"

#include "engine/SdlRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace testing_support {

class DamageCheckingRenderer : public eng::Renderer {
public:
    // Null when a software renderer of that size cannot be made.
    static std::unique_ptr<DamageCheckingRenderer> create(int width, int height) {
        auto changes = eng::SdlRenderer::createHeadless(width, height);
        auto whole = eng::SdlRenderer::createHeadless(width, height);
        if (!changes || !whole) return nullptr;
        return create(std::move(changes), std::move(whole));
    }
    // Drawing only changes with `changes` (a window's renderer, say) beside a whole software frame.
    static std::unique_ptr<DamageCheckingRenderer> create(std::unique_ptr<eng::SdlRenderer> changes,
                                                          int width, int height) {
        auto whole = eng::SdlRenderer::createHeadless(width, height);
        if (!changes || !whole) return nullptr;
        return create(std::move(changes), std::move(whole));
    }

    void beginFrame(eng::Color4F clearColour) override {
        changes_->beginFrame(clearColour);
        whole_->beginFrame(clearColour);
    }
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       eng::BlendMode blend) override {
        changes_->drawTriangles(texture, vertices, vertexCount, blend);
        whole_->drawTriangles(texture, vertices, vertexCount, blend);
    }
    void endFrame() override {
        changes_->endFrame();
        whole_->endFrame();
        if (!checksEveryFrame_) return;
        ++frames_;
        framesPresented_ += changes_->presentedLastFrame();
        const int difference = largestDifference();
        if (difference > worstDifference_) {
            worstDifference_ = difference, worstFrame_ = frames_;
            if (const char* dump = std::getenv("DUMP_DIR"))
                savePair(dump,
                         "frame-" + std::to_string(frames_) + "-at-" + std::to_string(int(differingBox_.x0)) +
                             "," + std::to_string(int(differingBox_.y0)) + "-" +
                             std::to_string(int(differingBox_.x1)) + "," +
                             std::to_string(int(differingBox_.y1)) + "-n" + std::to_string(differingPixels_),
                         changes_->readPixels(), "changes", whole_->readPixels(), "whole");
        }
    }
    eng::Size outputSize() const override { return whole_->outputSize(); }
    void prepareTexture(eng::Texture2D* texture) override {
        changes_->prepareTexture(texture);
        whole_->prepareTexture(texture);
    }
    eng::RgbaImage renderNodeOffscreen(eng::Node* node, int width, int height, eng::Color4F clearColour,
                                       std::string* error) override {
        return changes_->renderNodeOffscreen(node, width, height, clearColour, error);
    }
    bool presentedLastFrame() const override { return changes_->presentedLastFrame(); }

    // Compares the two after every frame, keeping the worst.
    void setChecksEveryFrame(bool check) { checksEveryFrame_ = check; }
    int frames() const { return frames_; }
    int framesPresented() const { return framesPresented_; }
    int worstDifference() const { return worstDifference_; }
    int worstFrame() const { return worstFrame_; }

    eng::SdlRenderer& changesOnly() { return *changes_; }
    eng::SdlRenderer& whole() { return *whole_; }
    // The largest difference of any colour channel between what the two show now.
    int largestDifference() {
        const eng::RgbaImage a = changes_->readPixels(), b = whole_->readPixels();
        if (a.pixels.size() != b.pixels.size() || a.empty()) return 256;
        int largest = 0;
        differingPixels_ = 0;
        differingBox_ = {1e9f, 1e9f, -1, -1};
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const int difference = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
            if (difference == 0) continue;
            largest = std::max(largest, difference);
            const float x = float((i / 4) % size_t(a.width)), y = float((i / 4) / size_t(a.width));
            differingBox_ = {std::min(differingBox_.x0, x), std::min(differingBox_.y0, y),
                             std::max(differingBox_.x1, x), std::max(differingBox_.y1, y)};
            ++differingPixels_;
        }
        return largest;
    }

private:
    static std::unique_ptr<DamageCheckingRenderer> create(std::unique_ptr<eng::SdlRenderer> changes,
                                                          std::unique_ptr<eng::SdlRenderer> whole) {
        changes->setDrawsOnlyChanges(true);
        return std::unique_ptr<DamageCheckingRenderer>(
            new DamageCheckingRenderer(std::move(changes), std::move(whole)));
    }
    DamageCheckingRenderer(std::unique_ptr<eng::SdlRenderer> changes, std::unique_ptr<eng::SdlRenderer> whole)
        : changes_(std::move(changes)), whole_(std::move(whole)) {}
    std::unique_ptr<eng::SdlRenderer> changes_, whole_;
    bool checksEveryFrame_ = false;
    eng::PixelRect differingBox_; // where the two differ, from the top left
    size_t differingPixels_ = 0;  // channels, not pixels
    int frames_ = 0, framesPresented_ = 0, worstDifference_ = 0, worstFrame_ = 0;
};

} // namespace testing_support
