// The native library's JNI entry points: the library's load, the native methods of the Java
// class com.kelovant.game.GameLibrary, and the push token's hand-over from the host's
// push-token service. Each only turns Java arguments into a call of GameSurface or GSHelper.
#include <jni.h>

#include "GameSurface.h"
#include "JavaStrings.h"
#include "JavaVm.h"
#include "MainThreadQueue.h"
#include "backend/GSHelper.h"

namespace {

using androidhost::GameSurface;
using androidhost::jni::fromJavaString;
using androidhost::jni::LocalRef;

std::vector<std::string> stringsOf(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> strings;
    const jsize count = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < count; ++i) {
        LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        if (androidhost::jni::clearException(env)) break;
        strings.push_back(fromJavaString(env, item.get()));
    }
    return strings;
}

jintArray surfaceBits(JNIEnv* env, const engine::SurfaceAttributes& surface) {
    const jint bits[] = {surface.red, surface.green, surface.blue, surface.alpha, surface.depth, surface.stencil};
    const jsize count = static_cast<jsize>(sizeof bits / sizeof bits[0]);
    jintArray array = env->NewIntArray(count);
    if (androidhost::jni::clearException(env) || !array) return nullptr;
    env->SetIntArrayRegion(array, 0, count, bits);
    return array;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    androidhost::jni::setVm(vm);
    return JNI_VERSION_1_6;
}

#ifdef JNI_VERSION_1_8
// The same library linked into a program, as the tests link it: the VM then calls the
// library's name-suffixed entry, which must answer 1.8 or later.
JNIEXPORT jint JNI_OnLoad_kelotile(JavaVM* vm, void*) {
    androidhost::jni::setVm(vm);
    return JNI_VERSION_1_8;
}
#endif

JNIEXPORT jintArray JNICALL Java_com_kelovant_game_GameLibrary_nativeStart(JNIEnv* env, jclass library,
                                                                          jobjectArray assetRoots,
                                                                          jstring writablePath, jstring language) {
    androidhost::StartOptions options{stringsOf(env, assetRoots), fromJavaString(env, writablePath),
                                      fromJavaString(env, language)};
    // The library's class came from the app's class loader, which every later look-up uses.
    auto classes = androidhost::jni::ClassSource::loaderOf(env, library);
    return surfaceBits(env, GameSurface::getInstance().start(options, std::move(classes)));
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativeSurfaceCreated(JNIEnv*, jclass) {
    GameSurface::getInstance().surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativeSurfaceChanged(JNIEnv*, jclass, jint width,
                                                                              jint height) {
    GameSurface::getInstance().surfaceChanged(width, height);
}

JNIEXPORT jint JNICALL Java_com_kelovant_game_GameLibrary_nativeRender(JNIEnv*, jclass) {
    return GameSurface::getInstance().render();
}

JNIEXPORT jint JNICALL Java_com_kelovant_game_GameLibrary_nativeStep(JNIEnv*, jclass) {
    return GameSurface::getInstance().step();
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativePause(JNIEnv*, jclass) {
    GameSurface::getInstance().pause();
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativeResume(JNIEnv*, jclass) {
    GameSurface::getInstance().resume();
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativeTouch(JNIEnv*, jclass, jint action, jfloat x,
                                                                     jfloat y) {
    if (action < 0 || action > static_cast<jint>(androidhost::TouchAction::CANCELLED)) return;
    GameSurface::getInstance().touch(static_cast<androidhost::TouchAction>(action), engine::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_com_kelovant_game_GameLibrary_nativeBackKey(JNIEnv*, jclass) {
    GameSurface::getInstance().backKey();
}

// registerClient(String) of the host's push-token service. The service learns the token on a
// worker thread of its own, and the backend client lives on the main thread, so the token is
// handed over there.
JNIEXPORT void JNICALL Java_com_kelovant_push_gcm_MyFirebaseInstanceIDService_registerClient(JNIEnv* env, jobject,
                                                                                           jstring token) {
    if (!token) return;
    std::string value = fromJavaString(env, token);
    androidhost::mainThread().post([value = std::move(value)] { GSHelper::getInstance()->setPushToken(value); });
}

}  // extern "C"
