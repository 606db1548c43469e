// The JVM host's classes and the exact static methods the game calls on them. The host's package
// is org.pawvella.app; its rendering-surface class (GameRenderer) and its bridge class
// (GameBridge) declare the native methods in JniEntryPoints.cpp.
#pragma once

namespace jni_host {

inline constexpr const char* kMainActivityClass = "org/pawvella/app/PawvellaActivity";
inline constexpr const char* kBaseActivityClass = "org/pawvella/app/HostActivity";
inline constexpr const char* kBridgeClass = "org/pawvella/app/GameBridge";
inline constexpr const char* kAnalyticsClass = "org/pawvella/app/Analytics";
// Optional: where the host wants the game's log lines (level, tag, message). Without it they go
// to standard error.
inline constexpr const char* kLogClass = "org/pawvella/app/HostLog";
// The host's sound players: music and effects by resource name (JniAudioBackend.h).
inline constexpr const char* kAudioClass = "org/pawvella/app/GameAudio";

// Main activity methods that hand back the activity instance (the game ignores it).
inline constexpr const char* kReturnsActivity = "()Lorg/pawvella/app/PawvellaActivity;";
inline constexpr const char* kTakesString = "(Ljava/lang/String;)V";
inline constexpr const char* kNoArguments = "()V";
inline constexpr const char* kTakesTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr const char* kLogSignature = "(ILjava/lang/String;Ljava/lang/String;)V";

} // namespace jni_host
