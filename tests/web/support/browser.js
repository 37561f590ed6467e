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

// A page of the game at `url` in the window `screen` (the suite's phone unless given), its
// console kept in page.lines, once it has drawn.
async function openGame(browser, url, screen = viewport) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", message => page.lines.push(message.text()));
  page.on("pageerror", error => page.lines.push("page error: " + error.message));
  page.on("dialog", dialog => dialog.dismiss());
  await page.setViewport(screen);
  await page.goto(url, { waitUntil: "load" });
  await firstFrame(page);
  return page;
}

// Waits for the page's first frame, as long as a first load may take on a slow machine.
async function firstFrame(page) {
  try {
    // The module's functions are there before its WebAssembly is: they may be called once it ran.
    await page.waitForFunction(() => window.Module && Module.calledRun && Module._kelo_frames_drawn() > 0,
                               { timeout: 90000 });
  } catch (error) {
    throw new Error(`no frame drawn (${error.message}); the page said:\n${page.lines.join("\n")}`);
  }
}

// The game at another address in the same page (a reload when it is the same).
async function reopen(page, url) {
  page.lines.length = 0;
  await page.goto(url, { waitUntil: "load" });
  await firstFrame(page);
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
    if (Date.now() > until) {
      const texts = shapes.filter(shape => shape.text !== undefined).map(shape => JSON.stringify(shape.text));
      throw new Error(`timed out waiting for ${what}; the screen shows ${texts.join(" ")}; the page said:\n` +
                      page.lines.join("\n"));
    }
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// The shape `find` picks from the screen's shapes, waited for until it stands still (a dialog
// scales in, a screen slides): the same place in three outlines in a row.
async function steadyShape(page, find, what, timeout) {
  let last = null;
  let still = 0;
  const shapes = await waitFor(page, found => {
    const shape = find(found);
    const same = shape && last && shape.x === last.x && shape.y === last.y && shape.width === last.width;
    still = same ? still + 1 : 0;
    last = shape;
    return still >= 2;
  }, what, timeout);
  return find(shapes);
}

// The first shape that passes `test`, once it stands still, touched in its middle.
async function tapShape(page, test, what, timeout) {
  const shape = await steadyShape(page, shapes => shapes.find(test), what, timeout);
  await page.touchscreen.tap(shape.x, shape.y);
  return shape;
}

// What `check` gives once it gives something (it may be async), asked every 200 ms.
async function eventually(check, what, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise(resolve => setTimeout(resolve, 200));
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

module.exports = {
  launch, newProfile, openGame, firstFrame, reopen, outline, waitFor, steadyShape, tapShape, eventually,
  canvasPicture, storageWritten, viewport,
};
