// The browser build as an installed game: the browser's own install checks pass, after one visit
// it starts and plays with the server gone, its result reaches the server when it is back, and
// a new build takes over from the old at the next start without mixing their files.
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");

const { launch, openGame, firstFrame, reopen, waitFor, eventually, storageWritten } = require("./support/browser");
const { keptBuild, keptForOffline } = require("./support/offline");
const paths = require("./support/paths");
const { startServer } = require("./support/server");

const text = wanted => shape => shape.text === wanted;

describe("installed", () => {
  let server;
  before(async () => { server = await startServer(); });
  after(async () => { if (server) await server.stop(); });

  test("the manifest and the service worker meet the browser's install criteria", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, server.url + "?internet=off&lang=en");
      await keptForOffline(page);
      const session = await page.createCDPSession();
      const manifest = await session.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.equal(data.display, "standalone");
      assert.equal(data.orientation, "portrait");
      assert.ok(data.icons.some(icon => icon.sizes === "512x512" && icon.purpose.includes("maskable")));
      const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await browser.close();
    }
  });
});

describe("offline", () => {
  test("after one visit the game starts and plays without the server, and its win reaches it later", async () => {
    const first = await startServer();
    let server = first;
    const browser = await launch();
    try {
      const page = await openGame(browser, first.url + "?lang=en");
      await waitFor(page, () => page.lines.some(line => line.includes("BACKEND: connected to the server")),
                    "the sign-in", 30000);
      await keptForOffline(page);
      await storageWritten(page);
      await first.stop({ keepData: true });
      server = null;

      // No server at all: the page, the game and its packs come from the service worker.
      await reopen(page, first.url + "?lang=en&scene=game:1_1");
      await waitFor(page, shapes => shapes.filter(s => s.image === "bg.png").length === 36, "the board", 30000);
      await eventually(() => page.evaluate(() => Module._kelo_play_bots_win() === 1), "the bot's win on the deal");
      await waitFor(page, found => found.some(text("Played offline: not ranked")), "the offline win", 60000);
      await storageWritten(page);

      server = await startServer({ listen: first.address, dataDir: first.dataDir });
      await reopen(page, first.url + "?lang=en");
      await eventually(() => server.rows("SELECT COUNT(*) FROM opened_levels WHERE map_id = 1 AND level_id = 2")[0][0] === 1,
                       "the offline win on the server", 60000);
    } finally {
      await browser.close();
      if (server) await server.stop();
      else fs.rmSync(first.dataDir, { recursive: true, force: true });
    }
  });
});

describe("a new build", () => {
  let scratch;
  let server;
  before(async () => {
    // A copy of the site, time stamps and all (so its compressed copies stay current), that the
    // test turns into another build.
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kelo-web-build-"));
    fs.cpSync(paths.site, path.join(scratch, "site"), { recursive: true, preserveTimestamps: true });
    server = await startServer({ site: path.join(scratch, "site") });
  });
  after(async () => {
    if (server) await server.stop();
    fs.rmSync(scratch, { recursive: true, force: true });
  });

  // Another build of the site: a changed page, and the worker and compressed copies for it, as
  // tools/build-web writes them.
  function deployAnotherBuild() {
    const site = path.join(scratch, "site");
    const page = path.join(site, "index.html");
    fs.writeFileSync(page, fs.readFileSync(page, "utf8") + "<!-- another build -->\n");
    const shell = JSON.parse(fs.readFileSync(path.join(site, "sw.js"), "utf8").match(/^const SHELL = (.*);$/m)[1]);
    const tools = path.join(paths.source, "tools/web");
    execFileSync("python3", [path.join(tools, "worker.py"), "--template", path.join(paths.source, "hosts/web/page/sw.js"),
                             "--site", site, "--shell", ...shell]);
    execFileSync("python3", [path.join(tools, "compress.py"), site]);
    return fs.readFileSync(path.join(site, "sw.js"), "utf8").match(/^const BUILD = "(\w+)";$/m)[1];
  }

  test("takes over at the next start, alone in the cache", async () => {
    const browser = await launch();
    try {
      const url = server.url + "?internet=off&lang=en";
      const page = await openGame(browser, url);
      const old = await keptForOffline(page);
      const build = deployAnotherBuild();
      assert.notEqual(`kelotile-${build}`, old.cache);

      // The old build starts again while the new one is fetched beside it.
      await reopen(page, url);
      assert.ok(!(await page.content()).includes("another build"), "the old page, until the new build is whole");
      await eventually(() => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return Boolean(registration && registration.waiting);
      }), "the new build fetched", 120000);
      const both = await keptBuild(page);
      assert.deepEqual(Object.keys(both).sort(), [old.cache, `kelotile-${build}`].sort());

      // The next start is the new build's, from its own cache, and the old cache is gone.
      await reopen(page, url);
      await eventually(async () => (await page.content()).includes("another build"), "the new page");
      await firstFrame(page);
      const kept = await keptForOffline(page);
      assert.equal(kept.cache, `kelotile-${build}`);
    } finally {
      await browser.close();
    }
  });
});
