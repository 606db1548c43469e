/*
 * Forwards the game's requests to static methods of the host and writes the engine's log lines.
 * The bridge methods differ only in class, method name, signature and arguments; callHost does the
 * lookup, string conversion, call and cleanup, and caches no method ids. Its own failures are
 * logged through the engine, whose sink may be writeLogLineToHost, so that function never logs
 * through the engine itself.
 */
#include "JniHostBridge.h"

#include "HostClasses.h"
#include "JniEnvironment.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>

using jni_host::HostClass;

namespace {

constexpr const char* kAnalyticsTag = "GoogleAnalyticsJni";
constexpr const char* kPromotionTag = "demoClassJni";

// Calls a static method of a host class with string arguments. Methods whose signature returns
// an object (the main activity's) have the result dropped.
void callHost(HostClass hostClass, const char* method, const char* signature,
              std::initializer_list<std::string> args, const char* logTag) {
    JNIEnv* env = jni_host::environmentForCalls();
    jclass target = jni_host::hostClass(hostClass);
    jmethodID id = nullptr;
    if (env && target) {
        id = env->GetStaticMethodID(target, method, signature);
        if (!id) jni_host::clearException(env); // NoSuchMethodError
    }
    // Covers three cases at once: no environment for this thread, no such class, no such method.
    // Unlike the audio backend, it logs on every attempt.
    if (!id) {
        eng::logf(eng::LogLevel::Debug, logTag, "Failed to find static method of %s", method);
        return;
    }

    // Room for two arguments, the most that any signature used here takes; further ones are
    // dropped by the loop below.
    std::array<jvalue, 2> values{};
    std::array<jstring, 2> strings{};
    size_t count = 0;
    for (const std::string& arg : args) {
        if (count == values.size()) break;
        strings[count] = jni_host::toJavaString(env, arg);
        values[count].l = strings[count];
        ++count;
    }
    // A JNI signature ends with its return type: "()V" ends in V, while
    // "()Lorg/pawvella/app/PawvellaActivity;" ends in a semicolon. The call function has to match
    // that type, hence the two branches.
    const bool returnsObject = signature[std::strlen(signature) - 1] == ';';
    if (returnsObject) {
        jobject result = env->CallStaticObjectMethodA(target, id, values.data());
        if (result) env->DeleteLocalRef(result);
    } else {
        env->CallStaticVoidMethodA(target, id, values.data());
    }
    // Clearing comes before logging, so that the warning can still reach the host's log class.
    if (jni_host::clearException(env))
        eng::logf(eng::LogLevel::Warning, logTag, "The host's %s threw an exception", method);
    for (size_t i = 0; i < count; ++i)
        if (strings[i]) env->DeleteLocalRef(strings[i]);
}

// For main activity methods without arguments that return the activity; a method declared void
// would not be found under this signature.
void callMainActivity(const char* method) {
    callHost(HostClass::MainActivity, method, jni_host::kReturnsActivity, {}, kPromotionTag);
}

} // namespace

void JniHostBridge::setTrackerWithTrackingId(const std::string& trackingId) {
    callHost(HostClass::Analytics, "setTrackerWithTrackingId", jni_host::kTakesString, {trackingId},
             kAnalyticsTag);
}

void JniHostBridge::sendScreen(const std::string& screenName) {
    callHost(HostClass::Analytics, "sendScreen", jni_host::kTakesString, {screenName}, kAnalyticsTag);
}

void JniHostBridge::showMoreButton() {
    callMainActivity("showMore");
}
void JniHostBridge::hideMoreButton() {
    callMainActivity("hideMore");
}
void JniHostBridge::showHomeScreenPopup(bool onMainScreen) {
    callMainActivity(onMainScreen ? "mainScreenTrue" : "mainScreenFalse");
}
// Only the call itself matters here: callHost releases the instance that comes back.
void JniHostBridge::backKeyOnTitle() {
    callMainActivity("getInstance");
}

void JniHostBridge::languageCodeIs(const std::string& decimalId) {
    callHost(HostClass::MainActivity, "call_multilang", jni_host::kTakesString, {decimalId}, kPromotionTag);
}

void JniHostBridge::showFullScreenAd() {
    callHost(HostClass::BaseActivity, "showInterstitialAd", jni_host::kNoArguments, {}, kPromotionTag);
}

void JniHostBridge::shareImage(const std::string& fileName) {
    callHost(HostClass::Bridge, "SaveImageAndroidJNI", jni_host::kTakesString, {fileName}, kPromotionTag);
}

void JniHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    callHost(HostClass::BaseActivity, "showMessageBox", jni_host::kTakesTwoStrings, {title, text},
             kPromotionTag);
}

// Tries the host's log class first and falls back to standard error when the thread is not
// attached, an exception is pending, the class or its method is missing, or the call throws.
void writeLogLineToHost(const eng::LogLine& line) {
    // Never attach a thread just to log, and never call Java while an exception is pending.
    JNIEnv* env = jni_host::attachedEnvironment();
    jclass logClass = jni_host::hostClass(HostClass::Log);
    if (env && logClass && !env->ExceptionCheck()) {
        jmethodID write = env->GetStaticMethodID(logClass, "write", jni_host::kLogSignature);
        if (write) {
            jstring tag = jni_host::toJavaString(env, line.tag);
            jstring message = jni_host::toJavaString(env, line.message);
            env->CallStaticVoidMethod(logClass, write, jint(line.level), tag, message);
            // Cleared without a report, since logging from inside the sink would enter it again.
            // The line then falls through to standard error, so it is not lost.
            const bool threw = jni_host::clearException(env);
            env->DeleteLocalRef(tag);
            env->DeleteLocalRef(message);
            if (!threw) return;
        } else {
            jni_host::clearException(env);
        }
    }
    // Indexed by the numeric log level, so the names must keep the order of eng::LogLevel, and a
    // new level needs a name here.
    static constexpr const char* kLevels[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s: %s\n", kLevels[int(line.level)], line.tag.c_str(), line.message.c_str());
}
