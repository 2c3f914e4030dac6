// The page stand-in of the web platform's tests (see test_page.h).
mergeInto(LibraryManager.library, {
  $testpage: {
    state: null,
    reset: function(width, height) {
      var state = {log: [], handlers: {}, viewport: {width: width, height: height}, boxDelay: 0, frames: 0,
                   visible: {}, placed: {}, boxes: [], frameWindow: null};
      testpage.state = state;
      Module['vandrethPage'] = {
        // Like the real page: one window frame, for the first window while
        // it is free; every window's requests are recorded all the same.
        attachWindow: function(id, handlers) {
          state.handlers[id] = handlers;
          var frame = state.frameWindow === null;
          if (frame) state.frameWindow = id;
          state.log.push(frame ? 'attach' : 'attach without frame');
          return frame;
        },
        detachWindow: function(id) {
          delete state.handlers[id];
          if (state.frameWindow === id) state.frameWindow = null;
          state.log.push('detach');
        },
        setTitle: function(id, title) { state.log.push('title ' + title); },
        placeClientArea: function(id, x, y, w, h) {
          state.placed[id] = [x, y, w, h];
          state.log.push('size ' + w + 'x' + h);
        },
        setVisible: function(id, visible) {
          state.visible[id] = visible;
          state.log.push(visible ? 'show' : 'hide');
        },
        viewportSize: function() { return state.viewport; },
        messageBox: function(caption, text) {
          state.log.push('box ' + (caption === null ? '(no caption)' : caption) + ' | ' + text);
          state.boxes.push(caption === null ? 'Error' : caption);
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
    // Input for one window (0: the window with the frame), at once for a
    // negative delay.
    deliver: function(window, afterMs, what) {
      var run = function() {
        var handlers = testpage.state.handlers[window === 0 ? testpage.state.frameWindow : window];
        if (handlers) what(handlers);
      };
      if (afterMs < 0) run();
      else setTimeout(run, afterMs);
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
  testpage_click_close: function(window, afterMs) {
    testpage.deliver(window, afterMs, function(handlers) { handlers.onClose(); });
  },

  testpage_key__deps: ['$testpage'],
  testpage_key: function(window, afterMs, down, keyCode, altHeld, repeat) {
    testpage.deliver(window, afterMs, function(handlers) {
      handlers.onKey(down !== 0, keyCode, {alt: altHeld !== 0, shift: false, capsLock: false}, repeat !== 0);
    });
  },

  testpage_answer_boxes_after__deps: ['$testpage'],
  testpage_answer_boxes_after: function(ms) { testpage.state.boxDelay = ms; },

  testpage_now: function() { return performance.now(); },

  testpage_visible__deps: ['$testpage'],
  testpage_visible: function(id) { return testpage.state.visible[id] ? 1 : 0; },

  // Component 0 to 3 (x, y, width, height) of the window's client area as
  // the page placed it; 0 for a window the page never placed.
  testpage_client_area__deps: ['$testpage'],
  testpage_client_area: function(id, component) {
    var placed = testpage.state.placed[id];
    return placed ? placed[component] : 0;
  },

  testpage_frames__deps: ['$testpage'],
  testpage_frames: function() { return testpage.state.frames; },

  testpage_box_count__deps: ['$testpage'],
  testpage_box_count: function() { return testpage.state.boxes.length; },

  // The caption of the last box shown (the default one for none), UTF-8.
  testpage_last_box_title__deps: ['$testpage', 'malloc'],
  testpage_last_box_title: function() {
    var boxes = testpage.state.boxes;
    var text = boxes.length > 0 ? boxes[boxes.length - 1] : '';
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },
});
