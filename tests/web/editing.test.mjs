// A session of clicks and keys in the browser, compared after each step with the same session
// on the native headless back end: identical, every pixel, the About box and the menu included.

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

test('clicks and keys in the browser show what the desktop program shows', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const {snaps} = await checkSession(browser, 'editing', path.join(here, 'sessions', 'editing.txt'),
                                       path.join(here, 'sessions'));
    // The About box is a window of its own over the editor, and it goes with Enter.
    assert.equal(snaps.get('about').length, 2);
    assert.equal(snaps.get('closed').length, 1);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
