/*
 * Passes requests for music and effects on to a replaceable backend, after FileUtils has turned
 * the file name into a path. The engine's own state (music name, volume, next effect id) is
 * updated whether or not a backend is set, so callers need not check for one.
 * RecordingAudioBackend is a backend that plays nothing: it appends an event for each call it
 * gets, and its queries work their answers out from that list.
 */
#include "engine/Audio.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <set>

namespace eng {

AudioEngine& AudioEngine::instance() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static AudioEngine& engine = *new AudioEngine();
    return engine;
}

// Clears the fields in place, since the instance outlives the reset and references to it stay
// good. Effect ids start again at 1, so an id kept from before can match a later effect.
void AudioEngine::reset() {
    AudioEngine& engine = instance();
    engine.backend_.reset();
    engine.music_.clear();
    engine.musicVolume_ = 1.0f;
    engine.nextEffectId_ = 1;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    // A volume set before there was a backend, or under the previous one, carries over to the new
    // one.
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) logf(LogLevel::Warning, "audio", "missing music \"%s\"", file.c_str());
    // A missing file still reaches the backend, with an empty path; the recording backend notes it
    // as not found.
    if (backend_) backend_->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    music_.clear();
    if (backend_) backend_->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

EffectId AudioEngine::playEffect(const std::string& file, bool loop) {
    EffectId id = nextEffectId_++;
    // When the counter comes round to 0 it moves on to 1, so a wrap does not hand out id 0.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) logf(LogLevel::Debug, "audio", "missing sound \"%s\"", file.c_str());
    if (backend_) backend_->playEffect(id, file, path, loop);
    return id;
}

void AudioEngine::stopEffect(EffectId id) {
    if (backend_) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}

// ---- Recording backend

namespace {
unsigned long long currentFrame() {
    return Director::instance().frameCount();
}
} // namespace

void RecordingAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    events_.push_back({Kind::MusicStarted, file, 0, 0, loop, !path.empty(), currentFrame()});
}

void RecordingAudioBackend::stopMusic() {
    events_.push_back({Kind::MusicStopped, {}, 0, 0, false, false, currentFrame()});
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    events_.push_back({Kind::MusicVolume, {}, 0, volume, false, false, currentFrame()});
}

void RecordingAudioBackend::playEffect(EffectId id, const std::string& file, const std::string& path,
                                       bool loop) {
    events_.push_back({Kind::EffectStarted, file, id, 0, loop, !path.empty(), currentFrame()});
}

void RecordingAudioBackend::stopEffect(EffectId id) {
    events_.push_back({Kind::EffectStopped, {}, id, 0, false, false, currentFrame()});
}

void RecordingAudioBackend::stopAllEffects() {
    events_.push_back({Kind::AllEffectsStopped, {}, 0, 0, false, false, currentFrame()});
}

// Replays the events in order. Starting 1 and 2 and then stopping 1 leaves the file of 2. An
// effect that does not loop also stays listed until a stop, as no event marks its natural end.
std::vector<std::string> RecordingAudioBackend::effectsNotStopped() const {
    std::vector<std::pair<EffectId, std::string>> playing;
    for (const Event& e : events_) {
        if (e.kind == Kind::EffectStarted)
            playing.emplace_back(e.id, e.file);
        else if (e.kind == Kind::EffectStopped)
            std::erase_if(playing, [&](const auto& p) { return p.first == e.id; });
        else if (e.kind == Kind::AllEffectsStopped)
            playing.clear();
    }
    std::vector<std::string> files;
    for (auto& p : playing)
        files.push_back(p.second);
    return files;
}

// Counts starts, including those of effects stopped since and of files that were not found.
int RecordingAudioBackend::effectCount(const std::string& file) const {
    return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::EffectStarted && e.file == file;
    }));
}

std::vector<std::string> RecordingAudioBackend::effectFiles() const {
    std::vector<std::string> files;
    for (const Event& e : events_)
        if (e.kind == Kind::EffectStarted) files.push_back(e.file);
    return files;
}

} // namespace eng
