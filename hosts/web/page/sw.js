// The game's service worker: after one visit the game starts and plays without the network.
//
// tools/web/worker.py writes the lines above this one: BUILD (a hash of every file of the
// build), FILES (each file the site serves and the SHA-256 of its bytes) and SHELL (what the game
// needs before its first frame). Every build keeps its files in a cache of its own,
// "kelotile-<BUILD>", and only files whose bytes have the hash this build names go in, so two
// builds never mix: a build deployed while this one runs is fetched into its own cache, waits,
// and takes over at the next start (the page asks it to, before it reads any file), after which
// the older caches are removed.
//
// The page tells the worker which packs its art tier uses ({keep: [names]}): those are kept too,
// as is any file of the list that the page fetches through the worker. Nothing else is cached:
// the WebSocket and other addresses go to the network as they are.
const CACHE = "kelotile-" + BUILD;
const CACHE_PREFIX = "kelotile-";

const scopeUrl = new URL(self.registration.scope);

// The file of the list that `url` names, or null: the scope's root and any query of the page
// are the page itself.
function fileOf(url) {
  if (url.origin !== scopeUrl.origin || !url.pathname.startsWith(scopeUrl.pathname)) return null;
  const name = url.pathname.slice(scopeUrl.pathname.length) || "index.html";
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, byte => byte.toString(16).padStart(2, "0")).join("");
}

// The file fetched from the network and put in this build's cache, or an error when the server
// sends other bytes (another build is there now: this one must not take them).
async function fetchIntoCache(cache, name) {
  const response = await fetch(new URL(name, scopeUrl), { cache: "no-store" });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== FILES[name]) throw new Error(`${name} is of another build`);
  const kept = new Response(body, { headers: { "Content-Type": response.headers.get("Content-Type") || "" } });
  await cache.put(name, kept.clone());
  return kept;
}

async function keep(names) {
  const cache = await caches.open(CACHE);
  await Promise.all(names.filter(name => Object.prototype.hasOwnProperty.call(FILES, name)).map(async name => {
    if (!(await cache.match(name))) await fetchIntoCache(cache, name);
  }));
}

self.addEventListener("install", event => {
  // A build whose files cannot all be fetched as listed stays uninstalled; the one before serves.
  event.waitUntil(keep(SHELL));
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("message", event => {
  const message = event.data || {};
  if (message.activate) {
    self.skipWaiting();
  } else if (Array.isArray(message.keep)) {
    const done = keep(message.keep.filter(name => typeof name === "string"))
      .then(() => ({ kept: message.keep }), error => ({ failed: String(error) }));
    event.waitUntil(done.then(answer => event.source && event.source.postMessage(answer)));
  }
});

self.addEventListener("fetch", event => {
  if (event.request.method !== "GET") return;
  const name = fileOf(new URL(event.request.url));
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(name);
    if (cached) return cached;
    try {
      return await fetchIntoCache(cache, name);
    } catch (error) {
      return new Response(`The game's file ${name} is not at hand: ${error.message}`,
                          { status: 503, headers: { "Content-Type": "text/plain" } });
    }
  })());
});
