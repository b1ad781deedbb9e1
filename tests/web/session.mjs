// Sessions of the browser tests: the same steps played in the browser and, by
// web_session_reference, on the native headless back end; at each snap the canvases must
// equal the native windows, every pixel. The session lines are described in
// session_reference.cpp.

import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {idle, kTop, loadEditor, readCanvases, scratchFolder} from './browser.mjs';

// Where the web build put the site, and the native reference program.
export const kSite = process.env.QUORVANE_WEB_SITE || path.join(kTop, 'build-web', 'site');
export const kReference = process.env.QUORVANE_SESSION_REFERENCE ||
    path.join(kTop, 'build', 'tests', 'web_session_reference');
// Pictures of a failed comparison go here.
export const kFailures = process.env.QUORVANE_WEB_FAILURES ||
    path.join(kTop, 'build', 'tests', 'web-failures');

// Fails at once, with what to do, when the web edition or the reference program is missing.
export function requireBuilds() {
  for (const file of [path.join(kSite, 'index.html'), path.join(kSite, 'quorvane.wasm')]) {
    if (!existsSync(file)) throw new Error(`${file} is missing: build the web edition with scripts/web.sh --build`);
  }
  if (!existsSync(kReference)) throw new Error(`${kReference} is missing: build the native tests`);
}

// The steps of a session, and its size: {kind: 'client' or 'window', width, height}.
export function parseSession(text) {
  const steps = [];
  let size = null;
  text.split('\n').forEach((raw, index) => {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const [kind, ...rest] = words;
    const line = index + 1;
    const numbers = () => rest.map((w) => {
      if (!/^-?[0-9]+$/.test(w)) throw new Error(`session line ${line}: ${w} is not a number`);
      return Number(w);
    });
    switch (kind) {
      case 'client': case 'window': {
        if (size) throw new Error(`session line ${line}: the size is given once`);
        const [width, height] = numbers();
        size = {kind, width, height};
        break;
      }
      case 'resize': {
        const [width, height] = numbers();
        steps.push({kind, width, height});
        break;
      }
      case 'left': case 'right': case 'frame': {
        const [x, y] = numbers();
        steps.push({kind, x, y});
        break;
      }
      case 'key': case 'release':
        steps.push({kind, key: rest[0]});
        break;
      case 'hold':
        steps.push({kind, key: rest[0], repeats: rest[1] ? Number(rest[1]) : 0});
        break;
      case 'open':
        steps.push({kind, name: rest[0], file: rest[1]});
        break;
      case 'snap': case 'page':
        steps.push({kind, name: rest[0]});
        break;
      case 'not-kept':
        steps.push({kind, text: rest.join(' ')});
        break;
      case 'restart':
        steps.push({kind});
        break;
      default:
        throw new Error(`session line ${line}: unknown step ${kind}`);
    }
  });
  if (!size) throw new Error('the session gives no size');
  return {size, steps};
}

// Runs the session natively; resolves to the folder of its snaps and its working folder.
export function runNative(sessionFile, fixtures) {
  const scratch = scratchFolder('native');
  const snaps = path.join(scratch, 'snaps');
  const work = path.join(scratch, 'work');
  try {
    execFileSync(kReference, [sessionFile, snaps, work, fixtures], {stdio: 'pipe'});
  } catch (error) {
    throw new Error(`the reference program failed: ${error.stderr || error.message}`);
  }
  return {snaps, work};
}

function keyName(key) {
  if (/^[A-Z]$/.test(key)) return `Key${key}`;
  if (key === 'Control') return 'ControlLeft';
  if (key === 'RightControl') return 'ControlRight';
  if (['F1', 'Enter', 'Escape'].includes(key)) return key;
  throw new Error(`unknown key ${key}`);
}

// A page that the test drives: its clock holds still, as the reference program's does, so that
// a search reports "0 ms elapsed" on both.
export async function openSessionPage(browser, viewport) {
  const page = await browser.open(viewport);
  await page.evaluateOnNewDocument(() => {
    const still = performance.now();
    performance.now = () => still;
  });
  return page;
}

// Where the main window's canvas is (CSS pixels), its height and how many CSS pixels one of
// its pixels takes.
async function mainCanvasBox(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('#stage canvas');
    const r = canvas.getBoundingClientRect();
    return {left: r.left, top: r.top, height: canvas.height, scale: r.width / canvas.width};
  });
}

// Loads the page again: the program starts anew, its folder kept.
async function reload(page) {
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.quorvane && window.quorvane.state() === 'running');
  await idle(page);
}

// Plays the session's steps in the page (already showing the editor). hooks.snap(name) is
// called at each snap, hooks.restart(page) for a restart (by default the page is loaded
// again), hooks.resize(page, width, height) for a resize of the stage, hooks.page(name, page)
// at each page step.
export async function playInBrowser(page, session, fixtures, hooks) {
  const {size, steps} = session;
  for (const step of steps) {
    switch (step.kind) {
      case 'left': case 'right': case 'frame': {
        const box = await mainCanvasBox(page);
        if (step.kind !== 'frame' && size.kind !== 'client') {
          throw new Error('client points need the session\'s client size: use frame points');
        }
        const bar = step.kind === 'frame' ? 0 : box.height - size.height;
        // The middle of the pixel, which the page maps back to it at any pixel ratio.
        const x = box.left + (step.x + 0.5) * box.scale;
        const y = box.top + (step.y + bar + 0.5) * box.scale;
        const button = step.kind === 'right' ? 'right' : 'left';
        await page.mouse.move(x, y);
        await idle(page);
        await page.mouse.down({button});
        await idle(page);
        await page.mouse.up({button});
        await idle(page);
        break;
      }
      case 'resize':
        await hooks.resize(page, step.width, step.height);
        await idle(page);
        break;
      case 'key':
        await page.keyboard.down(keyName(step.key));
        await idle(page);
        await page.keyboard.up(keyName(step.key));
        await idle(page);
        break;
      case 'hold':
        // The press, then its automatic repeats, ten at a time (a thousand take a second).
        await page.keyboard.down(keyName(step.key));
        await idle(page);
        for (let i = 1; i <= step.repeats; ++i) {
          await page.keyboard.down(keyName(step.key));
          if (i % 10 === 0 || i === step.repeats) await idle(page);
        }
        break;
      case 'release':
        await page.keyboard.up(keyName(step.key));
        await idle(page);
        break;
      case 'open': {
        // The file input takes the focus, as the user's click on its control gives it; once
        // the file is in the folder the keys are the editor's again.
        const selector = step.name === 'obs.dat' ? '#open-obs' : '#open-path';
        const opened = await page.evaluate(() => window.quorvane.opened());
        await page.focus(selector);
        await (await page.$(selector)).uploadFile(path.join(fixtures, step.file));
        await page.waitForFunction((before) => window.quorvane.opened() > before, {}, opened);
        await idle(page);
        const focused = await page.evaluate(() => document.activeElement === document.querySelector('#stage canvas'));
        if (!focused) throw new Error(`after opening ${step.file} the editor does not have the keys`);
        break;
      }
      case 'not-kept':
        await page.waitForFunction(
            () => document.getElementById('files-state').textContent.includes('could not be kept'));
        await idle(page);
        break;
      case 'page':
        await hooks.page(step.name, page);
        await idle(page);
        break;
      case 'snap':
        await idle(page);
        await hooks.snap(step.name);
        break;
      case 'restart':
        await (hooks.restart || reload)(page);
        break;
    }
  }
}

// A native snap's windows: position relative to the first, size and pixels (0x00RRGGBB).
export function readNativeSnap(snaps, name) {
  const frames = [];
  for (let i = 0; ; ++i) {
    const file = path.join(snaps, `${name}-${i}.frame`);
    if (!existsSync(file)) break;
    const bytes = readFileSync(file);
    const [width, height, x, y] = [0, 4, 8, 12].map((o) => bytes.readInt32LE(o));
    frames.push({x, y, width, height, pixels: bytes.subarray(16), png: file.replace(/\.frame$/, '.png')});
  }
  if (!frames.length) throw new Error(`the reference program wrote no snap ${name}`);
  return frames;
}

// A small PNG encoder for the pictures of a failed comparison (RGBA bytes).
export function encodePng(width, height, rgba) {
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (width * 4 + 1)] = 0;
    rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buffer) => {
    let c = 0xFFFFFFFF;
    for (const b of buffer) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                        chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
}

// Compares the page's canvases with a native snap; a difference throws, naming the first
// pixel that differs, with both pictures kept in kFailures. Unless places is false, each
// window must also be where the native one is (at a fractional device pixel ratio the page
// moves a window to the nearest place on device pixels).
export function compareWithNative(test, name, canvases, frames, places = true) {
  const problems = [];
  if (canvases.length !== frames.length) {
    problems.push(`${canvases.length} canvases shown, ${frames.length} windows natively`);
  }
  const first = canvases[0] || {x: 0, y: 0};
  for (let i = 0; i < Math.min(canvases.length, frames.length); ++i) {
    const c = canvases[i];
    const f = frames[i];
    if (c.width !== f.width || c.height !== f.height) {
      problems.push(`window ${i}: ${c.width}x${c.height} shown, ${f.width}x${f.height} natively`);
      continue;
    }
    if (places && (c.x - first.x !== f.x || c.y - first.y !== f.y)) {
      problems.push(`window ${i}: at (${c.x - first.x}, ${c.y - first.y}), natively at (${f.x}, ${f.y})`);
    }
    let differing = 0;
    let firstDifference = null;
    for (let p = 0; p < f.width * f.height; ++p) {
      const word = f.pixels.readUInt32LE(p * 4);
      const r = (word >>> 16) & 0xFF, g = (word >>> 8) & 0xFF, b = word & 0xFF;
      const o = p * 4;
      if (c.pixels[o] !== r || c.pixels[o + 1] !== g || c.pixels[o + 2] !== b || c.pixels[o + 3] !== 255) {
        ++differing;
        if (!firstDifference) {
          firstDifference = `(${p % f.width}, ${Math.floor(p / f.width)}): ` +
              `rgba ${[...c.pixels.subarray(o, o + 4)].join(',')} shown, rgb ${r},${g},${b} natively`;
        }
      }
    }
    if (differing) {
      const folder = path.join(kFailures, test);
      mkdirSync(folder, {recursive: true});
      const shown = path.join(folder, `${name}-${i}.browser.png`);
      writeFileSync(shown, encodePng(c.width, c.height, c.pixels));
      problems.push(`window ${i}: ${differing} pixels differ, the first at ${firstDifference}; ` +
                    `see ${shown} and ${f.png}`);
    }
  }
  if (problems.length) throw new Error(`snap ${name}: ${problems.join('; ')}`);
}

// Plays a session file in a fresh page and natively, comparing every snap; resolves to the
// page, the browser's snaps (canvases by name) and the native run's folders, for further
// checks. hooks.restart, hooks.resize and hooks.page as for playInBrowser; hooks.viewport, the
// page's size (a session of a window size needs the viewport that gives its stage that size);
// hooks.setup(page), called before the page is loaded; hooks.places false, to leave the
// windows' places unchecked.
export async function checkSession(browser, test, sessionFile, fixtures, hooks = {}) {
  const session = parseSession(readFileSync(sessionFile, 'utf8'));
  const native = runNative(sessionFile, fixtures);
  const {size} = session;
  const page = await openSessionPage(
      browser, hooks.viewport || {width: size.width + 400, height: Math.max(size.height + 60, 600)});
  if (hooks.setup) await hooks.setup(page);
  const query = size.kind === 'client' ? `?client=${size.width}x${size.height}` : '';
  await loadEditor(page, browser.url + query);
  const snaps = new Map();
  await playInBrowser(page, session, fixtures, {
    ...hooks,
    snap: async (name) => {
      const canvases = await readCanvases(page);
      compareWithNative(test, name, canvases, readNativeSnap(native.snaps, name), hooks.places !== false);
      snaps.set(name, canvases);
    },
  });
  return {page, snaps, native, session};
}
