// Everything the game may use from the engine, in one include.
#pragma once

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace eng {
// Puts every engine singleton back to its first state (between tests, and at shutdown).
void resetEngine();
} // namespace eng
