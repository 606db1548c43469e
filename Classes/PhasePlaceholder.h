// PhasePlaceholder: stands in for a phase scene that is not built yet, so the level screen can
// already open every phase. It knows the phase's name and goes back to the level screen on the
// back key. Each phase replaces its placeholder with its own scene in levelScreen.cpp.
#pragma once

#include "engine/Layer.h"

#include <string>

namespace eng {
class Scene;
}

class PhasePlaceholder : public eng::Layer {
public:
    static eng::Scene* scene(const std::string& phaseName);
    bool initWithPhaseName(std::string phaseName);
    const std::string& phaseName() const { return phaseName_; }
    void onBackKey() override;

public:
    PhasePlaceholder() = default;

private:
    std::string phaseName_;
};
