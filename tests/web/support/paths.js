// Where the programs and the site are: the test's environment names them (CTest does, see
// tests/web/CMakeLists.txt), else the usual build folders of the source tree.
const path = require("node:path");

const source = process.env.KELO_SOURCE_DIR || path.resolve(__dirname, "../../..");
module.exports = {
  source,
  site: process.env.KELO_WEB_SITE || path.join(source, "build-web/site"),
  server: process.env.KELO_SERVER_BINARY || path.join(source, "build/server/kelotile-server"),
  kelotile: process.env.KELO_KELOTILE_BINARY || path.join(source, "build/hosts/desktop/kelotile"),
};
