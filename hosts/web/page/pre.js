// Runs inside the game's module before main(): the player's storage and the game's settings.
//
// The writable directory (/data) lives in the browser's IndexedDB for this site. It is read in
// before main() runs, and written back after every change the game makes to it (a file written
// and closed, renamed into place, or removed), one write-back at a time, so that a reload right
// after a save finds it. Module.keloStorage tells the page's tests how far it got.
//
// WARNING: a write-back lists the files at once but reads them later, so it starts only after
// the task that wrote has finished: a save writes a temporary file and renames it into place,
// and a write-back started between the two would look for a file that is gone.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const root = "/data";
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency("kelo-storage");
  FS.syncfs(true, error => {
    if (error) console.warn("STORAGE: the saved files could not be read: " + error);
    removeRunDependency("kelo-storage");
  });

  // pending: changed since the last write-back started; done: write-backs finished.
  const storage = { pending: false, done: 0, busy: false, again: false, failures: 0 };
  Module.keloStorage = storage;
  const writeBack = () => {
    if (storage.busy) { storage.again = true; return; }
    storage.busy = true;
    storage.pending = false;
    FS.syncfs(false, error => {
      storage.busy = false;
      if (error) {
        // A file removed while the write-back ran: the next one sees the folder as it is.
        console.warn("STORAGE: the saved files could not be written, trying again: " + error);
        if (++storage.failures < 5) storage.again = true;
      } else {
        storage.failures = 0;
        storage.done++;
      }
      if (storage.again) { storage.again = false; setTimeout(writeBack, 0); }
    });
  };
  let scheduled = false;
  const inStorage = path => typeof path === "string" && (path === root || path.startsWith(root + "/"));
  const changed = path => {
    if (!inStorage(path)) return;
    storage.pending = true;
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => { scheduled = false; writeBack(); }, 0);
  };
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = stream => {
    const written = (stream.flags & 3) !== 0;  // opened for writing
    const path = stream.path;
    close(stream);
    if (written) changed(path);
  };
  FS.rename = (from, to) => { rename(from, to); changed(to); };
  FS.unlink = path => { unlink(path); changed(path); };
  // A page being closed gets one last chance to write back.
  addEventListener("pagehide", () => { if (storage.pending) writeBack(); });

  // The game's server is the one this page came from; a page opened from a file plays offline.
  if (location.protocol === "http:" || location.protocol === "https:") {
    ENV.KELO_BACKEND_URL = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws";
  }
  if (Module.offline || !ENV.KELO_BACKEND_URL) ENV.KELO_INTERNET = "off";
});
