// Finding a figure on the board from the page's outline of the game screen: every tile is a
// "bg.png" with its food's picture on top, in a 6 x 6 grid.
const FIGURES = [
  [[0, 0], [1, 0], [2, 0], [3, 0]],  // line
  [[0, 0], [1, 0], [0, 1], [1, 1]],  // square
  [[0, 0], [0, 1], [0, 2], [1, 2]],  // L
  [[0, 0], [1, 0], [1, 1], [2, 1]],  // S/Z
  [[0, 0], [1, 0], [2, 0], [1, 1]],  // T
];

// Every rotation and mirror image of a figure, each as cells from (0, 0).
function orientations(cells) {
  const seen = new Map();
  let shape = cells;
  for (let mirror = 0; mirror < 2; mirror++) {
    for (let turn = 0; turn < 4; turn++) {
      shape = shape.map(([x, y]) => [y, -x]);
      const minX = Math.min(...shape.map(c => c[0])), minY = Math.min(...shape.map(c => c[1]));
      const normal = shape.map(([x, y]) => [x - minX, y - minY]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
      seen.set(JSON.stringify(normal), normal);
    }
    shape = shape.map(([x, y]) => [-x, y]);
  }
  return [...seen.values()];
}

// The cells in an order a finger can drag through, each next to the one before (the T's
// middle is passed twice).
function dragOrder(cells) {
  const near = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) === 1;
  const permute = (left, done) => {
    if (left.length === 0) return done;
    for (let i = 0; i < left.length; i++) {
      if (done.length && !near(done[done.length - 1], left[i])) continue;
      const found = permute([...left.slice(0, i), ...left.slice(i + 1)], [...done, left[i]]);
      if (found) return found;
    }
    return null;
  };
  const simple = permute(cells, []);
  if (simple) return simple;
  const middle = cells.find(c => cells.filter(o => near(c, o)).length === 3);
  const ends = cells.filter(c => c !== middle);
  return [ends[0], middle, ends[1], middle, ends[2]];
}

function tileGrid(shapes) {
  const tiles = shapes.filter(s => s.image === "bg.png");
  const food = tile => shapes.find(s => s.image && s.image !== "bg.png" && Math.abs(s.x - tile.x) < 2 &&
                                        Math.abs(s.y - tile.y) < 2 && s.width < tile.width);
  const xs = [...new Set(tiles.map(t => Math.round(t.x)))].sort((a, b) => a - b);
  const ys = [...new Set(tiles.map(t => Math.round(t.y)))].sort((a, b) => a - b);
  const grid = new Map();
  for (const tile of tiles) {
    const picture = food(tile);
    grid.set(`${xs.indexOf(Math.round(tile.x))},${ys.indexOf(Math.round(tile.y))}`,
             { x: tile.x, y: tile.y, food: picture ? picture.image : null });
  }
  return grid;
}

// A figure of four tiles of one food, with the points to drag through; null when there is none.
function findFigure(shapes) {
  const grid = tileGrid(shapes);
  for (const figure of FIGURES) {
    for (const shape of orientations(figure)) {
      for (let x = 0; x < 6; x++) {
        for (let y = 0; y < 6; y++) {
          const cells = shape.map(([dx, dy]) => [x + dx, y + dy]);
          const tiles = cells.map(([cx, cy]) => grid.get(`${cx},${cy}`));
          if (tiles.some(t => !t || !t.food) || tiles.some(t => t.food !== tiles[0].food)) continue;
          const path = dragOrder(cells).map(([cx, cy]) => grid.get(`${cx},${cy}`));
          return { food: tiles[0].food, path };
        }
      }
    }
  }
  return null;
}

// Drags one finger through the points (CSS pixels of the page), in four steps between each two,
// through the DevTools protocol's touch events. `otherFinger`, a point, puts a second finger
// down there once the first has moved, moves it, and lifts it before the first ends: a phone's
// stray finger, which the game must ignore.
async function dragAlong(page, points, { otherFinger = null } = {}) {
  const session = await page.createCDPSession();
  const send = (type, touchPoints) => session.send("Input.dispatchTouchEvent", { type, touchPoints });
  const first = (x, y) => ({ x, y, id: 1 });
  const steps = [];
  for (let i = 1; i < points.length; i++) {
    for (let step = 1; step <= 4; step++) {
      steps.push({ x: points[i - 1].x + (points[i].x - points[i - 1].x) * step / 4,
                   y: points[i - 1].y + (points[i].y - points[i - 1].y) * step / 4 });
    }
  }
  try {
    await send("touchStart", [first(points[0].x, points[0].y)]);
    const strayAt = Math.min(1, steps.length - 1), strayGone = Math.max(strayAt, steps.length - 2);
    for (let i = 0; i < steps.length; i++) {
      const here = first(steps[i].x, steps[i].y);
      const stray = otherFinger && i >= strayAt && i <= strayGone ? { x: otherFinger.x + (i - strayAt) * 3, y: otherFinger.y, id: 2 } : null;
      if (stray && i === strayAt) await send("touchStart", [here, stray]);
      await send("touchMove", stray ? [here, stray] : [here]);
      if (stray && i === strayGone) await send("touchEnd", [here]);  // the second finger lifted
    }
    await send("touchEnd", []);
  } finally {
    await session.detach();
  }
}

module.exports = { findFigure, orientations, dragAlong };
