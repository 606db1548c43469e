/*
 * Keeps the process-wide link to Java that the other JNI code draws on. keepVirtualMachine must
 * run first, since it fills the VM pointer and the class table; until then the environment getters
 * and hostClass return null. After that the table is only read.
 */
#include "JniEnvironment.h"

#include "HostClasses.h"

#include <array>

namespace jni_host {

namespace {
JavaVM* gVirtualMachine = nullptr;
std::array<jclass, size_t(HostClass::Count)> gClasses{};

// Indexed by HostClass, so the order must match that enum: Audio is 5 and takes the sixth name.
constexpr std::array<const char*, size_t(HostClass::Count)> kClassNames{
    kMainActivityClass, kBaseActivityClass, kBridgeClass, kAnalyticsClass, kLogClass, kAudioClass};
} // namespace

void keepVirtualMachine(JavaVM* vm, JNIEnv* env) {
    gVirtualMachine = vm;
    for (size_t i = 0; i < gClasses.size(); ++i) {
        jclass local = env->FindClass(kClassNames[i]);
        if (!local) {
            clearException(env); // NoClassDefFoundError: this host lacks the class
            continue;
        }
        // FindClass gives a local reference that dies when the native call returns; only a global
        // one can be kept for later calls and other threads.
        gClasses[i] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
}

JNIEnv* attachedEnvironment() {
    if (!gVirtualMachine) return nullptr;
    void* env = nullptr;
    if (gVirtualMachine->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

JNIEnv* environmentForCalls() {
    if (JNIEnv* env = attachedEnvironment()) return env;
    if (!gVirtualMachine) return nullptr;
    void* env = nullptr;
    if (gVirtualMachine->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

jclass hostClass(HostClass which) {
    return gClasses[size_t(which)];
}

std::string toStdString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

jstring toJavaString(JNIEnv* env, const std::string& text) {
    std::string ascii = text;
    for (char& ch : ascii)
        if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
    return env->NewStringUTF(ascii.c_str());
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

} // namespace jni_host
