// The peer in the start-up benchmark: the least a headless start of the game needs, written
// straight on SDL. SDL's video, events and audio on the dummy drivers, a sound device opened as
// the game opens it (44.1 kHz, 16-bit stereo, the same buffer length, a callback that plays
// silence), a software renderer on a memory surface of the game's size cleared once and
// presented, then everything closed again. Arguments: --size WxH (default 768x1024) and
// --audio-buffer FRAMES (default 1024). Exit status 0 when every step worked.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void silence(void*, Uint8* stream, int length) {
    std::memset(stream, 0, size_t(length));
}

int fail(const char* what) {
    std::fprintf(stderr, "bare_start: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int width = 768, height = 1024, bufferFrames = 1024;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        if (std::strcmp(argv[i], "--audio-buffer") == 0 && (bufferFrames = std::atoi(argv[i + 1])) > 0)
            continue;
        std::fprintf(stderr, "usage: bare_start [--size WxH] [--audio-buffer FRAMES]\n");
        return 2;
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return fail("SDL_Init");

    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = Uint16(bufferFrames);
    wanted.callback = silence;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return fail("SDL_OpenAudioDevice");
    SDL_PauseAudioDevice(device, 0);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail("SDL_CreateRGBSurfaceWithFormat");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) return fail("SDL_CreateSoftwareRenderer");
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();

    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    return 0;
}
