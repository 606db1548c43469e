/*
 * Hands the engine's audio calls on to the page's script through plain C functions. The class has
 * no fields: effects are told apart by the id the caller gives, and that same id stops them later.
 * Strings cross as C pointers and flags as 0 or 1. An empty path means the file was not found and
 * is dealt with here, before the script is called.
 */
#include "WebAudioBackend.h"

#include "engine/Log.h"

extern "C" {
// web_library.js
void pawvella_audio_start();
void pawvella_audio_play_music(const char* path, int loop);
void pawvella_audio_stop_music();
void pawvella_audio_set_music_volume(float volume);
void pawvella_audio_play_effect(unsigned id, const char* path, int loop);
void pawvella_audio_stop_effect(unsigned id);
void pawvella_audio_stop_all_effects();
void pawvella_audio_suspend();
void pawvella_audio_resume();
}

namespace web {

void WebAudioBackend::openContext() {
    pawvella_audio_start();
}

void WebAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    if (path.empty()) {
        eng::logf(eng::LogLevel::Warning, "audio", "no music file \"%s\"", file.c_str());
        // The track already playing is stopped too, so a missing file gives silence, not the
        // previous screen's music.
        pawvella_audio_stop_music();
        return;
    }
    pawvella_audio_play_music(path.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::stopMusic() {
    pawvella_audio_stop_music();
}

void WebAudioBackend::setMusicVolume(float volume) {
    pawvella_audio_set_music_volume(volume);
}

void WebAudioBackend::playEffect(eng::EffectId id, const std::string& file, const std::string& path,
                                 bool loop) {
    // Unlike missing music, a missing effect leaves whatever is sounding alone.
    if (path.empty()) {
        eng::logf(eng::LogLevel::Warning, "audio", "no sound file \"%s\"", file.c_str());
        return;
    }
    pawvella_audio_play_effect(id, path.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::stopEffect(eng::EffectId id) {
    pawvella_audio_stop_effect(id);
}

void WebAudioBackend::stopAllEffects() {
    pawvella_audio_stop_all_effects();
}

void WebAudioBackend::pauseAll() {
    pawvella_audio_suspend();
}

void WebAudioBackend::resumeAll() {
    pawvella_audio_resume();
}

} // namespace web
