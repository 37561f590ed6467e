// The game's server on loopback, serving the browser build's site beside /ws, with a database of
// its own.
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const paths = require("./paths");

// The rows `sql` selects from the server's SQLite database, each an array of its values.
function rowsOf(database, sql, parameters = []) {
  const program = `import json, sqlite3, sys
print(json.dumps(sqlite3.connect(sys.argv[1]).execute(sys.argv[2], json.loads(sys.argv[3])).fetchall()))`;
  return JSON.parse(execFileSync("python3", ["-c", program, database, sql, JSON.stringify(parameters)]).toString());
}

// Options: `contentFile`, the content it serves; `site`, the folder of the page (the build's
// own unless a test serves a copy); `listen`, its address ("127.0.0.1:0": a free port); and
// `dataDir`, a folder whose database a stopped server left (a fresh one otherwise). stop()
// removes the data folder unless asked to keep it ({ keepData: true }) for a restart.
function startServer({ contentFile = path.join(paths.source, "assets/mapObjects.json"), site = paths.site,
                       listen = "127.0.0.1:0", dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "kelo-web-server-")) } = {}) {
  const child = spawn(paths.server, ["--config", path.join(paths.source, "server/kelotile-server.json"),
                                     "--data-dir", dataDir, "--web-root", site, "--listen", listen],
                      { env: { ...process.env, KELO_SERVER_CONTENT_FILE: contentFile },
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
        address: found[1],
        dataDir,
        log: () => log,
        rows: (sql, parameters) => rowsOf(path.join(dataDir, "kelotile-server.db"), sql, parameters),
        stop: ({ keepData = false } = {}) => new Promise(done => {
          child.once("exit", () => {
            if (!keepData) fs.rmSync(dataDir, { recursive: true, force: true });
            done();
          });
          child.kill("SIGTERM");
        }),
      });
    });
    child.once("exit", code => reject(new Error(`the server ended (${code}):\n${log}`)));
  });
}

module.exports = { startServer };
