// The browser build's budgets, measured in headless Chromium against the real server:
//   - the download (page, JavaScript, WebAssembly and asset packs, as sent: compressed) for
//     the largest art tier, at most 8 MB;
//   - the first frame within 2 s of the page's start, the median of three fresh loads;
//   - an idle screen draws 0 frames a second.
// Prints one line per figure with its budget, and exits 1 when one is over it.
//
//   node bench/web/budgets.js        (after tools/build-web and the desktop build)
const path = require("node:path");
const testsWeb = path.join(__dirname, "../../tests/web");
const { launch, openGame } = require(path.join(testsWeb, "support/browser"));
const { startServer } = require(path.join(testsWeb, "support/server"));

const MB = 1024 * 1024;

async function load(server, viewport, query = "") {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(server.url + "?internet=off&lang=en" + query, { waitUntil: "load" });
    await page.waitForFunction(() => performance.getEntriesByName("kelo-first-frame").length > 0, { timeout: 30000 });
    // Every pack is in once the game has launched.
    await page.waitForFunction(() => Module._kelo_frames_drawn() > 0);
    const figures = await page.evaluate(() => {
      const navigation = performance.getEntriesByType("navigation")[0];
      const resources = performance.getEntriesByType("resource");
      return {
        firstFrame: performance.getEntriesByName("kelo-first-frame")[0].startTime,
        bytes: navigation.transferSize + resources.reduce((sum, entry) => sum + entry.transferSize, 0),
        files: resources.map(entry => entry.name.replace(/^.*\//, "")),
      };
    });
    return { page, browser, figures };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

async function idleFramesPerSecond(page) {
  // A screen is idle once nothing has drawn for a second.
  let last = await page.evaluate(() => Module._kelo_frames_drawn());
  for (let quiet = 0, waited = 0; quiet < 1000 && waited < 30000; waited += 250) {
    await new Promise(resolve => setTimeout(resolve, 250));
    const now = await page.evaluate(() => Module._kelo_frames_drawn());
    quiet = now === last ? quiet + 250 : 0;
    last = now;
  }
  const seconds = 3;
  const before = await page.evaluate(() => Module._kelo_frames_drawn());
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const after = await page.evaluate(() => Module._kelo_frames_drawn());
  return (after - before) / seconds;
}

async function main() {
  const server = await startServer();
  let over = false;
  const report = (name, value, unit, budget) => {
    const ok = value <= budget;
    over = over || !ok;
    console.log(`${name.padEnd(34)} ${value.toFixed(unit === "MB" ? 2 : 1).padStart(8)} ${unit.padEnd(4)} budget ${budget} ${unit}  ${ok ? "ok" : "OVER"}`);
  };
  try {
    // A phone of 360 x 640 CSS pixels at 3 pixels each: a 1080 x 1920 canvas, the largest tier.
    const largest = { width: 360, height: 640, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
    const firstFrames = [];
    let download = 0;
    let idle = 0;
    for (let run = 0; run < 3; run++) {
      const { page, browser, figures } = await load(server, largest);
      try {
        firstFrames.push(figures.firstFrame);
        download = Math.max(download, figures.bytes);
        if (run === 0) console.log(`files: ${figures.files.join(" ")}`);
      } finally {
        await browser.close();
      }
    }
    // The screen the desktop's render_idle finds idle, the launch screen. (The home screen keeps
    // an animation going, on the desktop as here.)
    const { page, browser } = await load(server, largest, "&scene=launch");
    try {
      idle = await idleFramesPerSecond(page);
    } finally {
      await browser.close();
    }
    firstFrames.sort((a, b) => a - b);
    report("download (compressed, largest tier)", download / MB, "MB", 8);
    report("first frame after the page started", firstFrames[1], "ms", 2000);
    report("idle screen", idle, "fps", 0);
  } finally {
    await server.stop();
  }
  process.exit(over ? 1 : 0);
}

main().catch(error => { console.error(error); process.exit(2); });
