// The service worker's side of a page: whether the build it runs is kept for offline starts.
const { eventually } = require("./browser");

// The build's cache name and what it holds, as the page's service worker keeps them.
async function keptBuild(page) {
  return page.evaluate(async () => {
    const names = await caches.keys();
    const kept = {};
    for (const name of names) {
      const cache = await caches.open(name);
      kept[name] = (await cache.keys()).map(request => new URL(request.url).pathname.replace(/^\//, "")).sort();
    }
    return kept;
  });
}

// Waits until the page is under a service worker whose cache holds every file the page fetched
// of the site (the page, the game, its packs): then a start without the network finds them all.
async function keptForOffline(page, timeout = 120000) {
  return eventually(async () => {
    const state = await page.evaluate(async () => {
      if (!navigator.serviceWorker.controller) return null;
      const fetched = performance.getEntriesByType("resource").map(entry => new URL(entry.name))
        .filter(url => url.origin === location.origin && /\.(js|wasm|pack)$/.test(url.pathname))
        .map(url => url.pathname.replace(/^\//, ""));
      return { fetched: ["index.html", ...new Set(fetched)] };
    });
    if (!state) return null;
    const kept = await keptBuild(page);
    const names = Object.keys(kept);
    if (names.length !== 1) return null;
    const files = kept[names[0]];
    return state.fetched.every(name => files.includes(name)) && { cache: names[0], files };
  }, "the build kept for offline starts", timeout);
}

module.exports = { keptBuild, keptForOffline };
