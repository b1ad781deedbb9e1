// A browser that gives the page no storage (no IndexedDB, IndexedDB refused, or a database
// that cannot be opened): the editor still starts, with no stored files, the page says that
// saves will not be kept, and each save says on the status line that it was not kept (its
// pixels the native program's given the same word); W and E work on the page's own files.

import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {scratchFolder, startBrowser} from './browser.mjs';
import {checkSession, kSite, requireBuilds} from './session.mjs';

const kCases = [
  {
    name: 'no IndexedDB',
    reason: 'this browser has no IndexedDB',
    take: () => Object.defineProperty(window, 'indexedDB', {get: () => undefined}),
  },
  {
    name: 'IndexedDB refused',
    reason: 'the page may not use IndexedDB: SecurityError: access to the Indexed Database API is denied',
    take: () => Object.defineProperty(window, 'indexedDB', {
      get: () => {
        throw new DOMException('access to the Indexed Database API is denied', 'SecurityError');
      },
    }),
  },
  {
    name: 'the database cannot be opened',
    reason: 'UnknownError: the database is damaged',
    take: () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => {
          request.error = new DOMException('the database is damaged', 'UnknownError');
          request.onerror();
        });
        return request;
      };
    },
  },
];

test('without storage the editor starts, says saves will not be kept, and works on its own files', async () => {
  requireBuilds();
  const scratch = scratchFolder('no-storage');
  const session = path.join(scratch, 'session.txt');
  writeFileSync(session, [
    'client 480 360',
    'left 60 60', 'left 400 80', 'left 240 300',
    'key W',
    'not-kept could not keep obs.dat and path.dat in the browser: it keeps no storage for this page',
    'snap saved',
    'key E',  // loads what W saved: obstacles none, the waypoints and links as saved
    'snap loaded',
  ].join('\n') + '\n');
  const browser = await startBrowser(kSite);
  try {
    for (const c of kCases) {
      const {page} = await checkSession(browser, `no-storage-${c.name}`, session, scratch, {
        setup: (p) => p.evaluateOnNewDocument(c.take),
      });
      assert.equal(await page.evaluate(() => window.quorvane.state()), 'running', c.name);
      assert.equal(await page.evaluate(() => window.quorvane.stored()), null, c.name);
      assert.equal(await page.$eval('#files-state', (e) => e.textContent),
                   `obs.dat and path.dat could not be kept in this browser: this browser keeps no ` +
                   `storage for this page (${c.reason}). What the storage held before is ` +
                   'unchanged; the editor still has the files until the page is closed. ' +
                   'Download them to keep them; the next save tries again.', c.name);
      assert.match(await page.$eval('#files-in-storage', (e) => e.textContent),
                   /^obs\.dat: 4 bytes \(not kept\), path\.dat: [0-9,]+ bytes \(not kept\)$/, c.name);
      await page.close();
    }
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('without storage the page says at once that saves will not be kept', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const page = await browser.open();
    await page.evaluateOnNewDocument(kCases[0].take);
    await page.goto(browser.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.quorvane && window.quorvane.state() === 'running');
    assert.equal(await page.$eval('#files-state', (e) => e.textContent),
                 'This browser keeps no storage for this page (this browser has no IndexedDB): ' +
                 'saves will not be kept, and the scene files last only until the page is ' +
                 'closed. Download them to keep them.');
    assert.equal(await page.$eval('#files-in-storage', (e) => e.textContent),
                 'No scene files in this browser yet.');
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
