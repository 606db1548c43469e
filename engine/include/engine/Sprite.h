// Sprite: a node that shows a picture. Its content size is the picture's size, so picture sizes
// decide hit areas. A missing picture gives an empty sprite of size 0 (and one log line).
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <string>

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& pictureFile);
    static Sprite* createWithTexture(Texture2D* texture);
    bool init() override;
    bool initWithFile(const std::string& pictureFile);
    bool initWithTexture(Texture2D* texture);

    // Re-pictures the sprite; its content size follows the new picture.
    void setTexture(const std::string& pictureFile);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

public:
    Sprite() = default;

protected:
private:
    RefPtr<Texture2D> texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace eng
