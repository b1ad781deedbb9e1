// The site: a folder of static files whose program (quorvane.wasm and quorvane.js) is at most
// 2 MB, served on the loopback address only, with the types a browser needs and nothing from
// outside the folder.

import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import test from 'node:test';

import {startSiteServer} from '../../scripts/web_server.mjs';
import {kSite, requireBuilds} from './session.mjs';

const kMostProgramBytes = 2 * 1000 * 1000;

function get(url, rawPath) {
  return new Promise((resolve, reject) => {
    const {hostname, port} = new URL(url);
    const request = http.request({hostname, port, path: rawPath, method: 'GET'}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode,
                                        type: response.headers['content-type'],
                                        body: Buffer.concat(chunks)}));
    });
    request.on('error', reject);
    request.end();
  });
}

test('the program is at most 2 MB', () => {
  requireBuilds();
  const bytes = ['quorvane.wasm', 'quorvane.js'].map((f) => statSync(path.join(kSite, f)).size);
  assert.ok(bytes[0] + bytes[1] <= kMostProgramBytes,
            `quorvane.wasm ${bytes[0]} and quorvane.js ${bytes[1]} bytes`);
});

test('the server gives the site\'s files with their types, and nothing outside it', async () => {
  requireBuilds();
  const server = await startSiteServer(kSite, 0);
  try {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:[0-9]+\/$/);
    const page = await get(server.url, '/');
    assert.equal(page.status, 200);
    assert.match(page.type, /^text\/html/);
    assert.match(page.body.toString(), /<canvas|id="stage"/);
    assert.equal((await get(server.url, '/quorvane.wasm')).type, 'application/wasm');
    assert.match((await get(server.url, '/quorvane.js')).type, /^text\/javascript/);
    for (const outside of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt',
                           '/nothing-here.js', '/%zz']) {
      assert.equal((await get(server.url, outside)).status, 404, outside);
    }
  } finally {
    await server.close();
  }
});
