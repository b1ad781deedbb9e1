// Two tabs of the site share the scene files in the browser's storage. A tab hears of another
// tab's save and says so, and its E then loads what is stored; a file opened into one tab is
// the only file it writes back, next to the other tab's; and saves of both tabs at the same
// moment leave the files of one save, never one file of each.

import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {idle, loadEditor, readCanvases, scratchFolder, startBrowser} from './browser.mjs';
import {kSite, openSessionPage, requireBuilds} from './session.mjs';

const kClient = {width: 480, height: 360};

async function openTab(browser) {
  const page = await openSessionPage(browser, {width: 900, height: 600});
  await loadEditor(page, `${browser.url}?client=${kClient.width}x${kClient.height}`);
  await page.focus('#stage canvas');
  return page;
}

// Clicks at client points, and keys, each handled before the next.
async function play(page, steps) {
  const box = await page.$eval('#stage canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, bar: c.height - 360};
  });
  for (const step of steps) {
    if (typeof step === 'string') {
      await page.keyboard.press(`Key${step}`);
    } else {
      await page.mouse.click(box.left + step[0], box.top + box.bar + step[1]);
    }
    await idle(page);
  }
}

const stored = (page) => page.evaluate(() => window.quorvane.stored());
const folder = (page) => page.evaluate(() => window.quorvane.folder());
const filesState = (page) => page.$eval('#files-state', (e) => e.textContent);

async function sameCanvas(a, b, what) {
  const [ca] = await readCanvases(a);
  const [cb] = await readCanvases(b);
  assert.equal(ca.width, cb.width);
  assert.ok(ca.pixels.equals(cb.pixels), what);
}

// A path.dat of two waypoints that link to each other.
function twoWaypoints() {
  const bytes = Buffer.alloc(4 + 2 * 28);
  bytes.writeInt32LE(2, 0);
  [[0, 100, 200, 1], [1, 300, 120, 0]].forEach(([id, x, z, target], i) => {
    const at = 4 + 28 * i;
    bytes.writeInt32LE(id, at);
    bytes.writeFloatLE(x, at + 4);
    bytes.writeFloatLE(0, at + 8);
    bytes.writeFloatLE(z, at + 12);
    bytes.writeInt32LE(1, at + 16);
    bytes.writeInt32LE(target, at + 20);
    bytes.writeFloatLE(215.4066, at + 24);
  });
  return bytes;
}

test('a tab hears of another tab\'s save and E loads it; an opened file is all it writes back', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const a = await openTab(browser);
    const b = await openTab(browser);
    await play(b, [[60, 60], [400, 80], [240, 300], 'O', [200, 30], [220, 200], 'O', 'W']);
    const saved = await folder(b);
    assert.deepEqual(Object.keys(saved).sort(), ['obs.dat', 'path.dat']);
    assert.deepEqual((await stored(b)).files, saved);

    await a.waitForFunction(() => /^Another tab saved the scene: obs\.dat \(20 bytes\) and path\.dat \([0-9,]+ bytes\)\. E loads it\.$/
        .test(document.getElementById('files-state').textContent));
    assert.deepEqual(await folder(a), saved, 'the tab took both files');
    await play(a, ['E']);
    await sameCanvas(a, b, 'E loads the scene the other tab saved');

    // A file opened into tab A: only path.dat is written back; obs.dat stays the one B saved.
    const scratch = scratchFolder('tabs');
    const opened = twoWaypoints();
    writeFileSync(path.join(scratch, 'two.dat'), opened);
    const before = (await stored(a)).version;
    await a.focus('#open-path');
    await (await a.$('#open-path')).uploadFile(path.join(scratch, 'two.dat'));
    await a.waitForFunction(() => window.quorvane.opened() === 1);
    await idle(a);
    const now = await stored(a);
    assert.equal(now.version, before + 1);
    assert.deepEqual(now.files['obs.dat'], saved['obs.dat'], 'the other tab\'s obs.dat is kept');
    assert.deepEqual(Buffer.from(now.files['path.dat']), opened);

    await b.waitForFunction(() => /^Another tab saved the scene: path\.dat \(60 bytes\)\. E loads it\.$/
        .test(document.getElementById('files-state').textContent));
    await play(a, ['E']);
    await play(b, ['E']);
    await sameCanvas(a, b, 'both tabs load the same pair');
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('saves of two tabs at the same moment leave one save\'s files, never a mix', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const a = await openTab(browser);
    const b = await openTab(browser);
    for (let round = 0; round < 6; ++round) {
      // Different scenes in the two tabs: both files differ between them.
      await play(a, ['O', [20 + round * 10, 40], [30 + round * 10, 300], 'O', [100 + round * 40, 200]]);
      await play(b, ['O', [400, 20 + round * 10], [300, 30 + round * 10], 'O', [60, 100 + round * 30]]);
      // What each tab's W writes, each saved alone first (the scenes stay as they are).
      const saves = [];
      for (const tab of [a, b]) {
        await play(tab, ['W']);
        saves.push((await stored(tab)).files);
      }
      assert.notDeepEqual(saves[0]['obs.dat'], saves[1]['obs.dat']);
      assert.notDeepEqual(saves[0]['path.dat'], saves[1]['path.dat']);
      await Promise.all([a.keyboard.press('KeyW'), b.keyboard.press('KeyW')]);
      await Promise.all([idle(a), idle(b)]);
      const {files} = await stored(a);
      assert.ok(saves.some((s) => JSON.stringify(s) === JSON.stringify(files)),
                `round ${round}: the stored files are one tab's save`);
      // Both tabs come to hold what is stored: the earlier save's tab takes the later one.
      for (const tab of [a, b]) {
        await tab.waitForFunction(async (expected) => JSON.stringify(window.quorvane.folder()) === expected,
                                  {}, JSON.stringify(files));
      }
    }
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
