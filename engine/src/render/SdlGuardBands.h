// How far past its target SDL is handed geometry as it is; anything reaching further is cut down
// first: on the GPU to keep floats precise; in software because SDL's software rasteriser works
// in fixed point and breaks on coordinates far outside its target (nearer ones it clips well
// itself).
#pragma once

namespace eng {

constexpr float kSoftwareGuardBand = 512.0f;
constexpr float kGpuGuardBand = 4096.0f;

} // namespace eng
