#pragma once
// The host bridge of the Android host application, over JNI: static methods of the host's
// Java classes, called synchronously on the calling thread (attached to the VM if need be).
//
//   class                                    method                    signature
//   the main activity (kMainActivityClass)   showLocalNotification     (Ljava/lang/String;II)V
//   the main activity                        cancelLocalNotification   (I)V
//   the main activity                        showMessageBox            (Ljava/lang/String;Ljava/lang/String;)V
//   the main activity                        announceForAccessibility  (Ljava/lang/String;)V
//   com/kelovant/game/connection/Connectivity  isConnectedToInternet  ()Z
//
// A host without one of them is not an error the player sees: that call does nothing
// (connectivity answers false, so the game plays offline), and the log says so once. What a
// host method throws is cleared and otherwise ignored; connectivity then answers false.
#include <string>

#include "JavaClasses.h"
#include "sdk/host/HostBridge.h"

namespace androidhost {

class AndroidHostBridge final : public sdk::HostBridge {
public:
    // The host application fixes its main activity's class path; this is ours.
    static constexpr const char* kMainActivityClass = "com/kelovant/game/KeloTileActivity";
    static constexpr const char* kConnectivityClass = "com/kelovant/game/connection/Connectivity";

    explicit AndroidHostBridge(jni::ClassSource classes, std::string mainActivityClass = kMainActivityClass);

    // `text` is passed as the Java string of its UTF-8, then the delay in seconds, then the id.
    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isConnectedToInternet() override;
    void showMessageBox(const std::string& title, const std::string& text) override;
    // The activity hands it to its view's announceForAccessibility (TalkBack reads it).
    void announceForAccessibility(const std::string& text) override;

private:
    // The calling thread's environment when `method` exists, else null.
    JNIEnv* envFor(jni::StaticMethod& method);

    jni::ClassSource classes_;
    jni::StaticMethod show_, cancel_, messageBox_, announce_, connected_;
    // Every call of a one-string method of the activity: resolve, convert, call, clear.
    void callWithText(jni::StaticMethod& method, const std::string& text);
};

}  // namespace androidhost
