// What the browser tests and the browser benchmark share: the site served on the loopback
// address, Debian's Chromium started headless over the DevTools protocol (nothing downloads a
// browser), the page's console watched for errors, and the canvases' pixels read back.

import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {startSiteServer} from '../../scripts/web_server.mjs';

export const kTop = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A new empty folder for this process, removed when the process ends.
const scratchFolders = [];
process.on('exit', () => {
  for (const folder of scratchFolders) rmSync(folder, {recursive: true, force: true});
});
export function scratchFolder(name) {
  const folder = mkdtempSync(path.join(os.tmpdir(), `quorvane-${name}-`));
  scratchFolders.push(folder);
  return folder;
}

// The system's Chromium: QUORVANE_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.QUORVANE_CHROMIUM) return process.env.QUORVANE_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder || '.', name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set QUORVANE_CHROMIUM)');
}

// Starts the server on site and a headless browser with a profile of its own. Every console
// error, uncaught exception and failed request of its pages is kept in errors.
export async function startBrowser(site) {
  const server = await startSiteServer(site, 0);
  const profile = scratchFolder('chromium');
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: findChromium(),
      headless: true,
      userDataDir: profile,
      args,
    });
  } catch (error) {
    await server.close();
    rmSync(profile, {recursive: true, force: true});
    throw error;
  }
  const errors = [];
  return {
    server,
    browser,
    errors,
    url: server.url,
    // A new page of the given size (its device pixel ratio 1 unless deviceScaleFactor says
    // otherwise); its console is watched.
    async open(viewport = {width: 1280, height: 800}) {
      const page = await browser.newPage();
      watch(page, errors);
      await page.setViewport({deviceScaleFactor: 1, ...viewport});
      return page;
    },
    async close() {
      await browser.close().catch(() => {});
      await server.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

function watch(page, errors) {
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  page.on('requestfailed', (request) => {
    errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`response ${response.status()}: ${response.url()}`);
  });
}

// Loads the page at url and waits until the editor is running and idle.
export async function loadEditor(page, url) {
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.quorvane && window.quorvane.state() === 'running');
  await idle(page);
}

// Waits until the program has handled everything it was given and its files are in storage.
export async function idle(page) {
  await page.evaluate(() => window.quorvane.idle());
}

// The stage's visible canvases in the order they were made: for each its position on the
// stage (in the program's pixels), its size and its pixels (bytes red, green, blue, alpha).
export async function readCanvases(page) {
  const canvases = await page.evaluate(() => {
    const out = [];
    for (const canvas of document.querySelectorAll('#stage canvas')) {
      if (canvas.style.display === 'none') continue;
      const context = canvas.getContext('2d');
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      }
      out.push({x: Number(canvas.dataset.x), y: Number(canvas.dataset.y),
                width: canvas.width, height: canvas.height, pixels: btoa(text)});
    }
    return out;
  });
  return canvases.map((c) => ({...c, pixels: Buffer.from(c.pixels, 'base64')}));
}
