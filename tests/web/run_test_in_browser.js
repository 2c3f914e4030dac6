// Runs a test program of the browser build (linked for the web, not node)
// in headless Chromium with WebGL 2, on a page that holds only a canvas for
// the program's window: what node lacks for the device's tests. The
// program's output becomes this process's, and its exit code too; a program
// that does not end within the time limit fails.
//
//   node run_test_in_browser.js PROGRAM.js [ARGUMENTS...]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {kChromiumArguments, launchChromium, serve} = require('./headless_chromium');

const kTimeLimitMs = 150000;

function runnerPage(program, programArguments) {
  return `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>test</title></head>
<body>
<canvas id="canvas" width="640" height="480"></canvas>
<script>
var Module = {
  arguments: ${JSON.stringify(programArguments)},
  print: function(text) { console.log(text); },
  printErr: function(text) { console.log(text); },
  onExit: function(code) { window.testExitCode = code; },
  onAbort: function(what) { console.log('aborted: ' + what); window.testExitCode = 134; },
};
</script>
<script src="${program}"></script>
</body></html>
`;
}

async function main() {
  const [programPath, ...programArguments] = process.argv.slice(2);
  if (!programPath) throw new Error('usage: run_test_in_browser.js PROGRAM.js [ARGUMENTS...]');
  const folder = path.dirname(path.resolve(programPath));
  const server = await serve(folder, new Set(), {
    'run_test.html': runnerPage(path.basename(programPath), programArguments),
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandreth-chromium-'));
  let browser = null;
  try {
    browser = await launchChromium(profile, kChromiumArguments, kTimeLimitMs);
    const page = await browser.newPage();
    page.on('console', (message) => process.stdout.write(message.text() + '\n'));
    page.on('pageerror', (error) => process.stdout.write(`page error: ${error.message}\n`));
    await page.goto(`http://127.0.0.1:${server.address().port}/run_test.html`, {timeout: kTimeLimitMs});
    await page.waitForFunction(() => window.testExitCode !== undefined, {timeout: kTimeLimitMs, polling: 100});
    return await page.evaluate(() => window.testExitCode);
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then((code) => process.exit(code), (error) => {
  console.error(`run_test_in_browser.js: ${error.message}`);
  process.exit(1);
});
