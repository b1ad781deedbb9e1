// Takes the README's picture of the web edition: the page in headless Chromium with a scene
// opened through its controls, loaded with E and a route picked.
// Usage: node tests/web/page_screenshot.mjs SITE SCENE_FOLDER OUTPUT.png START_X START_Y GOAL_X GOAL_Y
// SCENE_FOLDER holds obs.dat and path.dat (for example from quorvane-cli generate); the start
// and the goal are the waypoints nearest those client points.

import path from 'node:path';

import {idle, loadEditor, startBrowser} from './browser.mjs';

const [site, scene, output, ...ends] = process.argv.slice(2);
const points = ends.map(Number);
if (!site || !scene || !output || points.length !== 4 || points.some((v) => !Number.isInteger(v))) {
  console.error('usage: node tests/web/page_screenshot.mjs SITE SCENE_FOLDER OUTPUT.png START_X START_Y GOAL_X GOAL_Y');
  process.exit(2);
}
const browser = await startBrowser(site);
try {
  const page = await browser.open({width: 1100, height: 680});
  await loadEditor(page, browser.url);
  for (const [name, input] of [['obs.dat', '#open-obs'], ['path.dat', '#open-path']]) {
    await (await page.$(input)).uploadFile(path.join(scene, name));
    await page.waitForFunction((n) => document.getElementById('files-state').textContent.includes(`as ${n} (`),
                               {}, name);
  }
  const box = await page.$eval('#stage canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top};
  });
  await page.focus('#stage canvas');
  for (const key of ['KeyE', 'KeyS']) {
    await page.keyboard.press(key);
    await idle(page);
  }
  for (const [x, y] of [points.slice(0, 2), points.slice(2)]) {
    await page.mouse.click(box.left + x, box.top + 24 + y);
    await idle(page);
  }
  await page.screenshot({path: output});
  if (browser.errors.length) throw new Error(browser.errors.join('; '));
} finally {
  await browser.close();
}
