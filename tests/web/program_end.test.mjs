// File > Exit ends the program and the page says so, with a control to start it again; the
// program started again is the empty editor, and Ctrl+Q ends it too, with either Control key.

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {idle, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sessions = path.join(here, 'sessions');

async function assertEnded(page) {
  await page.waitForFunction(() => window.quorvane.state() === 'ended');
  assert.equal(await page.$eval('#program-state', (e) => e.textContent), 'The editor has ended.');
  assert.equal(await page.$eval('#start-again', (e) => e.hidden), false);
  assert.equal(await page.$$eval('#stage canvas', (all) => all.length), 0, 'its canvases are gone');
}

test('File > Exit and Ctrl+Q (either Control) end the program; the page starts it again', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    let restarts = 0;
    const {page} = await checkSession(
        browser, 'program_end', path.join(sessions, 'program_end.txt'), sessions, {
          restart: async (p) => {
            ++restarts;
            await assertEnded(p);
            await p.click('#start-again');
            await p.waitForFunction(() => window.quorvane.state() === 'running');
            await idle(p);
          },
        });
    assert.equal(restarts, 2);
    await assertEnded(page);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
