// The browser build on phones and a tablet, with touch emulated: a small phone, a tall 20:9 one
// and a tablet, at pixel ratios of 2 and 3. The canvas keeps the design's shape inside the safe
// area whatever the window does, a level plays by touch (a second finger changes nothing), the
// phone turns mid-level, and the page's own gestures (back, pinch, hiding) are the game's.
const assert = require("node:assert/strict");
const { after, before, describe, test } = require("node:test");

const { launch, openGame, outline, waitFor, tapShape } = require("./support/browser");
const { dragAlong, findFigure } = require("./support/board");
const { startServer } = require("./support/server");

const PHONES = [
  { name: "a small phone", width: 320, height: 568, deviceScaleFactor: 2 },
  { name: "a tall 20:9 phone", width: 360, height: 800, deviceScaleFactor: 3 },
  { name: "a tablet", width: 768, height: 1024, deviceScaleFactor: 2 },
].map(phone => ({ ...phone, hasTouch: true, isMobile: true }));

// The insets of a phone with a notch and a home bar, in CSS pixels.
const NOTCH = { top: 44, bottom: 34, left: 0, right: 0 };

let server;
before(async () => { server = await startServer(); });
after(async () => { if (server) await server.stop(); });

const settle = milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds));
const tiles = shapes => shapes.filter(s => s.image === "bg.png");
const numbers = shapes => shapes.filter(s => s.text !== undefined && /^\d+$/.test(s.text)).map(s => Number(s.text));

async function canvasBox(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height, right: box.right,
             bottom: box.bottom, pixels: [canvas.width, canvas.height], ratio: devicePixelRatio,
             window: [innerWidth, innerHeight] };
  });
}

// The canvas has the design's shape, fills the window's safe area in one direction, and has a
// drawing buffer pixel for each device pixel.
function assertFits(box, insets = { top: 0, bottom: 0, left: 0, right: 0 }) {
  const [width, height] = box.window;
  const room = { width: width - insets.left - insets.right, height: height - insets.top - insets.bottom };
  assert.ok(Math.abs(box.width / box.height - 540 / 960) < 0.01, `the canvas is ${box.width} x ${box.height}`);
  assert.ok(box.left >= insets.left - 0.5 && box.right <= width - insets.right + 0.5, JSON.stringify(box));
  assert.ok(box.top >= insets.top - 0.5 && box.bottom <= height - insets.bottom + 0.5, JSON.stringify(box));
  assert.ok(Math.abs(box.width - room.width) < 1 || Math.abs(box.height - room.height) < 1, JSON.stringify(box));
  assert.deepEqual(box.pixels, [Math.round(box.width * box.ratio), Math.round(box.height * box.ratio)]);
}

// A figure dragged on the board (with a stray second finger when asked) counts one move: one of
// the numbers on the screen goes down by one.
async function playOneMove(page, options) {
  await settle(1500);  // the tiles drop in (again)
  const shapes = await outline(page);
  const figure = findFigure(shapes);
  assert.ok(figure, "the board has a figure to collect");
  await dragAlong(page, figure.path, options);
  const before = numbers(shapes);
  const after = numbers(await waitFor(page, found => JSON.stringify(numbers(found)) !== JSON.stringify(before),
                                      "the bars to change", 15000));
  assert.ok(before.some(n => after.includes(n - 1) && !after.includes(n)), `no counter went down by one: ${before} -> ${after}`);
}

for (const phone of PHONES) {
  describe(phone.name, () => {
    test("starts with the canvas of the design's shape inside the safe area of a notched screen", async () => {
      const browser = await launch();
      try {
        const page = await openGame(browser, `${server.url}?internet=off&lang=en&scene=menu`, phone);
        assertFits(await canvasBox(page));
        const session = await page.createCDPSession();
        await session.send("Emulation.setSafeAreaInsetsOverride", { insets: NOTCH });
        await page.waitForFunction(top => {
          const canvas = document.getElementById("canvas");
          const box = canvas.getBoundingClientRect();
          return box.top >= top - 0.5 && canvas.height === Math.round(box.height * devicePixelRatio);
        }, {}, NOTCH.top);
        assertFits(await canvasBox(page), NOTCH);
      } finally {
        await browser.close();
      }
    });

    test("plays a level by touch, a second finger on the board changing nothing, and turns mid-level", async () => {
      const browser = await launch();
      try {
        const page = await openGame(browser, `${server.url}?internet=off&lang=en&seed=3&scene=game:1_2`, phone);
        await waitFor(page, shapes => tiles(shapes).length === 36, "the board");
        await playOneMove(page);
        const stray = tiles(await outline(page))[0];
        await playOneMove(page, { otherFinger: { x: stray.x, y: stray.y } });
        // Turned to landscape: the canvas follows at once, and the level plays on.
        const turned = { ...phone, width: phone.height, height: phone.width };
        await page.setViewport(turned);
        await page.waitForFunction(height => {
          const canvas = document.getElementById("canvas");
          const box = canvas.getBoundingClientRect();
          return box.height <= height && canvas.height === Math.round(box.height * devicePixelRatio);
        }, {}, turned.height);
        assertFits(await canvasBox(page));
        await waitFor(page, shapes => tiles(shapes).length === 36 && tiles(shapes).every(t => t.y < turned.height),
                      "the board in landscape");
        await playOneMove(page);
      } finally {
        await browser.close();
      }
    });
  });
}

describe("the page's own gestures", () => {
  const phone = PHONES[1];

  test("the browser's back is the game's back key, and the game stays on the page", async () => {
    const browser = await launch();
    try {
      // A first run of the map opens the first level's details.
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&scene=menu`, phone);
      await tapShape(page, shape => shape.text === "First Harvest", "the first level's details", 30000);
      await page.goBack({ timeout: 2000 }).catch(() => null);  // a same-document entry: no navigation
      await waitFor(page, shapes => !shapes.some(s => s.text === "First Harvest"), "the details closed");
      assert.ok(await page.evaluate(() => Module._kelo_frames_drawn() > 0), "the same page");
    } finally {
      await browser.close();
    }
  });

  test("a pinch does not zoom the page", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, `${server.url}?internet=off&lang=en&scene=menu`, phone);
      const session = await page.createCDPSession();
      await session.send("Input.synthesizePinchGesture", { x: phone.width / 2, y: phone.height / 2, scaleFactor: 2.5,
                                                           gestureSourceType: "touch" });
      assert.equal(await page.evaluate(() => visualViewport.scale), 1);
    } finally {
      await browser.close();
    }
  });

  test("a hidden page is silent and draws nothing, and goes on when shown", async () => {
    const browser = await launch();
    try {
      const page = await openGame(browser, `${server.url}?lang=en&internet=off&scene=menu`, phone);
      await page.touchscreen.tap(5, 5);  // audio starts at the first touch
      const state = () => page.evaluate(() => Module.keloAudio.context.state);
      await page.waitForFunction(() => Module.keloAudio.context.state === "running");
      const other = await browser.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.hidden && Module.keloAudio.context.state === "suspended");
      const frames = await page.evaluate(() => Module._kelo_frames_drawn());
      await settle(1000);
      assert.equal(await page.evaluate(() => Module._kelo_frames_drawn()), frames, "no frames while hidden");
      await page.bringToFront();
      await page.waitForFunction(() => !document.hidden && Module._kelo_frames_drawn() > 0);
      await page.waitForFunction(() => Module.keloAudio.context.state === "running");
      assert.equal(await state(), "running");
    } finally {
      await browser.close();
    }
  });
});
