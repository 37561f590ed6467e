// The browser build's budgets, measured in headless Chromium against the real server:
//   - the first download, what a first visit fetches to reach the map and play map 1 (the page,
//     JavaScript, WebAssembly and the packs of its art tier), as sent (compressed; Chromium takes
//     Brotli from the loopback server, as from any HTTPS one): at most 3 MB for the largest tier
//     and 2 MB for the smallest; the same files' gzip copies are counted beside, for browsers and
//     servers without Brotli;
//   - the first frame against a blank WebGL page's in the same browser run, the medians of three
//     fresh loads of each: at most 1.5 times as long; and a start from the service worker's cache
//     against the blank page loaded again: at most 1.2 times as long;
//   - an idle screen draws 0 frames a second.
// Prints one line per figure with its budget, and exits 1 when one is over it.
//
//   node bench/web/budgets.js        (after tools/build-web and the desktop build)
const fs = require("node:fs");
const path = require("node:path");
const testsWeb = path.join(__dirname, "../../tests/web");
const { launch, firstFrame } = require(path.join(testsWeb, "support/browser"));
const { keptForOffline } = require(path.join(testsWeb, "support/offline"));
const paths = require(path.join(testsWeb, "support/paths"));
const { startServer } = require(path.join(testsWeb, "support/server"));

const MB = 1024 * 1024;
const RUNS = 3;

// A phone of 360 x 640 CSS pixels at 3 pixels each: a 1080 x 1920 canvas, the largest tier; and
// 270 x 480 at 2: the design's own 540 x 960, the smallest.
const LARGEST = { width: 360, height: 640, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const SMALLEST = { width: 270, height: 480, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// The least a page can do to show a WebGL picture: a context, one clear, one frame.
const BLANK_PAGE = `<!doctype html><html><head><meta name="viewport" content="width=device-width"></head>
<body style="margin:0;background:#1b1208"><canvas id="c" style="width:100vw;height:100vh"></canvas><script>
const canvas = document.getElementById("c");
canvas.width = innerWidth * devicePixelRatio; canvas.height = innerHeight * devicePixelRatio;
const gl = canvas.getContext("webgl");
gl.clearColor(0.1, 0.07, 0.03, 1); gl.clear(gl.COLOR_BUFFER_BIT);
requestAnimationFrame(() => performance.mark("kelo-first-frame"));
</script></body></html>`;
const BLANK_NAME = "blank-webgl.html";

async function newPage(browser, viewport) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", message => page.lines.push(message.text()));
  await page.setViewport(viewport);
  return page;
}

// A page that finds the blank page at the game's own address, answered by the browser's driver.
// (Only this one: a page whose requests are intercepted is kept from the HTTP cache.)
async function newBlankPage(browser, viewport) {
  const page = await newPage(browser, viewport);
  await page.setRequestInterception(true);
  page.on("request", request => {
    if (request.url().endsWith("/" + BLANK_NAME)) {
      request.respond({ status: 200, contentType: "text/html; charset=utf-8", body: BLANK_PAGE,
                        headers: { "Cache-Control": "max-age=3600" } });
    } else {
      request.continue();
    }
  });
  return page;
}

async function firstFrameTime(page) {
  await page.waitForFunction(() => performance.getEntriesByName("kelo-first-frame").length > 0, { timeout: 90000 });
  return page.evaluate(() => performance.getEntriesByName("kelo-first-frame")[0].startTime);
}

// The game's first frame and what the page fetched for it, once the game has launched (every
// pack is in then).
async function loadGame(page, url) {
  const encodings = new Map();
  const onResponse = response => encodings.set(response.url().replace(/^.*\//, ""), response.headers()["content-encoding"] || "none");
  page.on("response", onResponse);
  await page.goto(url, { waitUntil: "load" });
  const time = await firstFrameTime(page);
  await firstFrame(page);
  page.off("response", onResponse);
  const fetched = await page.evaluate(() => {
    const navigation = performance.getEntriesByType("navigation")[0];
    const resources = performance.getEntriesByType("resource").filter(entry => entry.name.startsWith(location.origin));
    return {
      bytes: navigation.transferSize + resources.reduce((sum, entry) => sum + entry.transferSize, 0),
      files: [...new Set(["index.html", ...resources.map(entry => new URL(entry.name).pathname.replace(/^\//, ""))])],
    };
  });
  return { time, ...fetched, encodings };
}

async function loadBlank(page, server) {
  await page.goto(server.url + BLANK_NAME, { waitUntil: "load" });
  return firstFrameTime(page);
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function gzipBytes(files) {
  return files.reduce((sum, name) => {
    const file = path.join(paths.site, name);
    return sum + fs.statSync(fs.existsSync(file + ".gz") ? file + ".gz" : file).size;
  }, 0);
}

// Fresh browsers, each starting cold (its GPU process too): one loads the blank page and loads it
// again, the other the game, fresh (the first download and first frame of the tier) and from
// the service worker's cache.
async function measure(server, viewport, url) {
  const figures = { game: [], blank: [], cachedGame: [], cachedBlank: [] };
  for (let run = 0; run < RUNS; run++) {
    const blankBrowser = await launch();
    try {
      const blankPage = await newBlankPage(blankBrowser, viewport);
      figures.blank.push(await loadBlank(blankPage, server));
      figures.cachedBlank.push(await loadBlank(blankPage, server));
    } finally {
      await blankBrowser.close();
    }
    const browser = await launch();
    try {
      const page = await newPage(browser, viewport);
      const first = await loadGame(page, url);
      figures.game.push(first.time);
      if (run === 0) Object.assign(figures, { bytes: first.bytes, files: first.files, encodings: first.encodings });
      figures.bytes = Math.max(figures.bytes, first.bytes);
      await keptForOffline(page);
      await page.close();
      const again = await newPage(browser, viewport);
      figures.cachedGame.push((await loadGame(again, url)).time);
    } finally {
      await browser.close();
    }
  }
  return figures;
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
    const digits = unit === "MB" || unit === "x" ? 2 : 1;
    console.log(`${name.padEnd(44)} ${value.toFixed(digits).padStart(8)} ${unit.padEnd(4)} budget ${budget} ${unit}  ${ok ? "ok" : "OVER"}`);
  };
  const show = (name, value, unit) => console.log(`${name.padEnd(44)} ${value.toFixed(unit === "MB" ? 2 : 0).padStart(8)} ${unit}`);
  try {
    const url = server.url + "?internet=off&lang=en";
    const largest = await measure(server, LARGEST, url);
    const smallest = await measure(server, SMALLEST, url);
    console.log(`files (largest tier): ${largest.files.map(name => `${name} (${largest.encodings.get(name) || "?"})`).join(" ")}`);
    console.log(`files (smallest tier): ${smallest.files.join(" ")}`);
    report("first download, largest tier (as sent)", largest.bytes / MB, "MB", 3);
    show("  the same files as gzip", gzipBytes(largest.files) / MB, "MB");
    report("first download, smallest tier (as sent)", smallest.bytes / MB, "MB", 2);
    show("  the same files as gzip", gzipBytes(smallest.files) / MB, "MB");
    for (const [tier, figures] of [["largest", largest], ["smallest", smallest]]) {
      show(`blank WebGL page, first frame (${tier})`, median(figures.blank), "ms");
      show(`game, first frame (${tier})`, median(figures.game), "ms");
      report(`  against the blank page (${tier})`, median(figures.game) / median(figures.blank), "x", 1.5);
      show(`blank page again, first frame (${tier})`, median(figures.cachedBlank), "ms");
      show(`game from the cache, first frame (${tier})`, median(figures.cachedGame), "ms");
      report(`  against the blank page again (${tier})`, median(figures.cachedGame) / median(figures.cachedBlank), "x", 1.2);
    }
    // The screen the desktop's render_idle finds idle, the launch screen. (The home screen keeps
    // an animation going, on the desktop as here.)
    const browser = await launch();
    try {
      const page = await newPage(browser, LARGEST);
      await loadGame(page, url + "&scene=launch");
      report("idle screen", await idleFramesPerSecond(page), "fps", 0);
    } finally {
      await browser.close();
    }
  } finally {
    await server.stop();
  }
  process.exit(over ? 1 : 0);
}

main().catch(error => { console.error(error); process.exit(2); });
