// The game's server on a free loopback port, serving the browser build's site beside /ws, with
// a database of its own in a fresh folder; stopped by stop().
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const paths = require("./paths");

function startServer() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "kelo-web-server-"));
  const child = spawn(paths.server, ["--config", path.join(paths.source, "server/kelotile-server.json"),
                                     "--data-dir", dataDir, "--web-root", paths.site, "--listen", "127.0.0.1:0"],
                      { env: { ...process.env, KELO_SERVER_CONTENT_FILE: path.join(paths.source, "assets/mapObjects.json") },
                        stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", chunk => { log += chunk; });
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("the server did not start:\n" + log)), 15000);
    child.stdout.on("data", chunk => {
      out += chunk;
      const found = out.match(/^listening on (\S+)$/m);
      if (!found) return;
      clearTimeout(timer);
      resolve({
        url: `http://${found[1]}/`,
        dataDir,
        log: () => log,
        stop: () => new Promise(done => {
          child.once("exit", () => { fs.rmSync(dataDir, { recursive: true, force: true }); done(); });
          child.kill("SIGTERM");
        }),
      });
    });
    child.once("exit", code => reject(new Error(`the server ended (${code}):\n${log}`)));
  });
}

module.exports = { startServer };
