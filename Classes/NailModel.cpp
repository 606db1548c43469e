/*
 * Builds picture file names from item and shape numbers, and turns a nail number into a reference
 * to one of four separately named flags in the shared gameState. keptNailPicture joins both
 * halves: it reads a nail's kept flags and its remembered item numbers, then calls the matching
 * name builder. The flag lookups return references into gameState, so a caller reads and writes
 * the real flag through them.
 */
#include "NailModel.h"

#include "GameState.h"

namespace NailModel {

namespace {
// "<prefix><first><suffix>" and "<prefix><first>_<second>.png", as the picture files are named.
std::string numbered(const char* prefix, int first, const char* suffix) {
    return prefix + std::to_string(first) + suffix;
}
// The type of the third argument picks the overload: a text suffix above, a shape number here. For
// example item 2 and shape 3 with the prefix Pattern give Pattern2_3.png.
std::string numbered(const char* prefix, int item, int shape) {
    return prefix + std::to_string(item) + "_" + std::to_string(shape) + ".png";
}
// Nails outside 1 to 4 do not exist; a wrong number lands on a harmless spare flag.
bool& pick(int nail, bool& first, bool& second, bool& third, bool& fourth) {
    // Static, so the returned reference outlives the call. It is cleared again on each miss, so
    // that a write through one wrong number is not read back through the next.
    static bool spare = false;
    switch (nail) {
    case 1:
        return first;
    case 2:
        return second;
    case 3:
        return third;
    case 4:
        return fourth;
    default:
        spare = false;
        return spare;
    }
}
} // namespace

std::string plainNailPicture() {
    return "Common_Bg_Nail_1.png";
}
std::string shapedNailPicture(int shape) {
    return numbered("phase2_Nail", shape, ".png");
}
std::string colouredNailPicture(int colour, int shape) {
    return numbered("NailColor", colour, shape);
}
std::string patternedNailPicture(int pattern, int shape) {
    return numbered("Pattern", pattern, shape);
}
std::string halfNailPicture(int texture, int shape) {
    return numbered("HalfNail", texture, shape);
}
std::string nailArtPicture(int art, int shape) {
    return numbered("TextureNail", art, shape);
}
std::string nailTattooPicture(int tattoo) {
    return numbered("TattoNail_", tattoo, ".png");
}
std::string legTattooPicture(int tattoo) {
    return numbered("Tatto_onChar", tattoo, ".png");
}
std::string ankletPicture(int anklet) {
    return numbered("Anklet_OnChar", anklet, ".png");
}

std::string keptNailPicture(int nail) {
    const GameState& g = gameState;
    const int shape = g.nailShape_Select;
    // The nail number indexes these arrays directly, without the fallback of pick, so it has to be
    // a real nail.
    if (g.NailDesignMaintain[nail]) return patternedNailPicture(g.Nail_Design_Selected[nail], shape);
    if (colourKept(nail)) return colouredNailPicture(g.Nail_Color_Selected[nail], shape);
    if (g.NailShapeMaintain) return shapedNailPicture(shape);
    return plainNailPicture();
}

bool& colourKept(int nail) {
    GameState& g = gameState;
    return pick(nail, g.NailColorMaintain, g.NailColorMaintain1, g.NailColorMaintain2, g.NailColorMaintain3);
}
bool& firstColourPaintDone(int nail) {
    GameState& g = gameState;
    return pick(nail, g.particle_ColorStop, g.particle_ColorStop1, g.particle_ColorStop2,
                g.particle_ColorStop3);
}
bool& firstPatternPaintDone(int nail) {
    GameState& g = gameState;
    return pick(nail, g.particle_TextureStop, g.particle_TextureStop1, g.particle_TextureStop2,
                g.particle_TextureStop3);
}
bool& firstHalfNailPaintDone(int nail) {
    GameState& g = gameState;
    return pick(nail, g.particle_halfTextureStop, g.particle_halfTextureStop1, g.particle_halfTextureStop2,
                g.particle_halfTextureStop3);
}
bool& firstNailArtPaintDone(int nail) {
    GameState& g = gameState;
    return pick(nail, g.particle_ArtTextureStop, g.particle_ArtTextureStop1, g.particle_ArtTextureStop2,
                g.particle_ArtTextureStop3);
}
bool& firstTattooStampDone(int nail) {
    GameState& g = gameState;
    return pick(nail, g.tatto_SoundStop, g.tatto_SoundStop1, g.tatto_SoundStop2, g.tatto_SoundStop3);
}

// Clears the kept flags through the same references that callers use. The first-paint flags are
// left alone, and keptNailPicture then answers with the bare shape for every nail.
void keepShapeAndForgetPaint() {
    GameState& g = gameState;
    g.NailShapeMaintain = true;
    for (int nail = kFirstNail; nail <= kLastNail; ++nail) {
        colourKept(nail) = false;
        g.NailDesignMaintain[nail] = false;
        g.HalfNailMaintain[nail] = false;
        g.NailArtMaintain[nail] = false;
    }
}

} // namespace NailModel
