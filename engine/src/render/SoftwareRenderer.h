// The renderer a picture is drawn with when none is installed, or the installed one cannot draw
// off-screen: SDL's software renderer in the native builds (SdlSoftwareRenderer.cpp); none in the
// browser build (web/NoSoftwareRenderer.cpp), whose own renderer always can.
#pragma once

#include "engine/Renderer.h"

#include <memory>

namespace eng {

// Null when this build has no software renderer or it cannot make a target of that size.
std::unique_ptr<Renderer> createSoftwareRenderer(int width, int height);

} // namespace eng
