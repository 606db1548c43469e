// Sound on a JVM host: the host has the platform's players, so the game's music and effects are
// played by static methods of its class org.pawvella.app.GameAudio. Files are named as the game
// names them, relative to the resource folder; the host hands back its own id for each effect and
// this backend keeps the engine's ids mapped to the host's. A host without the class, or without
// one of its methods, gets one log line for what is missing and silence in its place.
#pragma once

#include "engine/Audio.h"

#include <jni.h>

#include <array>
#include <map>

class JniAudioBackend : public eng::AudioBackend {
public:
    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(eng::EffectId id, const std::string& file, const std::string& path, bool loop) override;
    void stopEffect(eng::EffectId id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

    // The host's methods, in the order of kHostMethods in the source.
    enum class Method {
        PlayMusic,
        StopMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAll,
        ResumeAll,
        Count
    };

private:
    // The method's id, or null (logged once) when the host lacks the class or the method.
    jmethodID method(JNIEnv* env, Method which);
    void callVoid(Method which, const jvalue* args = nullptr);

    std::array<jmethodID, size_t(Method::Count)> methods_{};
    std::array<bool, size_t(Method::Count)> lookedUp_{};
    bool reportedMissingClass_ = false;
    // Engine effect id -> the host's. Effects that end by themselves are never stopped, so only
    // the latest ones are kept: an effect older than that has long finished playing.
    std::map<eng::EffectId, jint> hostEffectIds_;
};
