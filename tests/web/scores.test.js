// Ranked play in the browser against the real server: the daily challenge, reached from the
// map's Daily button, played on the server's deal and ranked on the day's board; and a ranked
// row of that board watched to its end, which is the row's score.
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");

const { launch, openGame, waitFor, steadyShape, tapShape, eventually } = require("./support/browser");
const paths = require("./support/paths");
const { startServer } = require("./support/server");

// The server on content of one map, the lesson and one easy level, which is then every day's
// challenge (the lesson is never chosen), so the bot wins it from any deal.
function oneLevelContent(folder) {
  const content = JSON.parse(fs.readFileSync(path.join(paths.source, "assets/mapObjects.json"), "utf8"));
  const map = content.objects[0];
  map.levelList = map.levelList.slice(0, 2);
  map.levelList[1].gameTypeCount = 60;
  const file = path.join(folder, "daily-content.json");
  fs.writeFileSync(file, JSON.stringify({ objects: [map] }));
  return file;
}

const text = wanted => shape => shape.text === wanted;

let server;
let scratch;
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kelo-web-scores-"));
  server = await startServer({ contentFile: oneLevelContent(scratch) });
});
after(async () => {
  if (server) await server.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The game from its start to the map, once the server's content has come down (a ranked deal
// is played on the server's content, whose version the report names).
async function openMap(browser) {
  const page = await openGame(browser, server.url + "?lang=en");
  await eventually(() => page.evaluate(() => FS.readdir("/data").some(name => name.endsWith("mapObjects.txt"))),
                   "the server's content", 60000);
  await tapShape(page, shape => shape.image === "redBar2.png", "the entrance's PLAY", 60000);
  // A first run of the map opens the first level's details on its own: the back key closes them.
  await waitFor(page, found => found.some(text("Top 20")), "the first level's details");
  await page.keyboard.press("Escape");
  await waitFor(page, found => !found.some(text("Top 20")) && found.some(text("Daily")), "the map alone");
  await tapShape(page, text("Daily"), "the map's Daily button");
  return page;
}

describe("ranked play", () => {
  let rowScore;

  test("the daily challenge from the map plays the server's deal and ranks on the day's board", async () => {
    const browser = await launch();
    try {
      const page = await openMap(browser);
      await waitFor(page, found => found.some(text("Your first start today is ranked!")), "the day's challenge");
      await tapShape(page, text("Play"), "the challenge's PLAY");
      await waitFor(page, shapes => shapes.filter(s => s.image === "bg.png").length === 36, "the board", 30000);
      // The bot's winning moves, given as the player's; the server plays them again.
      await eventually(() => page.evaluate(() => Module._kelo_play_bots_win() === 1), "the bot's win on the deal");
      await waitFor(page, found => found.some(text("Rank 1 on the leaderboard")), "the server's rank", 120000);
      const daily = server.rows("SELECT score FROM daily_scores");
      assert.equal(daily.length, 1, server.log());
      assert.deepEqual(server.rows("SELECT COUNT(*) FROM level_scores"), [[0]], "not the level's board");
      rowScore = daily[0][0];
    } finally {
      await browser.close();
    }
  });

  test("a ranked row of the day's Top 20 plays back to the row's score", { timeout: 300000 }, async t => {
    if (rowScore === undefined) return t.skip("nothing was ranked");
    const browser = await launch();
    try {
      const page = await openMap(browser);
      await tapShape(page, text("Today's Top 20"), "the day's board button");
      // The row's watch button is on its line, at the right.
      const watchButton = shapes => {
        const score = shapes.find(text(String(rowScore)));
        return score && shapes.find(shape => shape.image === "play_button.png" && shape.x > score.x &&
                                             Math.abs(shape.y - score.y) < score.height / 2);
      };
      const watch = await steadyShape(page, watchButton, "the ranked row's watch button");
      await page.touchscreen.tap(watch.x, watch.y);
      await tapShape(page, text("4x"), "the fastest speed", 30000);
      await waitFor(page, found => found.some(text(`Final score: ${rowScore}`)), "the replay's end", 180000);
    } finally {
      await browser.close();
    }
  });
});
