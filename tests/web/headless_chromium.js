// What the browser tests share: Debian's Chromium, headless with WebGL 2 in
// software, and a static server on 127.0.0.1 for the files of one folder.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = process.env.VANDRETH_CHROMIUM || '/usr/bin/chromium';
// WebGL 2 in software (SwiftShader through ANGLE), and none of the
// background connections that this machine's closed network refuses.
const kChromiumArguments = [
  '--headless=new',
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--disable-default-apps',
  '--disable-extensions',
  '--mute-audio',
  // The demo's pace is the animation frame: keep it running unobserved.
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];
const kUnpacedArguments = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];

function launchChromium(profile, browserArguments, timeoutMs) {
  return puppeteer.launch({
    executablePath: kChromium,
    headless: false,  // --headless=new is among the arguments
    userDataDir: profile,
    args: browserArguments,
    defaultViewport: {width: 1024, height: 768, deviceScaleFactor: 1},
    timeout: timeoutMs,
  });
}

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.bin': 'application/octet-stream',
};

// A static server for the folder's own files only (less those hidden), on a
// port of the system's choosing; extra maps names to generated contents.
function serve(site, hidden, extra = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    const key = name === '' ? 'index.html' : name;
    if (Object.prototype.hasOwnProperty.call(extra, key)) {
      response.writeHead(200, {'Content-Type': kTypes[path.extname(key)], 'Cache-Control': 'no-store'});
      response.end(extra[key]);
      return;
    }
    const file = path.join(site, key);
    if (!file.startsWith(path.resolve(site) + path.sep) || hidden.has(path.basename(file)) ||
        !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {kChromiumArguments, kUnpacedArguments, launchChromium, serve};
