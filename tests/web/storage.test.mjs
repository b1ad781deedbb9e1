// The scene files in the browser's storage: W, a reload and E bring the scene back; the page's
// controls download the files W wrote and open a file from the user's disk into the folder,
// where E checks it as the desktop program does; a scene the edition before kept (in
// Emscripten's IDBFS database) is found.

import assert from 'node:assert/strict';
import {existsSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';

import {idle, loadEditor, readCanvases, scratchFolder, startBrowser} from './browser.mjs';
import {checkSession, compareWithNative, kSite, openSessionPage, readNativeSnap, requireBuilds,
        runNative} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sessions = path.join(here, 'sessions');

async function downloaded(folder, name) {
  const file = path.join(folder, name);
  for (let tries = 0; tries < 200; ++tries) {
    if (existsSync(file) && !existsSync(`${file}.crdownload`)) return readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  throw new Error(`${name} was not downloaded`);
}

test('W, a reload of the page and E bring back the scene; the files download as W wrote them', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const {page, snaps, native} = await checkSession(
        browser, 'persistence', path.join(sessions, 'persistence.txt'), sessions);
    // The reloaded page starts empty; E gives back the very picture W saved.
    assert.notDeepEqual(snaps.get('restarted')[0].pixels, snaps.get('saved')[0].pixels);
    assert.deepEqual(snaps.get('loaded')[0].pixels, snaps.get('saved')[0].pixels);

    const folder = scratchFolder('downloads');
    const cdp = await browser.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    for (const name of ['obs.dat', 'path.dat']) {
      await page.click(name === 'obs.dat' ? '#download-obs' : '#download-path');
      const bytes = await downloaded(folder, name);
      assert.ok(bytes.length > 4, `${name} holds the scene`);
      assert.deepEqual(bytes, readFileSync(path.join(native.work, name)), `${name} as W writes it natively`);
    }
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('a damaged path.dat opened through the page is refused by E, the scene unchanged', async () => {
  requireBuilds();
  // Two waypoint records promised, the second cut off after 10 of its 20 bytes.
  const fixtures = scratchFolder('fixtures');
  const bytes = Buffer.alloc(34);
  bytes.writeInt32LE(2, 0);
  bytes.writeInt32LE(1, 4);
  bytes.writeFloatLE(10, 8);
  bytes.writeFloatLE(0, 12);
  bytes.writeFloatLE(20, 16);
  bytes.writeInt32LE(0, 20);
  bytes.writeInt32LE(2, 24);
  writeFileSync(path.join(fixtures, 'damaged-path.dat'), bytes);
  assert.equal(statSync(path.join(fixtures, 'damaged-path.dat')).size, 34);

  const browser = await startBrowser(kSite);
  try {
    const {page, snaps, session} = await checkSession(
        browser, 'damaged', path.join(sessions, 'damaged.txt'), fixtures);
    // Only the status line changed: it is the second text row of the client area.
    const before = snaps.get('before')[0];
    const after = snaps.get('after')[0];
    const bar = before.height - session.size.height;
    const statusRows = [bar + 20, bar + 40];
    let changedOutside = 0;
    let changedInside = 0;
    for (let i = 0; i < before.pixels.length; i += 4) {
      const row = Math.floor(i / 4 / before.width);
      const same = before.pixels.readUInt32LE(i) === after.pixels.readUInt32LE(i);
      if (row >= statusRows[0] && row < statusRows[1]) changedInside += same ? 0 : 1;
      else changedOutside += same ? 0 : 1;
    }
    assert.equal(changedOutside, 0, 'the scene is unchanged');
    assert.ok(changedInside > 0, 'the status line says what happened');
    assert.match(await page.$eval('#files-state', (e) => e.textContent), /Opened damaged-path\.dat as path\.dat \(34 bytes\)/);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('a scene kept by the edition before is found: E loads it', async () => {
  requireBuilds();
  // The native run saves the scene, starts again and loads it.
  const native = runNative(path.join(sessions, 'persistence.txt'), sessions);
  const files = {};
  for (const name of ['obs.dat', 'path.dat']) files[name] = [...readFileSync(path.join(native.work, name))];
  const browser = await startBrowser(kSite);
  try {
    const page = await openSessionPage(browser, {width: 880, height: 600});
    // The folder as the edition before kept it: a database named after the folder, a record
    // per path with the file's bytes in contents.
    await page.goto(`${browser.url}page.css`);
    await page.evaluate(async (kept) => {
      const db = await new Promise((resolve, reject) => {
        const r = indexedDB.open('/quorvane', 21);
        r.onupgradeneeded = () => {
          r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
        };
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      store.put({timestamp: new Date(), mode: 16895}, '/quorvane');
      for (const [name, bytes] of Object.entries(kept)) {
        store.put({timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes)}, `/quorvane/${name}`);
      }
      await new Promise((resolve) => { transaction.oncomplete = resolve; });
      db.close();
    }, files);
    // The style sheet's page asked for a favicon the site does not have: not the editor's.
    browser.errors.length = 0;
    await loadEditor(page, `${browser.url}?client=480x360`);
    assert.deepEqual((await page.evaluate(() => window.quorvane.stored())).files, files);
    assert.match(await page.$eval('#files-in-storage', (e) => e.textContent),
                 /^obs\.dat: 36 bytes, path\.dat: [0-9,]+ bytes$/);
    await page.focus('#stage canvas');
    await page.keyboard.press('KeyE');
    await idle(page);
    compareWithNative('migrated', 'loaded', await readCanvases(page), readNativeSnap(native.snaps, 'loaded'));
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
