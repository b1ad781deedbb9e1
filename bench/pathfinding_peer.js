// The peer run: the npm package pathfinding (its A* and its jump point search, 8-connected with
// no corner cutting) over a grid map and its scenarios, timed the way our scenario study is
// (the whole set, one thread), written as a Google Benchmark report for bench_table.
// Usage: node pathfinding_peer.js MAP SCEN REPORT.json CASE
// (the package is found through NODE_PATH; scripts/bench.sh installs it).
'use strict';
const fs = require('fs');
const PF = require('pathfinding');

const [mapPath, scenPath, reportPath, caseName] = process.argv.slice(2);
if (!caseName) {
  console.error('usage: node pathfinding_peer.js MAP SCEN REPORT.json CASE');
  process.exit(2);
}

function readMap(path) {
  const lines = fs.readFileSync(path, 'latin1').split(/\r?\n/);
  if (lines[0] !== 'type octile') throw new Error(`${path}: line 1: expected "type octile"`);
  const height = Number(lines[1].split(' ')[1]);
  const width = Number(lines[2].split(' ')[1]);
  const matrix = [];
  for (let y = 0; y < height; ++y) {
    const row = lines[4 + y];
    if (row === undefined || row.length !== width) throw new Error(`${path}: line ${5 + y}: not ${width} cells`);
    matrix.push(Array.from(row, (c) => (c === '.' || c === 'G' || c === 'S' ? 0 : 1)));
  }
  return { width, height, matrix };
}

function readScenarios(path) {
  const lines = fs.readFileSync(path, 'latin1').split(/\r?\n/);
  const scenarios = [];
  for (let i = 1; i < lines.length; ++i) {
    const f = lines[i].trim().split(/[ \t]+/);
    if (f.length !== 9) continue;
    scenarios.push({ sx: +f[4], sy: +f[5], gx: +f[6], gy: +f[7], optimal: +f[8] });
  }
  return scenarios;
}

function pathLength(path) {
  let length = 0;
  for (let i = 1; i < path.length; ++i) {
    const diagonal = path[i][0] !== path[i - 1][0] && path[i][1] !== path[i - 1][1];
    length += diagonal ? Math.SQRT2 : 1;
  }
  return length;
}

const map = readMap(mapPath);
const scenarios = readScenarios(scenPath);
const grid = new PF.Grid(map.width, map.height, map.matrix);
const finders = [
  ['pathfinding A*', () => new PF.AStarFinder({ diagonalMovement: PF.DiagonalMovement.OnlyWhenNoObstacles,
                                                heuristic: PF.Heuristic.octile })],
  // The jump point search's own default heuristic is manhattan, which overestimates diagonal
  // moves and gives longer paths; octile, as A* takes it, keeps both optimal.
  ['pathfinding JPS', () => new PF.JumpPointFinder({ diagonalMovement: PF.DiagonalMovement.OnlyWhenNoObstacles,
                                                     heuristic: PF.Heuristic.octile })],
];

const benchmarks = [];
const notes = [];
for (const [name, make] of finders) {
  const finder = make();
  let optimal = 0, found = 0, worst = 1;
  const t0 = process.hrtime.bigint();
  const lengths = [];
  for (const s of scenarios) {
    // The library's finders mark the grid's nodes, so every search takes a fresh copy, as its
    // documentation asks.
    lengths.push(pathLength(finder.findPath(s.sx, s.sy, s.gx, s.gy, grid.clone())));
  }
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  scenarios.forEach((s, i) => {
    if (s.sx === s.gx && s.sy === s.gy) { ++found; ++optimal; return; }
    if (lengths[i] === 0) return;
    ++found;
    if (Math.abs(lengths[i] - s.optimal) <= 1e-9 * Math.max(1, s.optimal)) ++optimal;
    else worst = Math.max(worst, lengths[i] / s.optimal);
  });
  for (const aggregate of ['median']) {
    benchmarks.push({ name: `${caseName}/${name}`, run_name: `${caseName}/${name}`, run_type: 'aggregate',
                      aggregate_name: aggregate, iterations: 1, real_time: ms, cpu_time: ms, time_unit: 'ms' });
  }
  notes.push(`${name}: ${found} of ${scenarios.length} found, ${optimal} as long as the published optimum` +
             (optimal < found ? `, the longest ${worst.toFixed(4)} times it` : ''));
  console.error(`${(ms / 1000).toFixed(1)} s; ${notes[notes.length - 1]}`);
}

const report = {
  context: {
    date: new Date().toISOString(),
    'legend.peer': `\`pathfinding A*\`, \`pathfinding JPS\`: the npm package pathfinding ` +
      `${require('pathfinding/package.json').version} on node ${process.versions.node}, its A* and its jump ` +
      `point search (both with the octile heuristic), 8-connected without corner cutting, over the same map and ` +
      `scenarios, one run of the whole set each (a fresh copy of the grid per search, as the library ` +
      `requires; the copies are timed too): ${notes.join('; ')}.`,
  },
  benchmarks,
};
fs.writeFileSync(reportPath, JSON.stringify(report, null, 2));
