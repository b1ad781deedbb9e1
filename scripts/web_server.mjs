// A static file server for the web edition's site, bound to the loopback address only.
// Usage: node scripts/web_server.mjs SITE_FOLDER [PORT]   (PORT 0 takes any free port)
// The browser tests and benchmark import startSiteServer.

import {createReadStream} from 'node:fs';
import {stat} from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const kHost = '127.0.0.1';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.dat': 'application/octet-stream',
};

// The file a request's path names inside root, or null when it names none there.
async function fileOf(root, urlPath) {
  let relative;
  try {
    relative = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  let file = path.resolve(root, '.' + path.posix.normalize('/' + relative));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    let info = await stat(file);
    if (info.isDirectory()) {
      file = path.join(file, 'index.html');
      info = await stat(file);
    }
    return info.isFile() ? {file, size: info.size} : null;
  } catch {
    return null;
  }
}

// Serves root on the loopback address; resolves to {url, close()} once it listens.
export function startSiteServer(root, port = 0) {
  const site = path.resolve(root);
  const server = http.createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
      return;
    }
    const found = await fileOf(site, request.url || '/');
    if (!found) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(found.file)] || 'application/octet-stream',
      'Content-Length': found.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(found.file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, kHost, () => {
      const address = server.address();
      resolve({
        url: `http://${kHost}:${address.port}/`,
        close: () => new Promise((done) => server.close(() => done())),
      });
    });
  });
}

async function main() {
  const [root, portText = '8000'] = process.argv.slice(2);
  const port = Number(portText);
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node scripts/web_server.mjs SITE_FOLDER [PORT]');
    process.exit(2);
  }
  try {
    const info = await stat(root);
    if (!info.isDirectory()) throw new Error('not a folder');
  } catch {
    console.error(`web_server: ${root} is not a folder`);
    process.exit(1);
  }
  try {
    const {url} = await startSiteServer(root, port);
    console.log(`Serving ${root} on ${url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`web_server: cannot listen on ${kHost}:${port}: ${error.message}`);
    process.exit(1);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  main();
}
