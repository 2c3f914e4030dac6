// Drives the web build of the demo in headless Chromium for the browser
// tests and the frame-rate figures: serves the built site on 127.0.0.1,
// opens it, plays one scenario and writes what it saw to OUT/result.txt
// (key=value lines, values JSON-quoted where they are text) and pictures to
// OUT/. Exits 0 when the scenario ran to its end, 1 with a message when it
// could not (a time limit, no browser); the caller judges what was seen.
//
//   node drive_demo.js --site DIR --out DIR --scenario NAME [--frames N] [--unpaced]
//
// Scenarios:
//   run        wait for N presented frames (default 300), screenshot the
//              canvas, then close the window with the page's close control
//   no-effect  serve the site without shader.bin and answer every start-up
//              dialog with Enter
//   no-webgl   the same, with the effect but in a browser without WebGL
//   no-float-target  the same, in a browser whose WebGL 2 cannot render into
//              float textures (no EXT_color_buffer_float)
//   figures    after the first frame, time N more and report the frame rate
//
// --unpaced lets Chromium run animation frames as fast as it can draw them
// instead of at its display rate, to show what the rendering itself costs.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {kChromiumArguments, kUnpacedArguments, launchChromium, serve} = require('./headless_chromium');

const kStepTimeoutMs = 120000;

function parseArguments(argv) {
  const options = {frames: 300};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i];
    if (name === '--unpaced') {
      options.unpaced = true;
      --i;
      continue;
    }
    const value = argv[i + 1];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--site') options.site = value;
    else if (name === '--out') options.out = value;
    else if (name === '--scenario') options.scenario = value;
    else if (name === '--frames') options.frames = Number.parseInt(value, 10);
    else throw new Error(`unknown option ${name}`);
  }
  if (!options.site || !options.out || !options.scenario) {
    throw new Error('--site, --out and --scenario are needed');
  }
  if (!(options.frames > 0)) throw new Error('--frames takes a positive number');
  return options;
}

class Report {
  constructor() {
    this.lines = [];
  }
  add(key, value) {
    this.lines.push(`${key}=${typeof value === 'string' ? JSON.stringify(value) : value}`);
  }
  write(out) {
    fs.writeFileSync(path.join(out, 'result.txt'), this.lines.join('\n') + '\n');
  }
}

// Before the page's own scripts: note whether the program's window was
// ever shown, and every console line, for the report.
function watchPage() {
  window.vandrethTest = {windowEverShown: false, console: []};
  const observe = () => {
    const frame = document.getElementById('window');
    if (!frame) return;
    const check = () => {
      if (!frame.hidden) window.vandrethTest.windowEverShown = true;
    };
    new MutationObserver(check).observe(frame, {attributes: true, attributeFilter: ['hidden']});
    check();
  };
  document.addEventListener('DOMContentLoaded', observe);
}

async function waitFor(page, expression, what) {
  try {
    await page.waitForFunction(expression, {timeout: kStepTimeoutMs, polling: 50});
  } catch (error) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

async function runScenario(page, options, report) {
  await waitFor(page, `window.vandreth && window.vandreth.framesPresented >= ${options.frames}`,
                `${options.frames} presented frames`);
  report.add('title', await page.title());
  report.add('windowVisible', await page.$eval('#window', (e) => !e.hidden));
  report.add('framesBeforeScreenshot', await page.evaluate(() => window.vandreth.framesPresented));
  const canvas = await page.$('#canvas');
  await canvas.screenshot({path: path.join(options.out, 'canvas.png')});
  report.add('framesAfterScreenshot', await page.evaluate(() => window.vandreth.framesPresented));
  report.add('canvasWidth', await page.$eval('#canvas', (e) => e.width));
  report.add('canvasHeight', await page.$eval('#canvas', (e) => e.height));
  report.add('firstFrameMs', await page.evaluate(() => window.vandreth.firstFrameMs));
  await page.click('#close');
  await waitFor(page, 'window.vandreth.exitCode !== null', 'the demo to end');
  report.add('exitCode', await page.evaluate(() => window.vandreth.exitCode));
  report.add('windowVisibleAfterExit', await page.$eval('#window', (e) => !e.hidden));
  report.add('status', await page.$eval('#status', (e) => e.textContent));
}

async function dialogsScenario(page, options, report) {
  let dialogs = 0;
  for (;;) {
    await waitFor(page, 'document.querySelector("dialog[open]") !== null || window.vandreth.exitCode !== null',
                  'a dialog or the end of the demo');
    const open = await page.$('dialog[open]');
    if (open === null) break;
    report.add(`dialog.${dialogs}.caption`, await open.$eval('.caption', (e) => e.textContent));
    report.add(`dialog.${dialogs}.text`, await open.$eval('.text', (e) => e.textContent));
    report.add(`dialog.${dialogs}.windowVisible`, await page.$eval('#window', (e) => !e.hidden));
    if (dialogs === 0) {
      await page.screenshot({path: path.join(options.out, 'dialog.png')});
    }
    await page.keyboard.press('Enter');
    try {
      await page.waitForFunction((dialog) => !dialog.isConnected, {timeout: kStepTimeoutMs, polling: 50}, open);
    } catch (error) {
      throw new Error('timed out waiting for the dialog to close');
    }
    ++dialogs;
    if (dialogs > 10) throw new Error('more than ten dialogs');
  }
  report.add('dialogs', dialogs);
  report.add('exitCode', await page.evaluate(() => window.vandreth.exitCode));
  report.add('windowEverShown', await page.evaluate(() => window.vandrethTest.windowEverShown));
  report.add('framesPresented', await page.evaluate(() => window.vandreth.framesPresented));
  report.add('status', await page.$eval('#status', (e) => e.textContent));
}

async function figuresScenario(page, options, report) {
  // Counted from the first frame on, so start-up is not in the rate.
  await waitFor(page, 'window.vandreth && window.vandreth.framesPresented >= 1', 'the first frame');
  const start = await page.evaluate(() => [window.vandreth.framesPresented, performance.now()]);
  await waitFor(page, `window.vandreth.framesPresented >= ${start[0] + options.frames}`,
                `${options.frames} more frames`);
  const end = await page.evaluate(() => [window.vandreth.framesPresented, performance.now()]);
  report.add('framesPerSecond', Number((((end[0] - start[0]) * 1000) / (end[1] - start[1])).toFixed(1)));
  report.add('firstFrameMs', Math.round(await page.evaluate(() => window.vandreth.firstFrameMs)));
  await page.click('#close');
  await waitFor(page, 'window.vandreth.exitCode !== null', 'the demo to end');
  report.add('exitCode', await page.evaluate(() => window.vandreth.exitCode));
}

// Before the page's own scripts: WebGL as a browser without float render
// targets offers it.
function hideFloatTargets() {
  const hidden = 'EXT_color_buffer_float';
  for (const type of [window.WebGL2RenderingContext, window.WebGLRenderingContext]) {
    if (!type) continue;
    const getExtension = type.prototype.getExtension;
    type.prototype.getExtension = function(name) {
      return name === hidden ? null : getExtension.call(this, name);
    };
    const getSupportedExtensions = type.prototype.getSupportedExtensions;
    type.prototype.getSupportedExtensions = function() {
      const names = getSupportedExtensions.call(this);
      return names && names.filter((name) => name !== hidden);
    };
  }
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const scenarios = {
    'run': {play: runScenario},
    'no-effect': {play: dialogsScenario, hidden: ['shader.bin']},
    'no-webgl': {play: dialogsScenario, browserArguments: ['--disable-3d-apis']},
    'no-float-target': {play: dialogsScenario, pageScript: hideFloatTargets},
    'figures': {play: figuresScenario},
  };
  const scenario = scenarios[options.scenario];
  if (!scenario) throw new Error(`unknown scenario ${options.scenario}`);
  fs.mkdirSync(options.out, {recursive: true});

  const hidden = new Set(scenario.hidden || []);
  let browserArguments = kChromiumArguments.concat(scenario.browserArguments || []);
  if (options.unpaced) browserArguments = browserArguments.concat(kUnpacedArguments);
  const server = await serve(path.resolve(options.site), hidden);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandreth-chromium-'));
  const report = new Report();
  let browser = null;
  const consoleLines = [];
  try {
    browser = await launchChromium(profile, browserArguments, kStepTimeoutMs);
    const page = await browser.newPage();
    page.on('console', (message) => consoleLines.push(message.text()));
    page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
    await page.evaluateOnNewDocument(watchPage);
    if (scenario.pageScript) await page.evaluateOnNewDocument(scenario.pageScript);
    await page.goto(`http://127.0.0.1:${server.address().port}/`, {timeout: kStepTimeoutMs});
    await scenario.play(page, options, report);
  } finally {
    report.write(options.out);
    fs.writeFileSync(path.join(options.out, 'console.txt'), consoleLines.join('\n') + '\n');
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`drive_demo.js: ${error.message}`);
  process.exit(1);
});
