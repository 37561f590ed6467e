// The browser build's analytics against the game's server: its hits reach the server's
// collector, wait in the site's storage while the server is gone (across a closed page) and
// arrive once it is back, and a page that hides sends what waits through navigator.sendBeacon.
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { describe, test } = require("node:test");

const { launch, openGame, reopen, eventually, storageWritten } = require("./support/browser");
const { keptForOffline } = require("./support/offline");
const { startServer } = require("./support/server");

const kTrackingId = "UA-00000000-1";  // assets/settings.json

// The sender's state as the page's tests read it (hosts/web/page/analytics.js).
const senderOf = page => page.evaluate(() => {
  const sender = Module.keloAnalytics;
  return { kept: sender.hits ? sender.hits.slice() : [], sent: sender.sent, beacons: sender.beacons,
           failing: sender.failing, dropped: sender.dropped, refused: sender.refused, inFlight: sender.inFlight };
});
// Sends what the page keeps now and waits until the collector has taken it all.
const sendKept = (page, what, timeout) => eventually(async () => {
  await page.evaluate(() => Module.keloAnalytics.flush());
  const sender = await senderOf(page);
  return sender.sent > 0 && sender.kept.length === 0 && sender;
}, what, timeout);
const storedHits = server => server.rows("SELECT tracking_id, client_id, hit_type, screen FROM analytics_hits ORDER BY hit_order");

describe("analytics", () => {
  test("the game's hits reach the server's collector, for one client id", async () => {
    const server = await startServer();
    const browser = await launch();
    try {
      const page = await openGame(browser, server.url + "?lang=en");
      const sender = await sendKept(page, "the hits sent");
      const hits = storedHits(server);
      assert.equal(hits.length, sender.sent);
      assert.ok(hits.some(([, , type, screen]) => type === "screenview" && screen === "ENTRANCE_SCREEN"),
                JSON.stringify(hits));
      assert.deepEqual([...new Set(hits.map(([tracking, client]) => tracking + " " + client))].length, 1);
      assert.equal(hits[0][0], kTrackingId);
      assert.match(hits[0][1], /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      assert.equal(sender.refused, 0);
    } finally {
      await browser.close();
      await server.stop();
    }
  });

  test("with the server gone the hits wait in storage, past a closed page, and arrive when it is back", async () => {
    const first = await startServer();
    let server = first;
    const browser = await launch();
    try {
      const page = await openGame(browser, first.url + "?lang=en");
      await keptForOffline(page);
      const before = (await sendKept(page, "the first page's hits sent")).sent;
      assert.equal(storedHits(first).length, before);
      await first.stop({ keepData: true });
      server = null;

      // The game started from the service worker logs its screens; the posts fail, the hits stay.
      await reopen(page, first.url + "?lang=en");
      const waiting = await eventually(async () => {
        await page.evaluate(() => Module.keloAnalytics.flush());
        const sender = await senderOf(page);
        return sender.failing && sender.kept.some(hit => hit.includes("cd=ENTRANCE_SCREEN")) && sender;
      }, "the entrance's hit kept while the server is gone", 30000);
      assert.equal(waiting.sent, 0);
      await storageWritten(page);
      await page.close();

      server = await startServer({ listen: first.address, dataDir: first.dataDir });
      const again = await openGame(browser, first.url + "?lang=en");
      const resent = await sendKept(again, "the kept hits sent", 30000);
      assert.ok(resent.sent >= waiting.kept.length);
      const hits = storedHits(server);
      const offline = hits.slice(before, before + waiting.kept.length);
      assert.deepEqual(offline.map(([, , type, screen]) => type + " " + screen),
                       waiting.kept.map(hit => {
                         const form = new URLSearchParams(hit);
                         return form.get("t") + " " + (form.get("cd") || "");
                       }), "the hits of the offline page, in their order");
      assert.equal(hits.length, before + resent.sent);
    } finally {
      await browser.close();
      if (server) await server.stop();
      else fs.rmSync(first.dataDir, { recursive: true, force: true });
    }
  });

  test("at most 1000 hits wait: the oldest are dropped, and the count of them is kept", async () => {
    const server = await startServer();
    const browser = await launch();
    try {
      // internet=off: the hits are kept, not sent.
      const url = server.url + "?internet=off&lang=en";
      const page = await openGame(browser, url);
      const start = await senderOf(page);
      const added = 1005 - start.kept.length;
      await page.evaluate(count => {
        for (let i = 0; i < count; i++) Module.keloAnalytics.keep(`v=1&tid=UA-1&cid=c&t=event&ec=TEST&ea=n${i}`);
      }, added);
      const full = await senderOf(page);
      assert.equal(full.kept.length, 1000);
      assert.equal(full.dropped, 5);
      assert.equal(full.kept[0], start.kept.length >= 5 ? start.kept[5]
                                                         : `v=1&tid=UA-1&cid=c&t=event&ec=TEST&ea=n${5 - start.kept.length}`);
      assert.equal(full.kept.at(-1), `v=1&tid=UA-1&cid=c&t=event&ec=TEST&ea=n${added - 1}`);
      await storageWritten(page);

      // Kept across a reload; the new page's own hits push out as many more of the oldest.
      await reopen(page, url);
      const reloaded = await eventually(async () => {
        const state = await senderOf(page);
        return state.dropped > 5 && state;
      }, "the kept hits read back, and the new page's after them");
      assert.equal(reloaded.kept.length, 1000);
      assert.equal(reloaded.kept.indexOf(full.kept.at(-1)), 999 - (reloaded.dropped - 5));
      assert.equal(storedHits(server).length, 0, "nothing sent with the internet off");
    } finally {
      await browser.close();
      await server.stop();
    }
  });

  test("a page that hides sends what waits through sendBeacon", async () => {
    const server = await startServer();
    const browser = await launch();
    try {
      const page = await openGame(browser, server.url + "?lang=en");
      // Hits logged after the first dispatch wait for the next (30 s away) or for the page to hide.
      const sender = await eventually(async () => {
        const state = await senderOf(page);
        return state.kept.length > 0 && state.inFlight === 0 && !state.failing && state;
      }, "a hit waiting for the next dispatch", 30000);
      await page.evaluate(() => {
        window.beaconUrls = [];
        const send = navigator.sendBeacon.bind(navigator);
        navigator.sendBeacon = (url, data) => { window.beaconUrls.push(String(url)); return send(url, data); };
      });
      const other = await browser.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.hidden && Module.keloAnalytics.hits.length === 0);
      assert.deepEqual(await page.evaluate(() => window.beaconUrls), ["/batch"]);
      const hidden = await senderOf(page);
      assert.equal(hidden.beacons, 1);
      assert.ok(hidden.sent >= sender.sent + sender.kept.length);
      await eventually(() => storedHits(server).length === hidden.sent, "the beacon's hits stored");
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});
