// The doors of the JVM host. The host loads the library (JNI_OnLoad), its rendering-surface class
// org.pawvella.app.GameRenderer starts the game, delivers frames, touches, the back key and the
// pause/resume of the app on its rendering thread, and its bridge class org.pawvella.app.GameBridge
// calls back from any thread (work for the game thread waits for the next frame there).
#include "AppEntry.h"
#include "FrameClock.h"
#include "HostClasses.h"
#include "JniAudioBackend.h"
#include "JniEnvironment.h"
#include "JniHostBridge.h"
#include "JniSurface.h"
#include "Launch.h"
#include "TouchArrays.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <jni.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#define PAWVELLA_JNI_EXPORT extern "C" JNIEXPORT

namespace {

void queueTouches(JNIEnv* env, eng::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) return;
    std::vector<jint> idValues(static_cast<size_t>(env->GetArrayLength(ids)));
    std::vector<jfloat> xValues(static_cast<size_t>(env->GetArrayLength(xs)));
    std::vector<jfloat> yValues(static_cast<size_t>(env->GetArrayLength(ys)));
    env->GetIntArrayRegion(ids, 0, static_cast<jsize>(idValues.size()), idValues.data());
    env->GetFloatArrayRegion(xs, 0, static_cast<jsize>(xValues.size()), xValues.data());
    env->GetFloatArrayRegion(ys, 0, static_cast<jsize>(yValues.size()), yValues.data());
    std::optional<std::vector<eng::HostTouch>> touches =
        jni_host::touchesFromArrays(idValues, xValues, yValues);
    if (!touches) return;
    for (eng::HostTouch& touch : *touches)
        touch = jni_host::touchOnScene(touch);
    eng::Director::instance().queueTouches(phase, *touches);
}

void queueTouch(eng::TouchPhase phase, jint id, jfloat x, jfloat y) {
    eng::Director::instance().queueTouches(phase, {jni_host::touchOnScene({id, x, y})});
}

// The renderer's doors belong to the host's one rendering thread. A host that calls them from two
// threads at once is served one call at a time (the game is not built for two threads), and frames
// come only from the rendering thread.
std::recursive_mutex gDoors;
// How many doors are running game code on the thread that holds gDoors: more than one when a host
// method the game called enters the library again (a frame asked for from within call_multilang).
int gDoorsEntered = 0;

// One door's turn: the lock, and the count of doors entered while it is held.
class Turn {
public:
    Turn() : Turn(true) {}
    ~Turn() {
        if (lock_) --gDoorsEntered;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    // A callback from another thread only queues its work for the next frame and needs no turn; on
    // the rendering thread it runs game code at once and takes its turn like the other doors.
    static Turn forCallback() { return Turn(game::isGameThread()); }

    // Entered from within another door on this thread.
    bool isNested() const { return gDoorsEntered > 1; }

private:
    explicit Turn(bool taken) : lock_(gDoors, std::defer_lock) {
        if (!taken) return;
        lock_.lock();
        ++gDoorsEntered;
    }

    std::unique_lock<std::recursive_mutex> lock_;
};

// A frame or a native init inside another door would end or re-make what the outer call is still
// using (the running scene, the renderer's objects).
bool refusedAsNested(const Turn& turn, const char* door) {
    if (!turn.isNested()) return false;
    eng::logf(eng::LogLevel::Error, "GameRenderer",
              "%s called from within another call into the game (a host method it called): refused", door);
    return true;
}

} // namespace

PAWVELLA_JNI_EXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    jni_host::keepVirtualMachine(vm, static_cast<JNIEnv*>(env));
    eng::setLogSink(writeLogLineToHost);
    installHostBridge(std::make_unique<JniHostBridge>());
    // Create the director here, on the loading thread, before any host thread can race for it.
    eng::Director::instance();
    return JNI_VERSION_1_4;
}

// ---- org.pawvella.app.GameRenderer

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeSetPaths(JNIEnv* env, jclass,
                                                                                   jstring resources,
                                                                                   jstring writable) {
    // Without a writable folder the settings would go to whatever the working folder is, and a
    // returning player's progress would be overwritten once the real folder came.
    if (!resources || !writable || env->GetStringLength(writable) == 0) {
        eng::logf(eng::LogLevel::Error, "GameRenderer",
                  "nativeSetPaths without a %s folder: refused, the game waits for the folders",
                  resources ? "writable" : "resource");
        return;
    }
    Turn turn;
    hostcore::setFolders(jni_host::toStdString(env, resources), jni_host::toStdString(env, writable));
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeSetDeviceLanguage(JNIEnv* env,
                                                                                            jclass,
                                                                                            jstring code) {
    Turn turn;
    game::setDeviceLanguageCode(jni_host::toStdString(env, code));
}

// Optional: makes the game's random choices repeat from run to run (a host's screenshot tests).
PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeSetRandomSeed(JNIEnv*, jclass,
                                                                                        jint seed) {
    Turn turn;
    game::setRandomSeed(unsigned(seed));
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                               jint height) {
    Turn turn;
    if (refusedAsNested(turn, "nativeInit")) return;
    // The renderer goes on the host's context (or takes up a new one) before the game restores
    // its graphics state. On the context it already draws in there is nothing to restore.
    const jni_host::SurfaceChange change = jni_host::surfaceCreated(width, height);
    if (change == jni_host::SurfaceChange::SameContext && game::isLaunched() && game::isGameThread()) return;
    hostcore::GameStart start;
    // The host's players are ready once its surface is; from here on the game's sound goes to them.
    if (!eng::AudioEngine::instance().backend()) start.sound = std::make_unique<JniAudioBackend>();
    start.width = width;
    start.height = height;
    hostcore::startGame(std::move(start));
}

namespace {

void renderFrame(jdouble seconds, std::optional<int> bufferAge) {
    Turn turn;
    if (!game::isGameThread()) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true))
            eng::logf(eng::LogLevel::Error, "GameRenderer",
                      "nativeRender from a thread that is not the rendering thread: such frames are ignored");
        return;
    }
    if (refusedAsNested(turn, "nativeRender")) return;
    jni_host::renderFrame(hostcore::FrameClock::stepOf(seconds), bufferAge);
}

} // namespace

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeRender(JNIEnv*, jclass,
                                                                                 jdouble seconds) {
    renderFrame(seconds, std::nullopt);
}

// The same frame on a buffer whose age the host gives (EGL_BUFFER_AGE_EXT; 1 for a preserved
// swap; 0 when it does not know): only what changed since that buffer was presented is drawn.
PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeRenderWithBufferAge(
    JNIEnv*, jclass, jdouble seconds, jint bufferAge) {
    renderFrame(seconds, int(bufferAge));
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                       jint id, jfloat x,
                                                                                       jfloat y) {
    queueTouch(eng::TouchPhase::Began, id, x, y);
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                     jfloat x, jfloat y) {
    queueTouch(eng::TouchPhase::Ended, id, x, y);
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                                      jintArray ids,
                                                                                      jfloatArray xs,
                                                                                      jfloatArray ys) {
    queueTouches(env, eng::TouchPhase::Moved, ids, xs, ys);
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                        jintArray ids,
                                                                                        jfloatArray xs,
                                                                                        jfloatArray ys) {
    queueTouches(env, eng::TouchPhase::Cancelled, ids, xs, ys);
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeKeyBack(JNIEnv*, jclass) {
    eng::Director::instance().queueBackKey();
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    auto turn = Turn::forCallback();
    game::enterBackground();
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    auto turn = Turn::forCallback();
    game::enterForeground();
}

// ---- org.pawvella.app.GameBridge

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameBridge_ScaleMyView(JNIEnv* env, jclass,
                                                                              jstring text) {
    auto turn = Turn::forCallback();
    game::onScaleMyView(jni_host::toStdString(env, text).c_str());
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameBridge_isAdColonyAdAvailable(JNIEnv*, jclass) {
    auto turn = Turn::forCallback();
    game::onAdColonyAdAvailable();
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameBridge_AdColonyVideoShown(JNIEnv*, jclass) {
    auto turn = Turn::forCallback();
    game::onAdColonyVideoShown();
}

PAWVELLA_JNI_EXPORT void JNICALL Java_org_pawvella_app_GameBridge_saveShareCallback(JNIEnv*, jclass) {
    auto turn = Turn::forCallback();
    game::onSaveShareCallback();
}
