// The page's own part: a ?client= value that is no client size is shown as an error (the
// editor then fills the page), and at a device pixel ratio other than 1 each of the program's
// pixels is shown as a square of whole device pixels, so that the screen shows every frame
// exactly (the browser's screenshot, in device pixels, is the native frame enlarged).

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {idle, loadEditor, startBrowser} from './browser.mjs';
import {checkSession, kSite, readNativeSnap, requireBuilds} from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

test('a ?client= value that is no client size is shown as an error, and the editor fills the page', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    for (const value of ['abc', '800x0', '5000x600', '800x', '', '640x480x2', '+640x480']) {
      const page = await browser.open({width: 1000, height: 640});
      await loadEditor(page, `${browser.url}?client=${encodeURIComponent(value)}`);
      const shown = await page.$eval('#page-problem', (e) => ({hidden: e.hidden, text: e.textContent}));
      assert.equal(shown.hidden, false, value);
      assert.equal(shown.text, `?client=${value} is not a client size: give WIDTHxHEIGHT, each from ` +
                   '1 to 4096 (for example ?client=800x600). The editor fills the page instead.');
      const fills = await page.evaluate(() => {
        const stage = document.getElementById('stage');
        const canvas = stage.querySelector('canvas');
        return canvas.width === stage.clientWidth && canvas.height === stage.clientHeight;
      });
      assert.ok(fills, `${value}: the window fills the stage`);
      await page.close();
    }
    const page = await browser.open({width: 1000, height: 640});
    await loadEditor(page, `${browser.url}?client=320x240`);
    assert.equal(await page.$eval('#page-problem', (e) => e.hidden), true);
    assert.deepEqual(await page.$eval('#stage canvas', (c) => [c.width, c.height]), [320, 264]);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

// A PNG of 8-bit RGB or RGBA rows, as the browser's screenshots are: {width, height, rgba}.
function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'eight bits a channel');
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  assert.ok(type === 6 || type === 2, `colour type ${type}`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = v & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    rows.copy(rgba, p * 4, p * channels, p * channels + 3);
    rgba[p * 4 + 3] = 255;
  }
  return {width, height, rgba};
}

test('at device pixel ratios of 1.25, 1.5, 2, 2.5 and 3 the screen shows every frame exactly', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    for (const ratio of [1.25, 1.5, 2, 2.5, 3]) {
      const {page, native} = await checkSession(
          browser, `pixel-ratio-${ratio}`, path.join(here, 'sessions', 'pixel_ratio.txt'),
          path.join(here, 'sessions'),
          {viewport: {width: 700, height: 420, deviceScaleFactor: ratio}, places: false});
      const whole = Math.floor(ratio);
      const shot = decodePng(Buffer.from(await page.screenshot({type: 'png'})));
      assert.equal(shot.width, Math.round(700 * ratio));
      const frames = readNativeSnap(native.snaps, 'about');
      assert.equal(frames.length, 2, 'the editor and the About box');
      const stage = await page.$eval('#stage', (s) => {
        const r = s.getBoundingClientRect();
        return {left: r.left, top: r.top};
      });
      assert.deepEqual(stage, {left: 0, top: 0});
      // What the screen must show: the native windows, later ones over earlier ones, each
      // where the page put it (on device pixels, within a few of the native place), each pixel
      // as whole x whole device pixels.
      const places = await page.$$eval('#stage canvas', (all) => all.map((c) => [Number(c.dataset.x), Number(c.dataset.y)]));
      assert.deepEqual(places[0], [0, 0]);
      const expected = new Map();
      for (const [index, f] of frames.entries()) {
        const [px, py] = places[index];
        assert.ok(Math.abs(px - f.x) <= 4 && Math.abs(py - f.y) <= 4,
                  `window ${index} at (${px}, ${py}), natively (${f.x}, ${f.y})`);
        for (let y = 0; y < f.height * whole; ++y) {
          for (let x = 0; x < f.width * whole; ++x) {
            const word = f.pixels.readUInt32LE((Math.floor(y / whole) * f.width + Math.floor(x / whole)) * 4);
            expected.set((py * whole + y) * shot.width + px * whole + x, word);
          }
        }
      }
      let differing = 0;
      let first = '';
      for (const [at, word] of expected) {
        const o = at * 4;
        const rgb = [(word >>> 16) & 0xFF, (word >>> 8) & 0xFF, word & 0xFF];
        if (shot.rgba[o] !== rgb[0] || shot.rgba[o + 1] !== rgb[1] || shot.rgba[o + 2] !== rgb[2]) {
          if (!differing++) {
            first = `(${at % shot.width}, ${Math.floor(at / shot.width)}): ` +
                    `${[...shot.rgba.subarray(o, o + 3)]} shown, ${rgb} natively`;
          }
        }
      }
      assert.equal(differing, 0, `ratio ${ratio}: ${differing} of ${expected.size} device pixels differ, the first at ${first}`);
      await page.close();
    }
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('when the pixel ratio changes (a zoom), the window that fills the page follows it', async () => {
  requireBuilds();
  const browser = await startBrowser(kSite);
  try {
    const page = await browser.open({width: 900, height: 600});
    await loadEditor(page, browser.url);
    const size = () => page.evaluate(() => {
      const stage = document.getElementById('stage');
      const canvas = stage.querySelector('canvas');
      return {stage: [stage.clientWidth, stage.clientHeight], canvas: [canvas.width, canvas.height],
              shown: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height]};
    });
    const before = await size();
    assert.deepEqual(before.canvas, before.stage);
    for (const ratio of [1.5, 2, 1]) {
      await page.setViewport({width: 900, height: 600, deviceScaleFactor: ratio});
      const whole = Math.floor(ratio);
      await page.waitForFunction((r, w) => {
        const stage = document.getElementById('stage');
        return stage.querySelector('canvas').width === Math.floor(stage.clientWidth * r / w);
      }, {}, ratio, whole);
      await idle(page);
      const now = await size();
      assert.deepEqual(now.canvas, now.stage.map((v) => Math.floor(v * ratio / whole)), `ratio ${ratio}`);
      assert.ok(Math.abs(now.shown[0] - now.canvas[0] * whole / ratio) < 0.02, `ratio ${ratio}`);
    }
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});
