// A session of clicks and keys in the browser, compared after each step with the same session
// on the native headless back end: identical, every pixel, the About box and the menu included;
// and the keys the editor takes kept from the browser.

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {idle, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

test('clicks and keys in the browser show what the desktop program shows', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const {page, snaps} = await checkSession(
        browser, 'editing', path.join(here, 'sessions', 'editing.txt'), path.join(here, 'sessions'));
    // The About box is a window of its own over the editor, and it goes with Enter.
    assert.equal(snaps.get('about').length, 2);
    assert.equal(snaps.get('closed').length, 1);

    // The canvas clicked last has the focus; the keys the editor takes never reach the
    // browser's own shortcuts, and Tab still moves the focus on.
    assert.equal(await page.evaluate(() => document.activeElement === document.querySelector('#stage canvas')), true);
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
    });
    const taken = ['KeyO', 'KeyP', 'KeyS', 'KeyV', 'KeyW', 'KeyE', 'Escape', 'ControlLeft',
                   'ControlRight', 'F1', 'Enter', 'Tab'];
    for (const key of taken) {
      await page.keyboard.press(key);
      await idle(page);
    }
    assert.deepEqual(await page.evaluate(() => window.keysSeen),
                     taken.map((key) => [key, key !== 'Tab']));
    assert.equal(await page.evaluate(() => window.quorvane.state()), 'running');
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
