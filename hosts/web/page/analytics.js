// The game's analytics sender (sdk/web/analytics/BrowserAnalytics.h hands it each hit, one line of
// the measurement protocol). Hits are kept in the writable directory, which pre.js keeps in the
// site's IndexedDB, until the collector of the server this page came from (/batch) has taken
// them: so a page closed or reloaded offline loses nothing, and what it kept goes out later.
//
// They go out every dispatch period, when the browser says the network is back, and when the
// page hides (visibilitychange to hidden, or pagehide) through navigator.sendBeacon, which the
// browser delivers even after the page is gone. A beacon carries no headers of ours, so every
// post is plain text (a CORS-safelisted type): the collector reads the body alone. A beacon the
// browser took is counted as sent, since it says no more; so it is used only when the network
// is there and the last post did not fail.
//
// At most kMaxKept hits are kept: beyond that the oldest are dropped, and how many is kept too
// (`dropped`). A batch the collector refuses (4xx but 429) would be refused again: it is dropped
// and counted (`refused`). Module.keloAnalytics tells the page's tests how far it got.
(() => {
  const kMaxKept = 1000;
  const kMaxHitsPerBatch = 20;
  const kMaxBatchBytes = 16 * 1024;
  const kFile = "/data/analytics_unsent.json";
  const kEndpoint = "/batch";
  const kBodyType = "text/plain;charset=UTF-8";
  const utf8 = new TextEncoder();

  // inFlight: the first hits, posted and not yet answered; nothing drops or beacons them.
  const sender = { hits: null, dropped: 0, refused: 0, sent: 0, beacons: 0, inFlight: 0, failing: false, timer: 0 };
  Module.keloAnalytics = sender;

  const canSend = () => (location.protocol === "http:" || location.protocol === "https:") &&
                        ENV.KELO_INTERNET !== "off" && navigator.onLine !== false;

  // Read on first use: the writable directory is read in from IndexedDB before main() runs.
  const load = () => {
    if (sender.hits) return;
    sender.hits = [];
    try {
      if (!FS.analyzePath(kFile).exists) return;
      const kept = JSON.parse(FS.readFile(kFile, { encoding: "utf8" }));
      if (Array.isArray(kept.hits)) sender.hits = kept.hits.filter(hit => typeof hit === "string");
      if (Number.isInteger(kept.dropped) && kept.dropped >= 0) sender.dropped = kept.dropped;
    } catch (error) {
      console.warn("ANALYTICS: the kept hits could not be read, starting afresh: " + error);
    }
  };
  // Written whole and renamed into place, so a write-back never finds half of it.
  const save = () => {
    try {
      FS.writeFile(kFile + ".tmp", JSON.stringify({ hits: sender.hits, dropped: sender.dropped }));
      FS.rename(kFile + ".tmp", kFile);
    } catch (error) {
      console.warn("ANALYTICS: the hits could not be kept: " + error);
    }
  };

  // How many hits from `from` on make the next batch: at most 20 and 16 KiB, one hit a line.
  const batchSize = from => {
    let bytes = 0, count = 0;
    for (const hit of sender.hits.slice(from, from + kMaxHitsPerBatch)) {
      bytes += utf8.encode(hit).length + 1;
      if (count > 0 && bytes > kMaxBatchBytes) break;
      count++;
    }
    return count;
  };
  const bodyOf = (from, count) => sender.hits.slice(from, from + count).join("\n");

  const postAll = async () => {
    while (sender.hits.length) {
      const count = batchSize(0);
      sender.inFlight = count;
      let status = 0;
      try {
        const response = await fetch(kEndpoint, { method: "POST", body: bodyOf(0, count),
                                                  headers: { "Content-Type": kBodyType }, cache: "no-store" });
        status = response.status;
      } catch (error) {
        status = 0;  // no network, or no server
      }
      sender.inFlight = 0;
      const refused = status >= 400 && status < 500 && status !== 429;
      if (status !== 200 && !refused) {
        if (!sender.failing) console.warn("ANALYTICS: the collector cannot be reached (" + status + "); the hits are kept");
        sender.failing = true;
        return;
      }
      sender.failing = false;
      sender.hits.splice(0, count);
      if (refused) {
        sender.refused += count;
        console.warn("ANALYTICS: the collector refused a batch of " + count + " hits (" + status + ")");
      } else {
        sender.sent += count;
      }
      save();
    }
  };

  // One round of posts at a time; asking during one gets that round, which takes what came meanwhile.
  let posting = null;
  const post = () => {
    load();
    if (posting || !sender.hits.length || !canSend()) return posting || Promise.resolve();
    posting = postAll().finally(() => { posting = null; });
    return posting;
  };

  const beacon = () => {
    load();
    if (!sender.hits.length || !canSend() || sender.failing || typeof navigator.sendBeacon !== "function") return;
    let from = sender.inFlight;
    while (from < sender.hits.length) {
      const count = batchSize(from);
      if (!navigator.sendBeacon(kEndpoint, new Blob([bodyOf(from, count)], { type: kBodyType }))) break;
      sender.beacons++;
      sender.sent += count;
      from += count;
    }
    if (from === sender.inFlight) return;
    sender.hits.splice(sender.inFlight, from - sender.inFlight);
    save();
  };

  sender.keep = hit => {
    load();
    sender.hits.push(hit);
    if (sender.hits.length > kMaxKept) {
      const over = sender.hits.length - kMaxKept;
      if (!sender.dropped) console.warn("ANALYTICS: " + kMaxKept + " hits wait to be sent; the oldest are dropped");
      sender.hits.splice(sender.inFlight, over);
      sender.dropped += over;
    }
    save();
  };
  sender.start = periodMs => {
    clearInterval(sender.timer);
    sender.timer = setInterval(post, periodMs);
    post();
  };
  // Sends what is kept now, as a dispatch period's end does; resolves when the posts are answered.
  sender.flush = post;

  addEventListener("online", () => { sender.failing = false; post(); });
  addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") beacon(); });
  addEventListener("pagehide", beacon);
})();
