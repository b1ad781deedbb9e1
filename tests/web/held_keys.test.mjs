// Command keys held for 1,000 automatic repeats in the browser: the program keeps running, every
// repeat acts as on the desktop (the canvases equal the native windows at each snap, every
// pixel), and a held key does not deepen the stack the program's sleeps unwind: the most a
// sleep takes after a thousand repeats is what the About box over one wait takes.

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {idle, loadEditor, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sessions = path.join(here, 'sessions');

test('keys held for 1,000 repeats act at every repeat, as on the desktop', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    // The deepest sleep there is: the About box while a key's release is awaited.
    const probe = await browser.open({width: 900, height: 600});
    await loadEditor(probe, `${browser.url}?client=480x360`);
    await probe.keyboard.down('KeyV');
    await idle(probe);
    const box = await probe.$eval('#stage canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {left: r.left, top: r.top};
    });
    for (const [x, y] of [[50, 12], [60, 36]]) {
      await probe.mouse.click(box.left + x, box.top + y);
      await idle(probe);
    }
    assert.equal(await probe.$$eval('#stage canvas', (all) => all.length), 2, 'the About box is up');
    await probe.keyboard.press('Enter');
    await probe.keyboard.up('KeyV');
    await idle(probe);
    const deepest = (await probe.evaluate(() => window.quorvane.statistics())).sleepStackMost;
    await probe.close();

    const {page} = await checkSession(
        browser, 'held_keys', path.join(sessions, 'held_keys.txt'), sessions);
    assert.equal(await page.evaluate(() => window.quorvane.state()), 'running');
    const {sleepStackMost, sleepStackSize} = await page.evaluate(() => window.quorvane.statistics());
    assert.equal(sleepStackMost, deepest, 'a thousand repeats unwind no more than one');
    assert.ok(sleepStackMost < sleepStackSize / 4,
              `${sleepStackMost} of the unwinding stack's ${sleepStackSize} bytes`);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
