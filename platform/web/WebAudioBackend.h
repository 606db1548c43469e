// Sound through the browser's Web Audio: the music and the effects the game asks for, decoded by
// the browser from the packed resource files (MP3 and AAC) and played on one audio context. A
// browser starts that context suspended until the page is touched: music asked for before then
// starts at the first touch, effects asked for before then are left out (they would all sound at
// once, late); so are effects asked for before the context is made. The work is done by the page's script
// (web_library.js).
#pragma once

#include "engine/Audio.h"

namespace web {

class WebAudioBackend : public eng::AudioBackend {
public:
    // Makes the browser's audio context, which takes long enough to hold up the first frame:
    // the host calls it once that frame is drawn. Music asked for before then starts now.
    void openContext();

    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(eng::EffectId id, const std::string& file, const std::string& path, bool loop) override;
    void stopEffect(eng::EffectId id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;
};

} // namespace web
