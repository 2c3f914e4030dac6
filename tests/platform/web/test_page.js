// The page stand-in of the web platform's tests (see test_page.h).
mergeInto(LibraryManager.library, {
  $testpage: {
    state: null,
    reset: function(width, height) {
      var state = {log: [], handlers: {}, viewport: {width: width, height: height}, boxDelay: 0, frames: 0};
      testpage.state = state;
      Module['vandrethPage'] = {
        attachWindow: function(id, handlers) {
          state.handlers[id] = handlers;
          state.log.push('attach');
        },
        detachWindow: function(id) {
          delete state.handlers[id];
          state.log.push('detach');
        },
        setTitle: function(id, title) { state.log.push('title ' + title); },
        setClientSize: function(id, w, h) { state.log.push('size ' + w + 'x' + h); },
        setVisible: function(id, visible) { state.log.push(visible ? 'show' : 'hide'); },
        viewportSize: function() { return state.viewport; },
        messageBox: function(caption, text) {
          state.log.push('box ' + (caption === null ? '(no caption)' : caption) + ' | ' + text);
          return new Promise(function(resolve) {
            setTimeout(function() {
              state.log.push('box answered');
              resolve();
            }, state.boxDelay);
          });
        },
        framePresented: function(count) { state.frames = count; },
        programEnded: function(code) { state.log.push('ended ' + code); },
      };
    },
    // Input goes to every attached window, as the one page frame would.
    deliver: function(afterMs, what) {
      setTimeout(function() {
        var handlers = testpage.state.handlers;
        for (var id in handlers) what(handlers[id]);
      }, afterMs);
    },
  },

  testpage_reset__deps: ['$testpage'],
  testpage_reset: function(width, height) { testpage.reset(width, height); },

  testpage_log__deps: ['$testpage', 'malloc'],
  testpage_log: function() {
    var text = testpage.state.log.join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  testpage_click_close__deps: ['$testpage'],
  testpage_click_close: function(afterMs) {
    testpage.deliver(afterMs, function(handlers) { handlers.onClose(); });
  },

  testpage_key__deps: ['$testpage'],
  testpage_key: function(afterMs, down, keyCode, altHeld, repeat) {
    testpage.deliver(afterMs, function(handlers) {
      handlers.onKey(down !== 0, keyCode, {alt: altHeld !== 0, shift: false, capsLock: false}, repeat !== 0);
    });
  },

  testpage_answer_boxes_after__deps: ['$testpage'],
  testpage_answer_boxes_after: function(ms) { testpage.state.boxDelay = ms; },

  testpage_now: function() { return performance.now(); },
});
