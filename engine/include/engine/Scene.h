// Scene: the root of a screen's node tree, sized like the window and placed at its origin; its
// anchor is only the pivot of its scaling. The director tells the host's scene rules about every
// scene that is created.
#pragma once

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

public:
    Scene() = default;

protected:
};

} // namespace eng
