// Debian's Chromium, headless, driven by puppeteer-core: a fresh profile for every browser (so
// its storage starts empty unless a test reuses one), WebGL on SwiftShader, touch emulated.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const chromium = process.env.KELO_CHROMIUM || "/usr/bin/chromium";

// The canvas is 270 x 480 CSS pixels at a pixel ratio of 2: 540 x 960, the design's own size,
// which the desktop's screenshots are taken at.
const viewport = { width: 270, height: 480, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

function newProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "kelo-chromium-"));
}

async function launch(profile = newProfile()) {
  const args = [
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync",
    "--disable-default-apps", "--mute-audio", `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, protocolTimeout: 180000 });
  browser.profile = profile;
  return browser;
}

// A page of the game at `url`, its console kept in page.lines, once it has drawn.
async function openGame(browser, url) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", message => page.lines.push(message.text()));
  page.on("pageerror", error => page.lines.push("page error: " + error.message));
  page.on("dialog", dialog => dialog.dismiss());
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module._kelo_frames_drawn && Module._kelo_frames_drawn() > 0,
                             { timeout: 90000 });
  return page;
}

// What the game shows: its pictures and texts, each with its place in CSS pixels of the canvas.
async function outline(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._kelo_scene_outline())));
}

async function waitFor(page, test, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const shapes = await outline(page);
    if (test(shapes)) return shapes;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; the page said:\n${page.lines.join("\n")}`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// The canvas as drawn, at its pixel size (PNG bytes).
async function canvasPicture(page) {
  const canvas = await page.$("#canvas");
  return canvas.screenshot({ type: "png" });
}

// Waits until every change the game made to its storage has been written back.
async function storageWritten(page) {
  await page.waitForFunction(() => {
    const storage = Module.keloStorage;
    return storage.done > 0 && !storage.pending && !storage.busy && !storage.again;
  }, { timeout: 20000 });
}

module.exports = { launch, newProfile, openGame, outline, waitFor, canvasPicture, storageWritten, viewport };
