// Serves the browser build (build-web/) on 127.0.0.1, for `make web-serve` and the browser tests.
// Plain Node, no modules. Files go out as the build wrote them: where the build left a brotli or
// gzip copy beside a file (name.br, name.gz) and the browser takes that encoding, the copy goes
// out with its Content-Encoding. Files whose names carry a hash of their bytes (the code and the
// packs) may be kept by the browser for good; the page, the service worker and the manifest are
// checked again on every visit. WebAssembly must come as application/wasm to be compiled while it
// downloads.
//
//   node platform/web/serve.mjs [folder] [port]      (port 0: any free one)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.pack': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const hashedName = /\.[0-9a-f]{12}\.[a-z]+$/;

// The encodings the request takes, best first, among the ones the build writes.
function encodingsTaken(request) {
  const header = String(request.headers['accept-encoding'] || '');
  const taken = new Set(header.split(',').map((part) => {
    const [name, ...params] = part.trim().split(';');
    return params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p)) ? '' : name.trim().toLowerCase();
  }));
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => taken.has(name));
}

// Resolves with {server, url, stop}. Only files under `root` are served. Options:
//   compress: false sends every file as it is (the whole-download-first page's figures);
//   onRequest(pathname, request, response): return true when it answered the request itself
//   (the tests use it to cut a download short or hold it back).
export function startServer(root, port = 0, { compress = true, onRequest = null } = {}) {
  const top = path.resolve(root);
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, 'http://localhost');
    let pathname;
    try {
      pathname = decodeURIComponent(address.pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (onRequest && onRequest(pathname, request, response)) return;
    let file = path.normalize(path.join(top, pathname));
    if (file !== top && !file.startsWith(top + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (file === top || pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Last-Modified': stat.mtime.toUTCString(),
        'Vary': 'Accept-Encoding',
      };
      if (request.headers['if-modified-since'] &&
          Math.floor(stat.mtimeMs / 1000) <= Math.floor(Date.parse(request.headers['if-modified-since']) / 1000)) {
        response.writeHead(304, headers).end();
        return;
      }
      let sent = file, size = stat.size;
      for (const [name, suffix] of compress ? encodingsTaken(request) : []) {
        try {
          size = fs.statSync(file + suffix).size;
          sent = file + suffix;
          headers['Content-Encoding'] = name;
          break;
        } catch {}
      }
      headers['Content-Length'] = size;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(sent).pipe(response);
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.once('close', () => sockets.delete(socket));
  });
  // Stops listening and cuts every open connection, as a network that goes away does.
  const stop = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const socket of sockets) socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, stop });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: no ${path.join(root, 'index.html')}; run make web first`);
    process.exit(1);
  }
  const { url } = await startServer(root, port);
  console.log(`Pawvella is served at ${url} (Ctrl+C stops)`);
}
