/*
 * Holds the one shared state object, resets it whole or in part, and draws random numbers from a
 * single engine that all callers share.
 */
#include "GameState.h"

#include <random>

GameState gameState;

void resetGameState() {
    gameState = GameState{};
}

void clearNailLook() {
    GameState& g = gameState;
    // Only the keep flags drop; item numbers such as nailShape_Select stay as they were.
    g.NailShapeMaintain = false;
    g.NailColorMaintain = g.NailColorMaintain1 = g.NailColorMaintain2 = g.NailColorMaintain3 = false;
    for (int nail = 1; nail <= 4; ++nail) {
        g.NailArtMaintain[nail] = false;
        g.NailDesignMaintain[nail] = false;
        g.HalfNailMaintain[nail] = false;
    }
    g.AnkletMaintain = false;
    g.TattoMaintain = false;
    g.NailTattoMaintain = false;
}

void clearChosenLook() {
    GameState& g = gameState;
    g.DressMaintain = g.CapMaintain = g.GlassMaintain = g.ShoesMaintain = g.BeltMaintain = false;
    clearNailLook();
}

namespace {
std::mt19937& randomEngine() {
    // Seeded from the system on first use; seedGameRandom then replaces that seed.
    static std::mt19937 engine(std::random_device{}());
    return engine;
}
} // namespace

uint32_t gameRandom() {
    return uint32_t(randomEngine()());
}
void seedGameRandom(uint32_t seed) {
    randomEngine().seed(seed);
}
