// The browser benchmark of the web edition, in headless Chromium on the local server:
//   web/load                          from the start of the page's navigation to the first
//                                     frame of the empty editor on the canvas
//   editor/click/medium/W1000/O300    a left click in the scene the native editor benchmark
//                                     clicks in, from the input event to the frame on the canvas
// Writes a report shaped as Google Benchmark's (medians as aggregates), which bench_table reads
// as the "web" variant of each case: a column of its own beside the native figures.
// Usage: node bench/web_bench.mjs SITE SCENE_FOLDER REPORT.json [--benchmark_filter=REGEX ...]
//        node bench/web_bench.mjs --matching [--benchmark_filter=REGEX ...]
// SCENE_FOLDER holds what web_bench_scene wrote. Other arguments are ignored.

import {existsSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {idle, loadEditor, scratchFolder, startBrowser} from '../tests/web/browser.mjs';

const kLoads = 9;
const kClicks = 21;  // as editor_bench
const kClient = [1920, 1080];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

function aggregate(name, values) {
  return {name: `${name}_median`, run_name: name, run_type: 'aggregate', aggregate_name: 'median',
          repetitions: values.length, real_time: median(values), cpu_time: median(values),
          time_unit: 'ms'};
}

async function measureLoads(browser) {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await browser.open({width: 1280, height: 800});
    await loadEditor(page, browser.url);
    // performance.now() counts from the start of the navigation.
    const {lastPresent, presents} = await page.evaluate(() => window.quorvane.statistics());
    if (presents < 1) throw new Error('the empty editor was never shown');
    times.push(lastPresent);
    await page.close();
  }
  return times;
}

// Builds the scene in the page with the clicks that build it natively, each handled before the
// next (the editor reads the live cursor), and checks it by its own save: the files W writes
// are the files the native build of the scene saves.
async function buildScene(browser, page, sceneFolder) {
  const steps = readFileSync(path.join(sceneFolder, 'build.txt'), 'utf8').split('\n')
      .filter((line) => line && !line.startsWith('#')).map((line) => line.split(' '));
  await page.evaluate(async (steps) => {
    const canvas = document.querySelector('#stage canvas');
    const r = canvas.getBoundingClientRect();
    const bar = canvas.height - 1080;
    for (const [kind, a, b] of steps) {
      if (kind === 'key') {
        for (const type of ['keydown', 'keyup']) {
          canvas.dispatchEvent(new KeyboardEvent(type, {key: a.toLowerCase(), code: `Key${a}`, bubbles: true}));
          await window.quorvane.idle();
        }
        continue;
      }
      const at = {clientX: r.left + Number(a), clientY: r.top + bar + Number(b), button: 0, bubbles: true};
      canvas.dispatchEvent(new MouseEvent('mousedown', at));
      canvas.dispatchEvent(new MouseEvent('mouseup', at));
      await window.quorvane.idle();
    }
  }, steps);
  await idle(page);

  const downloads = scratchFolder('web-bench');
  const cdp = await browser.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.focus('#stage canvas');
  await page.keyboard.press('KeyW');
  await idle(page);
  for (const name of ['obs.dat', 'path.dat']) {
    await page.click(name === 'obs.dat' ? '#download-obs' : '#download-path');
    const file = path.join(downloads, name);
    for (let tries = 0; !existsSync(file) || existsSync(`${file}.crdownload`); ++tries) {
      if (tries > 400) throw new Error(`${name} was not downloaded`);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    if (!readFileSync(file).equals(readFileSync(path.join(sceneFolder, name)))) {
      throw new Error(`the scene built in the browser is not the benchmark's: ${file} differs from ${path.join(sceneFolder, name)}`);
    }
  }
}

async function measureClicks(browser, sceneFolder) {
  const page = await browser.open({width: kClient[0] + 320, height: kClient[1] + 40});
  await loadEditor(page, `${browser.url}?client=${kClient[0]}x${kClient[1]}`);
  await buildScene(browser, page, sceneFolder);
  const box = await page.evaluate(() => {
    const canvas = document.querySelector('#stage canvas');
    const r = canvas.getBoundingClientRect();
    return {left: r.left, top: r.top, bar: canvas.height - 1080};
  });
  const clicks = readFileSync(path.join(sceneFolder, 'clicks.txt'), 'utf8').split('\n')
      .filter((line) => line && !line.startsWith('#')).map((line) => line.split(' ').map(Number));
  const times = [];
  for (let k = 0; k < kClicks; ++k) {
    const [x, y] = clicks[k % clicks.length];
    await page.mouse.move(box.left + x, box.top + box.bar + y);
    await idle(page);
    const before = await page.evaluate(() => window.quorvane.statistics().presents);
    await page.mouse.down();
    await idle(page);
    const after = await page.evaluate(() => window.quorvane.statistics());
    if (after.presents === before) throw new Error('a click showed no frame');
    times.push(after.lastPresent - after.lastInput);
    await page.mouse.up();
    await idle(page);
  }
  await page.close();
  return times;
}

const kCases = ['web/load/web', 'editor/click/medium/W1000/O300/web'];

function filterOf(args) {
  const given = args.find((a) => a.startsWith('--benchmark_filter='));
  return new RegExp(given ? given.slice('--benchmark_filter='.length) : '.');
}

async function main() {
  const args = process.argv.slice(2);
  // --matching [arguments]: prints the cases the arguments' filter takes, and nothing else.
  if (args[0] === '--matching') {
    const filter = filterOf(args);
    for (const name of kCases) if (filter.test(name)) console.log(name);
    return;
  }
  const [site, sceneFolder, report, ...rest] = args;
  if (!site || !sceneFolder || !report) {
    console.error('usage: node bench/web_bench.mjs SITE SCENE_FOLDER REPORT.json [--benchmark_filter=REGEX]');
    process.exit(2);
  }
  const filter = filterOf(rest);
  const runs = [measureLoads, (b) => measureClicks(b, sceneFolder)];
  const cases = kCases.map((name, i) => ({name, run: runs[i]})).filter((c) => filter.test(c.name));
  if (!cases.length) return;  // filtered out: no report

  const bytes = ['quorvane.wasm', 'quorvane.js'].map((f) => statSync(path.join(site, f)).size);
  const browser = await startBrowser(site);
  const benchmarks = [];
  let chromium = '';
  try {
    chromium = await browser.browser.version();
    for (const c of cases) {
      console.error(`web_bench: ${c.name}`);
      benchmarks.push(aggregate(c.name, await c.run(browser)));
    }
    if (browser.errors.length) throw new Error(`errors in the page: ${browser.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
  const context = {
    date: new Date().toISOString(),
    'legend.web': `\`web\`: the web edition in headless ${chromium} (software rendering) on the ` +
        'local server. `web/load`: from the start of the navigation to the first frame of the ' +
        `empty editor on the canvas, median of ${kLoads} loads (quorvane.wasm ${bytes[0]} bytes ` +
        `and quorvane.js ${bytes[1]} bytes, ${bytes[0] + bytes[1]} together). \`editor/click\` in ` +
        'the browser: the same scene, built by the same clicks (checked by its saved files), and ' +
        `the same ${kClicks} clicks in a ${kClient[0]} x ${kClient[1]} client area, ` +
        'each timed from the mouse event\'s time stamp to the end of the frame\'s copy to the ' +
        'canvas; the fast column beside it is the native figure, on the headless back end.',
  };
  writeFileSync(report, JSON.stringify({context, benchmarks}, null, 2));
}

main().catch((error) => {
  console.error(`web_bench: ${error.stack || error}`);
  process.exit(1);
});
