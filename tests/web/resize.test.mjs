// The editor fills the page's stage and follows its size: after the page is resized the
// window's client area is the new stage less the menu bar, painted as the desktop program
// paints a window resized to it.

import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {idle, loadEditor, scratchFolder, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const kFirst = {width: 1000, height: 640};
const kSecond = {width: 860, height: 720};

// Two animation frames: the page has laid itself out and told the program.
async function settle(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await idle(page);
}

async function stageSize(page) {
  return page.evaluate(() => {
    const stage = document.getElementById('stage');
    return {width: stage.clientWidth, height: stage.clientHeight};
  });
}

async function mainCanvasSize(page) {
  return page.$eval('#stage canvas', (c) => ({width: c.width, height: c.height}));
}

test('the window follows the stage when the page is resized', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    // The stage's sizes in both viewports, as this page lays them out.
    const probe = await browser.open(kFirst);
    await loadEditor(probe, browser.url);
    const first = await stageSize(probe);
    assert.deepEqual(await mainCanvasSize(probe), first, 'the window fills the stage');
    await probe.setViewport({...kSecond, deviceScaleFactor: 1});
    await settle(probe);
    const second = await stageSize(probe);
    assert.deepEqual(await mainCanvasSize(probe), second, 'and follows it');
    assert.notDeepEqual(first, second);
    await probe.close();

    const scratch = scratchFolder('resize');
    const session = path.join(scratch, 'resize.txt');
    writeFileSync(session, [
      `window ${first.width} ${first.height}`,
      'frame 100 100', 'frame 600 140', 'frame 300 500',
      'snap first',
      `resize ${second.width} ${second.height}`,
      'snap resized',
      'frame 700 650',
      'snap after',
    ].join('\n') + '\n');
    const {snaps} = await checkSession(browser, 'resize', session, scratch, {
      viewport: kFirst,
      resize: async (page) => {
        await page.setViewport({...kSecond, deviceScaleFactor: 1});
        await settle(page);
      },
    });
    assert.equal(snaps.get('resized')[0].width, second.width);
    assert.equal(snaps.get('resized')[0].height, second.height);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
