/*
 * Draws a texture as two triangles in world space. The init methods meet in initWithTexture(),
 * which centres the anchor and calls setTexture() to give the node the picture's size. A sprite
 * without a texture is valid and draws nothing.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace eng {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& pictureFile) {
    auto* sprite = new Sprite();
    sprite->initWithFile(pictureFile); // a missing picture still makes an (empty) sprite
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    sprite->initWithTexture(texture);
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    return initWithTexture(nullptr);
}

bool Sprite::initWithFile(const std::string& pictureFile) {
    return initWithTexture(TextureCache::instance().addImage(pictureFile));
}

bool Sprite::initWithTexture(Texture2D* texture) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& pictureFile) {
    setTexture(TextureCache::instance().addImage(pictureFile));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Replaces any content size set earlier, so a custom size has to be set after the texture.
    setContentSize(texture ? texture->getContentSize() : Size());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    Size size = getContentSize();
    // Flipping swaps texture coordinates and leaves the corners where they are: flippedX_ gives u0
    // = 1 and u1 = 0, which mirrors the picture within the same rectangle.
    float u0 = flippedX_ ? 1.f : 0.f, u1 = 1.f - u0;
    float vTop = flippedY_ ? 1.f : 0.f, vBottom = 1.f - vTop;
    Color3B c = getColor();
    uint8_t a = getOpacity();
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = nodeToWorld.apply({x, y});
        return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, a};
    };
    Vertex bl = vertex(0, 0, u0, vBottom), br = vertex(size.width, 0, u1, vBottom);
    Vertex tl = vertex(0, size.height, u0, vTop), tr = vertex(size.width, size.height, u1, vTop);
    // Two triangles sharing the edge from tl to br, both wound in the same direction.
    Vertex quad[6] = {bl, br, tl, tl, br, tr};
    renderer.drawTriangles(texture_.get(), quad, 6, blend_);
}

} // namespace eng
