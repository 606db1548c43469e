// Drawing only what changed, checked against drawing everything: the director's renderer hands
// every frame to two software renderers, one drawing only the damaged part of its kept surface
// and one drawing every frame whole, so a test can compare what the two show after any frame.
#pragma once

#include "engine/SdlRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace testing_support {

class DamageCheckingRenderer : public eng::Renderer {
public:
    // Null when a software renderer of that size cannot be made.
    static std::unique_ptr<DamageCheckingRenderer> create(int width, int height) {
        auto changes = eng::SdlRenderer::createHeadless(width, height);
        auto whole = eng::SdlRenderer::createHeadless(width, height);
        if (!changes || !whole) return nullptr;
        changes->setDrawsOnlyChanges(true);
        return std::unique_ptr<DamageCheckingRenderer>(
            new DamageCheckingRenderer(std::move(changes), std::move(whole)));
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

    eng::SdlRenderer& changesOnly() { return *changes_; }
    eng::SdlRenderer& whole() { return *whole_; }
    // The largest difference of any colour channel between what the two show now.
    int largestDifference() {
        const eng::RgbaImage a = changes_->readPixels(), b = whole_->readPixels();
        if (a.pixels.size() != b.pixels.size() || a.empty()) return 256;
        int largest = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        return largest;
    }

private:
    DamageCheckingRenderer(std::unique_ptr<eng::SdlRenderer> changes, std::unique_ptr<eng::SdlRenderer> whole)
        : changes_(std::move(changes)), whole_(std::move(whole)) {}
    std::unique_ptr<eng::SdlRenderer> changes_, whole_;
};

} // namespace testing_support
