// The browser build in headless Chromium, against the real server serving its page.
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");

const { launch, openGame, outline, waitFor, canvasPicture, storageWritten, viewport } = require("./support/browser");
const { differingShare } = require("./support/pictures");
const { findFigure } = require("./support/board");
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

describe("playing", () => {
  test("a drag over a figure collects it and counts a move", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&seed=3&scene=game:1_2`);
      const board = await waitFor(page, shapes => shapes.filter(s => s.image === "bg.png").length === 36, "the board");
      await settle(1500);  // the tiles drop in
      const texts = shapes => shapes.filter(s => s.text !== undefined).map(s => s.text).sort();
      const before = texts(await outline(page));
      const figure = findFigure(await outline(page));
      assert.ok(figure, "the board has a figure to collect");
      const [first, ...rest] = figure.path;
      await page.touchscreen.touchStart(first.x, first.y);
      let at = first;
      for (const next of rest) {
        for (let step = 1; step <= 4; step++) {
          await page.touchscreen.touchMove(at.x + (next.x - at.x) * step / 4, at.y + (next.y - at.y) * step / 4);
        }
        at = next;
      }
      await page.touchscreen.touchEnd();
      const after = texts(await waitFor(page, shapes => JSON.stringify(texts(shapes)) !== JSON.stringify(before),
                                        "the bars to change", 10000));
      // One of the numbers is the moves left, and it went down by one.
      const movesBefore = before.map(Number).filter(n => Number.isInteger(n) && after.includes(String(n - 1)));
      assert.ok(movesBefore.length > 0, `no counter went down by one: ${before} -> ${after}`);
      assert.ok(board.length > 0);
    } finally {
      await browser.close();
    }
  });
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
      await page.goto(`${server.url}?internet=off&lang=en&scene=menu`, { waitUntil: "load" });
      // As long as the first load may take on a slow machine: the reload compiles the game again.
      await page.waitForFunction(() => window.Module && Module._kelo_frames_drawn && Module._kelo_frames_drawn() > 0,
                                 { timeout: 90000 });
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
      const query = `import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT d.device_os, p.profile_info IS NOT NULL FROM devices d JOIN players p USING (player_id) WHERE d.device_id = ?", (sys.argv[2],)).fetchone()
print(row)`;
      let answer = "";
      for (let tries = 0; tries < 100 && !answer.includes("1)"); tries++) {
        answer = execFileSync("python3", ["-c", query, path.join(server.dataDir, "kelotile-server.db"), deviceId]).toString();
        if (!answer.includes("1)")) await settle(200);
      }
      assert.equal(answer.trim(), "('WEB', 1)", server.log());
    } finally {
      await browser.close();
    }
  });
});
