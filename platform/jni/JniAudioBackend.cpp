/*
 * Turns the engine's music and effect calls into static calls on the host's sound class. Most
 * calls go through callVoid, which gets the thread's environment, asks method for the cached
 * method id and clears whatever Java throws. playEffect makes its own call because it needs the
 * returned number, which it files under the engine's id so that stopEffect can find it later. A
 * missing class or method ends the call early, leaving silence rather than an error for the
 * engine.
 */
#include "JniAudioBackend.h"

#include "HostClasses.h"
#include "JniEnvironment.h"

#include "engine/Log.h"

namespace {

constexpr const char* kTag = "GameAudioJni";
// Enough for every effect that can still be sounding: the busiest screen starts a few a second.
constexpr size_t kEffectIdsKept = 256;

struct HostMethod {
    const char* name;
    const char* signature;
};

// Rows are picked by casting Method to an index: PlayEffect is 3, so it takes the fourth row. A
// row out of order would call the wrong host method, and a missing last row would still compile,
// with null names.
constexpr std::array<HostMethod, size_t(JniAudioBackend::Method::Count)> kHostMethods{{
    {"playBackgroundMusic", "(Ljava/lang/String;Z)V"},
    {"stopBackgroundMusic", "()V"},
    {"setBackgroundMusicVolume", "(F)V"},
    {"playEffect", "(Ljava/lang/String;Z)I"},
    {"stopEffect", "(I)V"},
    {"stopAllEffects", "()V"},
    {"pauseAll", "()V"},
    {"resumeAll", "()V"},
}};

void reportException(JNIEnv* env, const char* method) {
    if (jni_host::clearException(env))
        eng::logf(eng::LogLevel::Warning, kTag, "The host's %s threw an exception", method);
}

} // namespace

// Failed lookups are remembered as well as good ones: lookedUp_ is set before the search, so a
// missing method is searched for and logged once, and later calls return the stored null.
jmethodID JniAudioBackend::method(JNIEnv* env, Method which) {
    const size_t index = size_t(which);
    jclass audio = jni_host::hostClass(jni_host::HostClass::Audio);
    if (!audio) {
        if (!reportedMissingClass_)
            eng::logf(eng::LogLevel::Warning, kTag, "The host has no class %s: the game plays silently",
                      jni_host::kAudioClass);
        reportedMissingClass_ = true;
        return nullptr;
    }
    if (!lookedUp_[index]) {
        lookedUp_[index] = true;
        methods_[index] =
            env->GetStaticMethodID(audio, kHostMethods[index].name, kHostMethods[index].signature);
        if (!methods_[index]) {
            // Cleared before logging, because the log sink avoids Java while an exception is
            // pending.
            jni_host::clearException(env); // NoSuchMethodError
            eng::logf(eng::LogLevel::Warning, kTag, "Failed to find static method of %s %s: not played",
                      kHostMethods[index].name, kHostMethods[index].signature);
        }
    }
    return methods_[index];
}

void JniAudioBackend::callVoid(Method which, const jvalue* args) {
    JNIEnv* env = jni_host::environmentForCalls();
    if (!env) return;
    jmethodID id = method(env, which);
    if (!id) return;
    static const jvalue kNoArguments[1]{};
    env->CallStaticVoidMethodA(jni_host::hostClass(jni_host::HostClass::Audio), id,
                               args ? args : kNoArguments);
    reportException(env, kHostMethods[size_t(which)].name);
}

void JniAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    // As on the desktop, new music ends the old even when its file is missing (the engine has
    // logged that); the host is never asked for a file that is not there.
    if (path.empty()) {
        stopMusic();
        return;
    }
    JNIEnv* env = jni_host::environmentForCalls();
    // Checked before the Java string is made, so a host without the method costs no conversion;
    // callVoid then finds the id already cached.
    if (!env || !method(env, Method::PlayMusic)) return;
    jstring name = jni_host::toJavaString(env, file);
    jvalue args[2];
    args[0].l = name;
    args[1].z = loop ? JNI_TRUE : JNI_FALSE;
    callVoid(Method::PlayMusic, args);
    env->DeleteLocalRef(name);
}

void JniAudioBackend::stopMusic() {
    callVoid(Method::StopMusic);
}

void JniAudioBackend::setMusicVolume(float volume) {
    jvalue args[1];
    args[0].f = volume;
    callVoid(Method::SetMusicVolume, args);
}

void JniAudioBackend::playEffect(eng::EffectId id, const std::string& file, const std::string& path,
                                 bool loop) {
    if (path.empty()) return; // the engine has logged the missing file
    JNIEnv* env = jni_host::environmentForCalls();
    if (!env) return;
    jmethodID play = method(env, Method::PlayEffect);
    if (!play) return;
    jstring name = jni_host::toJavaString(env, file);
    jvalue args[2];
    args[0].l = name;
    args[1].z = loop ? JNI_TRUE : JNI_FALSE;
    const jint hostId =
        env->CallStaticIntMethodA(jni_host::hostClass(jni_host::HostClass::Audio), play, args);
    // After an exception the returned number means nothing, so this is settled before hostId is
    // read.
    const bool threw = jni_host::clearException(env);
    env->DeleteLocalRef(name);
    if (threw) {
        eng::logf(eng::LogLevel::Warning, kTag, "The host's playEffect threw an exception");
        return;
    }
    if (hostId == 0) return; // the host could not play it: nothing to stop later
    hostEffectIds_[id] = hostId;
    // The map is sorted by engine id, so the first entry has the smallest id, which is the oldest
    // as long as ids grow. The 257th entry pushes it out, and a later stopEffect for that id does
    // nothing.
    if (hostEffectIds_.size() > kEffectIdsKept) hostEffectIds_.erase(hostEffectIds_.begin());
}

void JniAudioBackend::stopEffect(eng::EffectId id) {
    auto found = hostEffectIds_.find(id);
    if (found == hostEffectIds_.end()) return; // never played, already stopped, or long over
    jvalue args[1];
    args[0].i = found->second;
    // The host's id is copied out first, since erasing invalidates the iterator. A second stop of
    // the same effect then finds no entry and never reaches the host.
    hostEffectIds_.erase(found);
    callVoid(Method::StopEffect, args);
}

void JniAudioBackend::stopAllEffects() {
    hostEffectIds_.clear();
    callVoid(Method::StopAllEffects);
}

void JniAudioBackend::pauseAll() {
    callVoid(Method::PauseAll);
}

void JniAudioBackend::resumeAll() {
    callVoid(Method::ResumeAll);
}
