package com.kelovant.push.gcm;

/** The host's push-token service, as far as the native library is concerned. */
public class MyFirebaseInstanceIDService {
    static {
        System.loadLibrary("kelotile");
    }

    public native void registerClient(String token);
}
