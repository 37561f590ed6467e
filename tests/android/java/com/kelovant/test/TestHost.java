package com.kelovant.test;

import com.kelovant.push.gcm.MyFirebaseInstanceIDService;
import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** What the tests need of the Java side beyond the host's own classes. */
public final class TestHost {
    private TestHost() {}

    /**
     * A class loader of another host, whose classes are in `dir` only: it does not see the
     * classes of the test's own host.
     */
    public static ClassLoader hostLoader(String dir) throws Exception {
        URL[] urls = {new File(dir).toURI().toURL()};
        return new URLClassLoader(urls, ClassLoader.getPlatformClassLoader());
    }

    /** Hands the token over as the push service does: on a worker thread of its own. */
    public static void registerClientOnWorkerThread(String token) throws InterruptedException {
        Thread worker = new Thread(() -> new MyFirebaseInstanceIDService().registerClient(token), "push-service");
        worker.start();
        worker.join();
    }

    /** Every thread the VM knows, native ones attached to it included. */
    public static int liveThreads() {
        return Thread.getAllStackTraces().size();
    }
}
