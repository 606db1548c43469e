// Serves the browser build (build-web/) on 127.0.0.1, for `make web-serve` and the browser test.
// Plain Node, no modules: the files as they are, with the types browsers want (WebAssembly must
// come as application/wasm to be compiled while it downloads).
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
  '.png': 'image/png',
  '.json': 'application/json',
};

// Resolves with {server, url}. Only files under `root` are served.
export function startServer(root, port = 0) {
  const top = path.resolve(root);
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(top, decodeURIComponent(address.pathname)));
    if (file !== top && !file.startsWith(top + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (file === top || address.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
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
