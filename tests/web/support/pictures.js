// Comparing two pictures of the same screen: the share of pixels whose colour differs by more
// than a threshold in any channel. Rasterisers differ in edges and text anti-aliasing, never in
// what is where, so a small share of differing pixels is the same screen.
const fs = require("node:fs");
const { PNG } = require("pngjs");

function differingShare(aBytes, bBytes, threshold = 48) {
  const a = PNG.sync.read(aBytes);
  const b = PNG.sync.read(bBytes);
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`the pictures differ in size: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let differing = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(a.data[i + c] - b.data[i + c]) > threshold) { differing++; break; }
    }
  }
  return differing / (a.width * a.height);
}

module.exports = { differingShare, read: file => fs.readFileSync(file) };
