// The web platform's side in JavaScript: the functions page_bridge.h
// declares. It turns the C++ calls into calls on the page object the
// program was started with (Module.vandrethPage: web/page.js, or a test's
// stand-in), and the page's input into calls of the platform's exported
// handlers. Functions that wait suspend the C++ caller through ASYNCIFY.
mergeInto(LibraryManager.library, {
  $vdweb: {
    // Code page 932 through the browser's Shift_JIS decoder, whose table
    // is the Windows one but for a few symbols (0x8160 is a wave dash, not
    // a full-width tilde); undecodable bytes become U+FFFD.
    decoder: null,
    decode: function(pointer) {
      if (!pointer) return null;
      var end = pointer;
      while (HEAPU8[end] !== 0) ++end;
      if (!vdweb.decoder) vdweb.decoder = new TextDecoder('shift_jis');
      return vdweb.decoder.decode(HEAPU8.slice(pointer, end));
    },
    // The other way: every character the decoder gives for one or two
    // bytes, and the first bytes that give it (the lower code where the
    // table has a character twice). Built on first use.
    encoding: null,
    encode: function(text) {
      if (!vdweb.encoding) {
        if (!vdweb.decoder) vdweb.decoder = new TextDecoder('shift_jis');
        var encoding = new Map();
        var add = function(bytes) {
          var character = vdweb.decoder.decode(new Uint8Array(bytes));
          if (character.length >= 1 && character.codePointAt(0) !== 0xFFFD &&
              String.fromCodePoint(character.codePointAt(0)) === character && !encoding.has(character)) {
            encoding.set(character, bytes);
          }
        };
        for (var single = 0x01; single <= 0xDF; ++single) {
          if (single < 0x80 || single >= 0xA1) add([single]);
        }
        for (var lead = 0x81; lead <= 0xFC; ++lead) {
          if (lead > 0x9F && lead < 0xE0) continue;
          for (var trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail !== 0x7F) add([lead, trail]);
          }
        }
        vdweb.encoding = encoding;
      }
      var out = [];
      for (var character of text) {
        var bytes = vdweb.encoding.get(character);
        if (bytes) {
          for (var i = 0; i < bytes.length; ++i) out.push(bytes[i]);
        } else {
          out.push(0x3F);
        }
      }
      return out;
    },
    // Bytes into a malloc'd, NUL-terminated copy.
    allocate: function(bytes) {
      var pointer = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, pointer);
      HEAPU8[pointer + bytes.length] = 0;
      return pointer;
    },
    page: function() {
      return Module['vandrethPage'] || null;
    },
    // Resolvers of a loop waiting for input, woken by the next input.
    inputWaiters: [],
    wake: function() {
      var waiters = vdweb.inputWaiters;
      vdweb.inputWaiters = [];
      for (var i = 0; i < waiters.length; ++i) waiters[i]();
    },
    // A task queued behind the browser's pending ones, without the 4 ms
    // floor that nested timers get.
    channel: null,
    tasks: [],
    runSoon: function(task) {
      if (!vdweb.channel) {
        vdweb.channel = new MessageChannel();
        vdweb.channel.port1.onmessage = function() {
          var next = vdweb.tasks.shift();
          if (next) next();
        };
      }
      vdweb.tasks.push(task);
      vdweb.channel.port2.postMessage(null);
    },
    framesPresented: 0,
  },

  vdweb_utf8_from_cp932__deps: ['$vdweb', 'malloc'],
  vdweb_utf8_from_cp932: function(pointer) {
    return vdweb.allocate(new TextEncoder().encode(vdweb.decode(pointer) || ''));
  },

  vdweb_cp932_from_utf8__deps: ['$vdweb', 'malloc'],
  vdweb_cp932_from_utf8: function(pointer) {
    return vdweb.allocate(vdweb.encode(UTF8ToString(pointer)));
  },

  vdweb_window_attach__deps: ['$vdweb'],
  vdweb_window_attach: function(id) {
    var page = vdweb.page();
    if (!page) return 0;
    return page.attachWindow(id, {
      onClose: function() {
        Module['_vdweb_on_close'](id);
        vdweb.wake();
      },
      onKey: function(down, keyCode, modifiers, repeat) {
        var bits = (modifiers.alt ? 1 : 0) | (modifiers.shift ? 2 : 0) | (modifiers.capsLock ? 4 : 0);
        Module['_vdweb_on_key'](id, down ? 1 : 0, keyCode | 0, bits, repeat ? 1 : 0);
        vdweb.wake();
      },
    }) ? 1 : 0;
  },

  vdweb_window_detach__deps: ['$vdweb'],
  vdweb_window_detach: function(id) {
    var page = vdweb.page();
    if (page) page.detachWindow(id);
    vdweb.wake();
  },

  vdweb_window_set_title__deps: ['$vdweb'],
  vdweb_window_set_title: function(id, title) {
    var page = vdweb.page();
    if (page) page.setTitle(id, vdweb.decode(title));
  },

  vdweb_window_place__deps: ['$vdweb'],
  vdweb_window_place: function(id, x, y, width, height) {
    var page = vdweb.page();
    if (page) page.placeClientArea(id, x, y, width, height);
  },

  vdweb_window_set_visible__deps: ['$vdweb'],
  vdweb_window_set_visible: function(id, visible) {
    var page = vdweb.page();
    if (page) page.setVisible(id, visible !== 0);
  },

  vdweb_viewport_size__deps: ['$vdweb'],
  vdweb_viewport_size: function(which) {
    var page = vdweb.page();
    if (!page) return 0;
    var size = page.viewportSize();
    return (which === 0 ? size.width : size.height) | 0;
  },

  vdweb_message_box__deps: ['$vdweb'],
  vdweb_message_box: function(text, caption) {
    var textString = vdweb.decode(text);
    var captionString = vdweb.decode(caption);
    var page = vdweb.page();
    if (!page) {
      // No page to show it on: the text goes where errors go.
      err('Vandreth: ' + (captionString === null ? 'Error' : captionString) + ': ' + textString);
      return;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      Promise.resolve(page.messageBox(captionString, textString)).then(function() {
        wakeUp();
      }, function() {
        wakeUp();
      });
    });
  },

  vdweb_yield__deps: ['$vdweb'],
  vdweb_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      vdweb.runSoon(wakeUp);
    });
  },

  vdweb_wait_for_input__deps: ['$vdweb'],
  vdweb_wait_for_input: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      vdweb.inputWaiters.push(wakeUp);
    });
  },

  vdweb_wait_for_frame__deps: ['$vdweb'],
  vdweb_wait_for_frame: function() {
    // ASYNCIFY calls this function twice for one wait (to unwind, then to
    // rewind); only the function given to handleSleep runs once.
    return Asyncify.handleSleep(function(wakeUp) {
      var page = vdweb.page();
      var count = ++vdweb.framesPresented;
      if (page && page.framePresented) page.framePresented(count);
      if (typeof requestAnimationFrame === 'function') {
        requestAnimationFrame(function() {
          wakeUp();
        });
      } else {
        vdweb.runSoon(wakeUp);
      }
    });
  },

  vdweb_now: function() {
    return performance.now();
  },

  vdweb_program_ended__deps: ['$vdweb'],
  vdweb_program_ended: function(exitCode) {
    var page = vdweb.page();
    if (page) page.programEnded(exitCode);
  },
});
