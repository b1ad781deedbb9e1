// A full storage quota, set small through the DevTools protocol: the browser refuses the
// write-backs of an opened file and of a save, and the page sees it. The editor's status line
// says what was not kept and why (its pixels are the native program's given the same word),
// the page says so, what the storage held stays as the last kept save left it, Start again
// still starts the editor (with the files that were not kept), and the next save once the
// quota allows it is kept.

import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {idle, scratchFolder, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// A sound path.dat of count waypoints without links, at positions drawn from a fixed seed
// (fractional, so that the file does not compress to nothing in the storage).
function bigGraphFile(count) {
  const bytes = Buffer.alloc(4 + 20 * count);
  bytes.writeInt32LE(count, 0);
  let seed = 12345;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  for (let i = 0; i < count; ++i) {
    const at = 4 + 20 * i;
    bytes.writeInt32LE(i, at);
    bytes.writeFloatLE(next() * 480, at + 4);
    bytes.writeFloatLE(0, at + 8);
    bytes.writeFloatLE(next() * 360, at + 12);
    bytes.writeInt32LE(0, at + 16);
  }
  return bytes;
}

// Whether the page would ask before it is closed (its beforeunload handler cancels).
async function asksBeforeClosing(page) {
  return page.evaluate(() => {
    const e = new Event('beforeunload', {cancelable: true});
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
}

test('a full quota: the status line and the page say the save was not kept; the next save is', async () => {
  requireBuilds();
  const fixtures = scratchFolder('quota');
  writeFileSync(path.join(fixtures, 'big-path.dat'), bigGraphFile(40000));
  const browser = await startBrowser(kSite);
  try {
    let cdp = null;
    let origin = '';
    let kept = null;
    const {page, native} = await checkSession(
        browser, 'quota', path.join(here, 'sessions', 'quota.txt'), fixtures, {
          // The quota is set before the page first writes: Chromium takes an origin's quota
          // when it first writes there, and only a reset of the override changes it later.
          setup: async (p) => {
            cdp = await p.createCDPSession();
            origin = new URL(browser.url).origin;
            await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 100000});
          },
          page: async (name, p) => {
            if (name === 'note') {
              kept = await p.evaluate(() => window.quorvane.stored());
              assert.equal(kept.version, 1);
              assert.deepEqual(Object.keys(kept.files).sort(), ['obs.dat', 'path.dat']);
            } else if (name === 'grow') {
              assert.deepEqual(await p.evaluate(() => window.quorvane.stored()), kept,
                               'the storage holds the first save, untouched');
              assert.match(await p.$eval('#files-in-storage', (e) => e.textContent),
                           /obs\.dat: 4 bytes \(not kept\), path\.dat: 800,004 bytes \(not kept\)/);
              assert.equal(await asksBeforeClosing(p), true, 'closing the page now loses them');
              await cdp.send('Storage.overrideQuotaForOrigin', {origin});
            }
          },
          restart: async (p) => {
            await p.waitForFunction(() => window.quorvane.state() === 'ended');
            await p.click('#start-again');
            await p.waitForFunction(() => window.quorvane.state() === 'running');
            await idle(p);
          },
        });
    assert.ok(kept, 'the session noted the first save');
    assert.match(await page.$eval('#files-state', (e) => e.textContent),
                 /^The scene files are kept in this browser's storage again\.$/);
    const stored = await page.evaluate(() => window.quorvane.stored());
    assert.equal(stored.version, 2, 'one more write: the save after the quota grew');
    for (const name of ['obs.dat', 'path.dat']) {
      assert.deepEqual(Buffer.from(stored.files[name]), readFileSync(path.join(native.work, name)),
                       `${name} as the native program saved it`);
    }
    assert.equal(await asksBeforeClosing(page), false);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
