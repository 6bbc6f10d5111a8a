#!/usr/bin/env node
// Serves the site on loopback for playing and testing:  node web/tools/serve.js [SITE] [PORT]
// Port 0 (the default) takes a free one. Prints "serving http://127.0.0.1:PORT/" once ready.
// Text, scripts, wasm and the bundle go out gzip-compressed when the browser accepts it, as a
// real host would send them, so what the page loads here is what a phone would download.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web', 'site'));
const port = Number(process.argv[3] || 0);
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg', '.wav': 'audio/wav',
};
const COMPRESS = new Set(['.html', '.js', '.json', '.wasm', '.data', '.wav']);
const gzipped = new Map();  // file -> {mtimeMs, body}

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`no site at ${root}: run ./build.sh --web first`);
  process.exit(2);
}

function send(res, code, text) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(text);
}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'method not allowed');
  let rel;
  try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch (e) { return send(res, 400, 'bad path'); }
  if (rel.endsWith('/')) rel += 'index.html';
  // The address is outside input: it must name a file inside the site and nothing else.
  const file = path.resolve(root, '.' + path.posix.normalize('/' + rel));
  if (rel.includes('\0') || (file !== root && !file.startsWith(root + path.sep))) return send(res, 403, 'forbidden');
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) return send(res, 404, 'not found');
    const ext = path.extname(file).toLowerCase();
    const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    const wantsGzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (COMPRESS.has(ext) && wantsGzip) {
      let cached = gzipped.get(file);
      if (!cached || cached.mtimeMs !== st.mtimeMs) {
        cached = { mtimeMs: st.mtimeMs, body: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
        gzipped.set(file, cached);
      }
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = cached.body.length;
      res.writeHead(200, headers);
      return res.end(req.method === 'HEAD' ? undefined : cached.body);
    }
    headers['Content-Length'] = st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
