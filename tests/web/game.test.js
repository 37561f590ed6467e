// The browser build in headless Chromium, against the real server serving its page.
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");

const { launch, openGame, reopen, outline, waitFor, eventually, canvasPicture, storageWritten, viewport } = require("./support/browser");
const { differingShare } = require("./support/pictures");
const paths = require("./support/paths");
const { startServer } = require("./support/server");

// run.js skips the suite when there is no browser build; run directly, say why it cannot load.
if (!fs.existsSync(path.join(paths.site, "game.wasm"))) {
  throw new Error(`no browser build in ${paths.site}: run tools/build-web first`);
}

let server;
before(async () => { server = await startServer(); });
after(async () => { if (server) await server.stop(); });

const settle = milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds));

// The desktop's offscreen picture of a named screen, at the canvas's pixel size.
function desktopPicture(scene, seconds) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "kelo-desktop-"));
  const file = path.join(dataDir, "shot.png");
  try {
    execFileSync(paths.kelotile, ["--screenshot", file, "--scene", scene, "--size", "540x960", "--seed", "7",
                                  "--after", String(seconds), "--data-dir", dataDir, "--lang", "en"],
                 { env: { ...process.env, KELO_INTERNET: "off" }, stdio: ["ignore", "ignore", "pipe"] });
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

describe("the page", () => {
  test("loads and draws the launch screen first, then the splash", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, server.url + "?internet=off&lang=en");
      const first = await outline(page);
      assert.ok(first.length > 0, "the first frame shows something");
      // The launch screen leads on to the splash by itself.
      await waitFor(page, shapes => JSON.stringify(shapes) !== JSON.stringify(first), "the next screen");
      assert.deepEqual(page.lines.filter(line => line.startsWith("page error")), []);
    } finally {
      await browser.close();
    }
  });

  // The browser has no social login yet: its entrance offers PLAY alone, in the middle, where
  // the desktop shows LOGIN beside it.
  test("offers PLAY alone on the entrance, without a LOGIN that could only fail", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&seed=7&scene=entrance`);
      const shapes = await waitFor(page, found => found.some(s => s.image === "redBar2.png"), "the PLAY button");
      assert.deepEqual(shapes.filter(s => s.image === "bttn_facebook.png"), []);
      assert.ok(!shapes.some(s => s.text === "Log In"), "no LOGIN title");
      const play = shapes.filter(s => s.image === "redBar2.png");
      assert.equal(play.length, 1);
      assert.ok(Math.abs(play[0].x - viewport.width / 2) < 2, `PLAY is centred at ${play[0].x}`);
    } finally {
      await browser.close();
    }
  });

  // The canvas says nothing to a screen reader: a dialog's title as it opens (and a level's
  // result) goes to a polite live region the page gets beside it.
  test("says a dialog's title through an ARIA live region", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&seed=7&scene=settings`);
      await page.waitForFunction(() => {
        const region = document.getElementById("kelo-live-region");
        return region !== null && region.getAttribute("aria-live") === "polite" && region.textContent === "Settings";
      }, { timeout: 60000 });
    } finally {
      await browser.close();
    }
  });

  for (const scene of ["splash", "menu"]) {
    test(`draws the ${scene} screen as the desktop does`, async () => {
      const browser = await launch();
      try {
        const page = await openGame(browser, `${server.url}?internet=off&lang=en&seed=7&scene=${scene}`);
        // Long enough for the screen's entrance animations to end, on both sides.
        await settle(3000);
        const share = differingShare(await canvasPicture(page), desktopPicture(scene, 3));
        assert.ok(share < 0.05, `${(share * 100).toFixed(1)} % of the pixels differ from the desktop's`);
      } finally {
        await browser.close();
      }
    });
  }
});

describe("storage", () => {
  test("a reload keeps the player's record", async () => {
    const browser = await launch();
    try {
      // Starting a level takes a life, which the record keeps.
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&scene=game:1_2`);
      await storageWritten(page);
      // The game names its files as its own phone build did ("\\player.txt", backslash and all).
      const playerFile = () => {
        const name = FS.readdir("/data").find(file => file.endsWith("player.txt"));
        return name ? Array.from(FS.readFile("/data/" + name)) : [];
      };
      const saved = await page.evaluate(playerFile);
      assert.ok(saved.length > 0, "the record was saved");
      await reopen(page, `${server.url}?internet=off&lang=en&scene=menu`);
      const reloaded = await page.evaluate(playerFile);
      assert.deepEqual(reloaded, saved);
    } finally {
      await browser.close();
    }
  });
});

describe("online", () => {
  test("the game signs in to the server that served it and syncs the player's record", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, server.url + "?lang=en");
      await waitFor(page, () => page.lines.some(line => line.includes("BACKEND: connected to the server")),
                    "the connection", 20000);
      await storageWritten(page);
      const deviceId = (await page.evaluate(() => FS.readFile("/data/device_id.txt", { encoding: "utf8" }))).trim();
      assert.match(deviceId, /^[0-9a-f]{32}$/);
      // The server knows this browser as a device of a player, and holds that player's record.
      const query = "SELECT d.device_os, p.profile_info IS NOT NULL FROM devices d JOIN players p USING (player_id) WHERE d.device_id = ?";
      const rows = await eventually(() => {
        const found = server.rows(query, [deviceId]);
        return found.length && found[0][1] === 1 && found;
      }, "the player's record on the server");
      assert.deepEqual(rows, [["WEB", 1]], server.log());
    } finally {
      await browser.close();
    }
  });
});
