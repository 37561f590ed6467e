// Runs the browser suite under node's test runner, or reports it skipped (exit 77, which CTest
// reads as a skip) when there is no browser build to load. The check has to come before the
// runner: a test file that exits 77 inside `node --test` is counted as a failed file (exit 1).
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const paths = require("./support/paths");

const kSkipped = 77;

if (!fs.existsSync(path.join(paths.site, "game.wasm"))) {
  console.log(`no browser build in ${paths.site}: run tools/build-web (the browser tests are skipped)`);
  process.exit(kSkipped);
}
// Every *.test.js here, one file at a time: each starts its own server and browsers.
const files = fs.readdirSync(__dirname).filter(name => name.endsWith(".test.js")).sort()
  .map(name => path.join(__dirname, name));
const run = spawnSync(process.execPath, ["--test", "--test-concurrency=1", ...files], { stdio: "inherit" });
process.exit(run.status === null ? 1 : run.status);
