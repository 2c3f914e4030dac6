// The page around the demo: its window frame (title bar, close control,
// canvas), message-box dialogs, the frame-rate line and the line that says
// the demo has ended. The web platform (platform/web/page_bridge.js) calls
// the `page` object below; window.vandreth shows the page's counters to
// whoever looks (the browser tests do).
'use strict';

const vandreth = {
  framesPresented: 0,
  // Milliseconds from the start of navigation to the first presented frame.
  firstFrameMs: null,
  framesPerSecond: null,
  exitCode: null,
};
window.vandreth = vandreth;

const statusLine = document.getElementById('status');
const windowFrame = document.getElementById('window');
const titleText = document.getElementById('title');
const closeButton = document.getElementById('close');
const canvas = document.getElementById('canvas');

// The effect file is read like the desktop reads it: at most 1 MiB and one
// byte more, enough for the loader to tell a file that is too big; a huge
// file is never fetched whole.
const kEffectReadLimit = (1 << 20) + 1;

async function fetchEffect() {
  let response;
  try {
    response = await fetch('shader.bin', {cache: 'no-store'});
  } catch (error) {
    return null;
  }
  if (!response.ok || !response.body) {
    return null;
  }
  const reader = response.body.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
    if (length >= kEffectReadLimit) {
      reader.cancel();
      break;
    }
  }
  const bytes = new Uint8Array(Math.min(length, kEffectReadLimit));
  let offset = 0;
  for (const chunk of chunks) {
    const part = chunk.subarray(0, bytes.length - offset);
    bytes.set(part, offset);
    offset += part.length;
  }
  return bytes;
}

// Frames per second over the last second of presented frames.
const frameTimes = [];
function countFrame(count) {
  const now = performance.now();
  vandreth.framesPresented = count;
  if (vandreth.firstFrameMs === null) {
    vandreth.firstFrameMs = now;
  }
  frameTimes.push(now);
  while (frameTimes.length > 0 && frameTimes[0] < now - 1000) {
    frameTimes.shift();
  }
}

setInterval(() => {
  if (vandreth.exitCode !== null || frameTimes.length < 2) return;
  const span = frameTimes[frameTimes.length - 1] - frameTimes[0];
  vandreth.framesPerSecond = span > 0 ? ((frameTimes.length - 1) * 1000) / span : null;
  if (vandreth.framesPerSecond !== null) {
    statusLine.textContent = vandreth.framesPerSecond.toFixed(1) + ' frames/s';
  }
}, 500);

// A modal dialog with the caption, the text and OK; Enter or Escape answers
// it as OK does. Resolves once it is closed.
function showMessageBox(caption, text) {
  return new Promise((resolve) => {
    const dialog = document.createElement('dialog');
    const captionLine = document.createElement('div');
    captionLine.className = 'caption';
    // A box without a caption gets the system's default title.
    captionLine.textContent = caption === null ? 'Error' : caption;
    const body = document.createElement('div');
    body.className = 'text';
    body.textContent = text;
    const form = document.createElement('form');
    form.method = 'dialog';
    const ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.value = 'ok';
    ok.autofocus = true;
    form.append(ok);
    dialog.append(captionLine, body, form);
    dialog.setAttribute('aria-label', captionLine.textContent);
    dialog.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        dialog.close();
      }
    });
    dialog.addEventListener('close', () => {
      dialog.remove();
      resolve();
    });
    document.body.append(dialog);
    dialog.showModal();
    ok.focus();
  });
}

// The window that has the page's one window frame; the page shows nothing of
// any other window.
let frameWindow = null;

const page = {
  attachWindow(id, handlers) {
    if (frameWindow !== null) return false;
    frameWindow = id;
    closeButton.onclick = () => handlers.onClose();
    const key = (down) => (event) => handlers.onKey(down, event.keyCode, {
      alt: event.altKey,
      shift: event.shiftKey,
      capsLock: event.getModifierState('CapsLock'),
    }, event.repeat);
    canvas.onkeydown = key(true);
    canvas.onkeyup = key(false);
    return true;
  },
  detachWindow(id) {
    if (id !== frameWindow) return;
    frameWindow = null;
    closeButton.onclick = null;
    canvas.onkeydown = null;
    canvas.onkeyup = null;
  },
  setTitle(id, title) {
    if (id !== frameWindow) return;
    document.title = title;
    titleText.textContent = title;
  },
  // Where the program asked for its window (centred in the viewport, as the
  // system works it out from GetSystemMetrics); a window that does not fit
  // is centred and scaled down instead, as a narrow phone screen needs.
  placeClientArea(id, x, y, width, height) {
    if (id !== frameWindow) return;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width + 'px';
    const left = x - 1;
    const top = y - 31;
    const fits = left >= 0 && top >= 0 && x + width + 1 <= document.documentElement.clientWidth &&
                 y + height + 1 <= document.documentElement.clientHeight;
    windowFrame.classList.toggle('placed', fits);
    windowFrame.style.left = fits ? left + 'px' : '';
    windowFrame.style.top = fits ? top + 'px' : '';
  },
  setVisible(id, visible) {
    if (id !== frameWindow) return;
    windowFrame.hidden = !visible;
    if (visible) canvas.focus();
  },
  viewportSize() {
    return {width: document.documentElement.clientWidth, height: document.documentElement.clientHeight};
  },
  messageBox: showMessageBox,
  framePresented: countFrame,
  programEnded(exitCode) {
    vandreth.exitCode = exitCode;
    windowFrame.hidden = true;
    statusLine.textContent = 'The demo has ended (exit code ' + exitCode + ').';
  },
};

function showFailure(what) {
  windowFrame.hidden = true;
  statusLine.textContent = 'The demo stopped: ' + what;
}

function startVandreth() {
  // The effect is fetched while the program itself is fetched and compiled.
  const effect = fetchEffect();
  const module = {
    canvas,
    vandrethPage: page,
    // Before start-up the effect lies where the program looks for it: the
    // current directory. Without it, start-up fails as on the desktop.
    preRun: [() => {
      module.addRunDependency('shader.bin');
      effect.then((bytes) => {
        if (bytes !== null) module.FS.writeFile('shader.bin', bytes);
        module.removeRunDependency('shader.bin');
      });
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => showFailure(String(what)),
  };
  statusLine.textContent = 'Starting…';
  createVandreth(module).catch((error) => showFailure(String(error)));
}

function vandrethLoadFailed() {
  showFailure('vandreth.js could not be loaded.');
}
