// The web back end's part on the page (an Emscripten JavaScript library): the canvases of the
// program's surfaces on the page's stage, the stage's input as events, and the sleep of Wait.
// It translates and keeps no input state of the program's: only which keys it saw pressed, so
// that their releases still arrive when the page loses the focus.
//
// The page passes in Module:
//   stage            the element the canvases go on (its top-left corner is the screen's origin;
//                    give it no border or padding, and put it on a whole CSS pixel)
//   fixedClient      optional [width, height]: a resizable surface's client area keeps this size
//                    and the stage is made to fit it, instead of the surface filling the stage
//   onProgramIdle    optional, called each time the program has handled everything and sleeps
//   onProgramEnd     optional, called with the program's status when its main returns
// and finds in Module:
//   webIdle()        a promise of the next moment the program sleeps with no event waiting
//   webFilesNotKept(text)  tells the program that the files of a save were not kept, and why
//   webStatistics()  presents so far, the time (performance.now) of the last present and of
//                    the input event before it, and the most bytes of the unwinding stack a sleep
//                    has taken so far, beside that stack's size

var QuorvaneWebLibrary = {
  $QuorvaneWeb__deps: ['$Asyncify'],
  $QuorvaneWeb: {
    stage: null,
    surfaces: null,  // id -> {canvas, context, x, y, clientTop, fill, announced}
    queue: null,     // events waiting: arrays of nine numbers (see web_imports.h)
    held: null,      // KeyboardEvent.code -> [virtual key, right hand]
    pressed: null,   // mouse button -> the surface id it was pressed on
    cursor: [0, 0],
    wake: null,
    wakeScheduled: false,
    timer: 0,
    sleeping: false,
    idleWaiters: null,
    listeners: null,
    observer: null,
    statistics: null,

    // Event kinds and flags, as web_backend.cpp reads them.
    KEY_DOWN: 0, KEY_UP: 1, MOUSE_MOVE: 2, BUTTON_DOWN: 3, BUTTON_UP: 4, RESIZE: 6, EXPOSE: 7,
    FILES_NOT_KEPT: 8,
    REPEAT: 1, RIGHT_HAND: 2,
    lastText: '',  // the text of the event handed over last

    // Queues an event (its fields as web_imports.h lists them, and a text for some). A sleeping program wakes once the browser has finished dispatching the
    // event (a microtask): the program never runs inside another's event dispatch, and events
    // that arrive together are handled together, as the desktop's queue holds them.
    post: function(kind, surface, key, flags, button, x, y, width, height, text) {
      var W = QuorvaneWeb;
      var e = [kind, surface, key, flags, button, x, y, width, height];
      if (text !== undefined) e.push(String(text));
      W.queue.push(e);
      if (!W.wake || W.wakeScheduled) return;
      W.wakeScheduled = true;
      queueMicrotask(function() {
        W.wakeScheduled = false;
        W.wakeNow();
      });
    },

    wakeNow: function() {
      var wakeUp = QuorvaneWeb.wake;
      if (!wakeUp) return;
      QuorvaneWeb.noteSleepStack();
      QuorvaneWeb.wake = null;
      QuorvaneWeb.sleeping = false;
      clearTimeout(QuorvaneWeb.timer);
      wakeUp();
    },

    // How much of the unwinding stack the sleep that ends now took (the program's frames from
    // main to the sleep): the most is kept for webStatistics.
    noteSleepStack: function() {
      var data = Asyncify.currData;
      if (!data) return;
      var limit = HEAP32[(data >> 2) + 1];
      var used = HEAP32[data >> 2] - (limit - Asyncify.StackSize);
      var st = QuorvaneWeb.statistics;
      if (used > st.sleepStackMost) st.sleepStackMost = used;
    },

    settleIdle: function() {
      if (!QuorvaneWeb.sleeping || QuorvaneWeb.queue.length) return;
      var waiters = QuorvaneWeb.idleWaiters;
      QuorvaneWeb.idleWaiters = [];
      for (var i = 0; i < waiters.length; ++i) waiters[i]();
    },

    // The virtual-key code of a key event, 0 for keys the program has no use for. Letters and
    // digits follow the keyboard layout where the key gives one; other keys their place.
    virtualKey: function(e) {
      var key = e.key || '';
      if (key.length === 1) {
        var c = key.toUpperCase().charCodeAt(0);
        if ((c >= 65 && c <= 90) || (c >= 48 && c <= 57)) return c;
      }
      var code = e.code || '';
      var m = /^Key([A-Z])$/.exec(code) || /^Digit([0-9])$/.exec(code);
      if (m) return m[1].charCodeAt(0);
      m = /^F([0-9]{1,2})$/.exec(code);
      if (m && +m[1] >= 1 && +m[1] <= 12) return 0x70 + (+m[1]) - 1;
      switch (code) {
        case 'ShiftLeft': case 'ShiftRight': return 0x10;
        case 'ControlLeft': case 'ControlRight': return 0x11;
        case 'AltLeft': case 'AltRight': return 0x12;
        case 'ArrowLeft': return 0x25;
        case 'ArrowUp': return 0x26;
        case 'ArrowRight': return 0x27;
        case 'ArrowDown': return 0x28;
        case 'Enter': case 'NumpadEnter': return 0x0D;
        case 'Escape': return 0x1B;
        case 'Space': return 0x20;
        case 'Backspace': return 0x08;
        case 'Tab': return 0x09;
        case 'Delete': return 0x2E;
      }
      return 0;
    },

    // Keys the browser keeps: Tab moves the focus on, F5 reloads, F11 fills the screen, F12
    // opens the developer tools. Every other key the program takes is kept from the browser's
    // shortcuts.
    browserKeeps: function(vk) {
      return vk === 0x09 || vk === 0x74 || vk === 0x7A || vk === 0x7B;
    },

    surfaceOf: function(element) {
      var found = 0;
      QuorvaneWeb.surfaces.forEach(function(s, id) { if (s.canvas === element) found = id; });
      return found;
    },

    // How many CSS pixels one of the program's pixels takes. Each program pixel covers a square
    // of whole device pixels, the largest whole number that the device's pixel ratio holds (1
    // below a ratio of 2), so that the frames show exactly, never smeared across device
    // pixels: at a ratio of 1.5 a program pixel is one device pixel (2/3 of a CSS pixel), at 2
    // and at 2.5 it is two by two.
    pixelScale: 1,
    devicePixels: 1,
    ratio: 1,
    updateScale: function() {
      var ratio = window.devicePixelRatio || 1;
      QuorvaneWeb.ratio = ratio;
      var whole = Math.max(1, Math.floor(ratio + 1e-6));
      QuorvaneWeb.devicePixels = whole;
      QuorvaneWeb.pixelScale = whole / ratio;
    },
    css: function(pixels) {
      return (pixels * QuorvaneWeb.pixelScale) + 'px';
    },
    // The place nearest to v (program pixels, at most 16 away) whose CSS position the browser
    // holds exactly (a whole number of its 1/64 CSS pixel steps) and that falls on a device
    // pixel: a canvas placed between device pixels is smoothed by the browser. At a ratio of
    // 1.5 that is every third pixel, at 1.25 every fifth; at whole ratios every pixel.
    devicePlace: function(v) {
      var W = QuorvaneWeb;
      var steps = function(c) {
        var k = c * W.pixelScale * 64;
        return Math.abs(k - Math.round(k)) < 1e-6;
      };
      for (var d = 0; d <= 16; ++d) {
        if (steps(v - d)) return v - d;
        if (steps(v + d)) return v + d;
      }
      return v;
    },
    // The stage's size in the program's pixels.
    stageSize: function() {
      var stage = QuorvaneWeb.stage;
      var scale = QuorvaneWeb.pixelScale;
      return [Math.floor(stage.clientWidth / scale + 1e-6), Math.floor(stage.clientHeight / scale + 1e-6)];
    },
    // Puts a canvas at its surface's place and size on the stage: at the place asked for (x,
    // y), or the nearest that falls on device pixels (devicePlace), which it then reports as
    // its place.
    place: function(s) {
      var W = QuorvaneWeb;
      s.x = W.devicePlace(s.asked[0]);
      s.y = W.devicePlace(s.asked[1]);
      s.canvas.style.left = W.css(s.x);
      s.canvas.style.top = W.css(s.y);
      s.canvas.style.width = W.css(s.canvas.width);
      s.canvas.style.height = W.css(s.canvas.height);
      s.canvas.dataset.x = s.x;
      s.canvas.dataset.y = s.y;
    },
    // The device's pixel ratio changed (the page was zoomed, or moved to another screen): every
    // canvas is placed again, and a surface that fills the stage hears its new size. The media
    // query tells at once where the browser sends it; each sleep looks again, for where it
    // does not (an emulated ratio sends nothing).
    watchRatio: function() {
      var W = QuorvaneWeb;
      if (W.ratioQuery) W.ratioQuery.removeEventListener('change', W.ratioChanged);
      W.ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      W.ratioQuery.addEventListener('change', W.ratioChanged);
    },
    ratioQuery: null,
    ratioChanged: function() {
      var W = QuorvaneWeb;
      if (!W.listeners) return;
      W.updateScale();
      W.watchRatio();
      W.fixStage();
      W.surfaces.forEach(function(s, id) {
        W.place(s);
        if (s.fill) W.announceFill(id, s);
      });
    },
    // A fixed client area sizes the stage to hold it.
    fixStage: function() {
      var W = QuorvaneWeb;
      var fixed = Module['fixedClient'];
      if (!fixed || W.fixedTop === null) return;
      W.stage.style.flex = 'none';
      W.stage.style.width = W.css(fixed[0]);
      W.stage.style.height = W.css(fixed[1] + W.fixedTop);
    },
    fixedTop: null,

    // Where the mouse is, to the fraction of a CSS pixel: mouse events give whole CSS pixels,
    // which at a fractional pixel scale miss some of the program's pixels; the pointer event
    // that comes just before each of them gives the fraction.
    pointer: null,
    notePointer: function(e) {
      if (e.pointerType === 'mouse') QuorvaneWeb.pointer = [e.clientX, e.clientY];
    },
    clientPoint: function(e) {
      var p = QuorvaneWeb.pointer;
      if (p && Math.floor(p[0]) === Math.floor(e.clientX) && Math.floor(p[1]) === Math.floor(e.clientY)) {
        return p;
      }
      return [e.clientX, e.clientY];
    },

    // The point of a mouse event on the stage, and on a surface's canvas, in program pixels.
    stagePoint: function(e) {
      var r = QuorvaneWeb.stage.getBoundingClientRect();
      var scale = QuorvaneWeb.pixelScale;
      var c = QuorvaneWeb.clientPoint(e);
      return [Math.floor((c[0] - r.left) / scale), Math.floor((c[1] - r.top) / scale)];
    },
    canvasPoint: function(id, e) {
      var r = QuorvaneWeb.surfaces.get(id).canvas.getBoundingClientRect();
      var scale = QuorvaneWeb.pixelScale;
      var c = QuorvaneWeb.clientPoint(e);
      return [Math.floor((c[0] - r.left) / scale), Math.floor((c[1] - r.top) / scale)];
    },

    // The size a resizable surface takes: the stage's, or the fixed client area's.
    fillSize: function(s) {
      var fixed = Module['fixedClient'];
      if (fixed) return [fixed[0], fixed[1] + s.clientTop];
      return QuorvaneWeb.stageSize();
    },
    // Tells the program the size a resizable surface has now, when it has not heard it yet.
    announceFill: function(id, s) {
      var size = QuorvaneWeb.fillSize(s);
      if (s.announced[0] === size[0] && s.announced[1] === size[1]) return;
      s.announced = size;
      QuorvaneWeb.post(QuorvaneWeb.RESIZE, id, 0, 0, 0, 0, 0, size[0], size[1]);
    },

    // The newest visible canvas takes the focus (as a window manager gives it to the window
    // left when one goes).
    focusNewest: function() {
      var newest = null;
      QuorvaneWeb.surfaces.forEach(function(s) { if (s.canvas.style.display !== 'none') newest = s; });
      if (newest) newest.canvas.focus({preventScroll: true});
    },

    releaseHeldKeys: function() {
      var held = QuorvaneWeb.held;
      QuorvaneWeb.held = new Map();
      held.forEach(function(k) {
        QuorvaneWeb.post(QuorvaneWeb.KEY_UP, 0, k[0], k[1] ? QuorvaneWeb.RIGHT_HAND : 0, 0, 0, 0, 0, 0);
      });
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      QuorvaneWeb.listeners.push([target, type, handler, options]);
    },

    start: function() {
      var W = QuorvaneWeb;
      W.stage = Module['stage'] || null;
      W.surfaces = new Map();
      W.queue = [];
      W.held = new Map();
      W.pressed = new Map();
      W.idleWaiters = [];
      W.listeners = [];
      W.statistics = {presents: 0, lastPresent: 0, lastInput: 0, sleepStackMost: 0};
      W.fixedTop = null;
      if (!W.stage) return;
      W.updateScale();
      W.watchRatio();

      W.listen(W.stage, 'keydown', function(e) {
        var vk = W.virtualKey(e);
        if (!vk || e.isComposing) return;
        if (!W.browserKeeps(vk)) e.preventDefault();
        var right = /Right$/.test(e.code || '') && (vk === 0x10 || vk === 0x11 || vk === 0x12);
        W.held.set(e.code || String(vk), [vk, right]);
        W.statistics.lastInput = e.timeStamp;
        W.post(W.KEY_DOWN, 0, vk, (e.repeat ? W.REPEAT : 0) | (right ? W.RIGHT_HAND : 0), 0, 0, 0, 0, 0);
      });
      W.listen(W.stage, 'keyup', function(e) {
        var vk = W.virtualKey(e);
        if (!vk || e.isComposing) return;
        if (!W.browserKeeps(vk)) e.preventDefault();
        var right = /Right$/.test(e.code || '') && (vk === 0x10 || vk === 0x11 || vk === 0x12);
        W.held.delete(e.code || String(vk));
        W.statistics.lastInput = e.timeStamp;
        W.post(W.KEY_UP, 0, vk, right ? W.RIGHT_HAND : 0, 0, 0, 0, 0, 0);
      });
      // Keys still held when the focus leaves the stage are released, as a desktop releases
      // them when its window loses the focus.
      W.listen(W.stage, 'focusout', function(e) {
        if (!e.relatedTarget || !W.stage.contains(e.relatedTarget)) W.releaseHeldKeys();
      });
      W.listen(window, 'blur', function() { W.releaseHeldKeys(); });

      ['pointermove', 'pointerdown', 'pointerup'].forEach(function(type) {
        W.listen(window, type, W.notePointer, true);
      });
      W.listen(W.stage, 'mousedown', function(e) {
        if (e.button > 2) return;
        var id = W.surfaceOf(e.target);
        W.cursor = W.stagePoint(e);
        if (!id) return;
        e.preventDefault();  // no text selection or dragging; the canvas takes the focus itself
        W.surfaces.get(id).canvas.focus({preventScroll: true});
        W.pressed.set(e.button, id);
        var p = W.canvasPoint(id, e);
        W.statistics.lastInput = e.timeStamp;
        W.post(W.BUTTON_DOWN, id, 0, 0, e.button, p[0], p[1], 0, 0);
      });
      // A release goes to the surface the button was pressed on, wherever it happens.
      W.listen(window, 'mouseup', function(e) {
        if (e.button > 2) return;
        W.cursor = W.stagePoint(e);
        var id = W.pressed.get(e.button);
        if (!id || !W.surfaces.has(id)) return;
        W.pressed.delete(e.button);
        var p = W.canvasPoint(id, e);
        W.statistics.lastInput = e.timeStamp;
        W.post(W.BUTTON_UP, id, 0, 0, e.button, p[0], p[1], 0, 0);
      });
      W.listen(window, 'mousemove', function(e) {
        W.cursor = W.stagePoint(e);
        var id = W.surfaceOf(e.target);
        W.pressed.forEach(function(pressedOn) { id = pressedOn; });
        if (!id || !W.surfaces.has(id)) return;
        var p = W.canvasPoint(id, e);
        W.post(W.MOUSE_MOVE, id, 0, 0, 0, p[0], p[1], 0, 0);
      });
      W.listen(W.stage, 'contextmenu', function(e) { e.preventDefault(); });

      W.observer = new ResizeObserver(function() {
        W.surfaces.forEach(function(s, id) { if (s.fill) W.announceFill(id, s); });
      });
      W.observer.observe(W.stage);

      Module['webIdle'] = function() {
        return new Promise(function(resolve) {
          W.idleWaiters.push(resolve);
          W.settleIdle();
        });
      };
      Module['webStop'] = function() { QuorvaneWeb.stop(); };
      // The page's word that the scene files a save wrote were not kept (text: what and why):
      // the program shows it as a failed save.
      Module['webFilesNotKept'] = function(text) {
        if (!W.listeners) return;
        W.post(W.FILES_NOT_KEPT, 0, 0, 0, 0, 0, 0, 0, 0, text);
      };
      Module['webStatistics'] = function() {
        return {presents: W.statistics.presents, lastPresent: W.statistics.lastPresent,
                lastInput: W.statistics.lastInput, sleepStackMost: W.statistics.sleepStackMost,
                sleepStackSize: Asyncify.StackSize};
      };
    },

    stop: function() {
      var W = QuorvaneWeb;
      if (!W.listeners) return;
      if (W.observer) W.observer.disconnect();
      W.observer = null;
      if (W.ratioQuery) W.ratioQuery.removeEventListener('change', W.ratioChanged);
      W.ratioQuery = null;
      for (var i = 0; i < W.listeners.length; ++i) {
        var l = W.listeners[i];
        l[0].removeEventListener(l[1], l[2], l[3]);
      }
      W.listeners = null;
      W.surfaces.forEach(function(s) { s.canvas.remove(); });
      W.surfaces.clear();
      W.queue = [];
      // Whoever waits for the program to be idle need not wait for an ended one.
      W.sleeping = true;
      W.settleIdle();
    },
  },

  quorvane_web_start__deps: ['$QuorvaneWeb'],
  quorvane_web_start: function() { QuorvaneWeb.start(); },

  quorvane_web_stop__deps: ['$QuorvaneWeb'],
  quorvane_web_stop: function() { QuorvaneWeb.stop(); },

  quorvane_web_screen__deps: ['$QuorvaneWeb'],
  quorvane_web_screen: function(size) {
    var area = QuorvaneWeb.stage ? QuorvaneWeb.stageSize() : [0, 0];
    HEAP32[size >> 2] = area[0];
    HEAP32[(size >> 2) + 1] = area[1];
  },

  quorvane_web_create__deps: ['$QuorvaneWeb'],
  quorvane_web_create: function(id, title, x, y, width, height, clientTop, resizable) {
    var W = QuorvaneWeb;
    if (!W.stage) return 0;
    var canvas = document.createElement('canvas');
    canvas.className = 'quorvane-surface';
    canvas.tabIndex = 0;
    canvas.setAttribute('aria-label', UTF8ToString(title));
    canvas.style.position = 'absolute';
    canvas.style.display = 'none';
    var s = {canvas: canvas, context: null, asked: [x, y], x: x, y: y, clientTop: clientTop,
             fill: resizable !== 0, announced: [width, height]};
    if (s.fill) {
      s.asked = [0, 0];
      W.fixedTop = clientTop;
      W.fixStage();
      // The page is the window: its title is the window's.
      document.title = canvas.getAttribute('aria-label');
    }
    canvas.width = Math.max(width, 1);
    canvas.height = Math.max(height, 1);
    W.place(s);
    s.context = canvas.getContext('2d', {alpha: false});
    W.stage.appendChild(canvas);
    W.surfaces.set(id, s);
    if (s.fill) W.announceFill(id, s);
    return 1;
  },

  quorvane_web_show__deps: ['$QuorvaneWeb'],
  quorvane_web_show: function(id, visible) {
    var s = QuorvaneWeb.surfaces.get(id);
    if (!s) return;
    var wasFocused = document.activeElement === s.canvas;
    s.canvas.style.display = visible ? 'block' : 'none';
    // A surface shown takes the focus, as a new window does on a desktop, unless the focus is
    // somewhere on the page outside the stage.
    var active = document.activeElement;
    if (visible && (!active || active === document.body || QuorvaneWeb.stage.contains(active)))
      s.canvas.focus({preventScroll: true});
    if (!visible && wasFocused) QuorvaneWeb.focusNewest();
  },

  quorvane_web_move__deps: ['$QuorvaneWeb'],
  quorvane_web_move: function(id, x, y, width, height) {
    var s = QuorvaneWeb.surfaces.get(id);
    if (!s) return;
    if (s.fill) {
      // It stays where the page puts it; the program hears its size again.
      s.announced = [width, height];
      QuorvaneWeb.announceFill(id, s);
      return;
    }
    s.asked = [x, y];
    QuorvaneWeb.place(s);
  },

  quorvane_web_destroy__deps: ['$QuorvaneWeb'],
  quorvane_web_destroy: function(id) {
    var W = QuorvaneWeb;
    var s = W.surfaces.get(id);
    if (!s) return;
    var hadFocus = document.activeElement === s.canvas;
    W.surfaces.delete(id);
    W.pressed.forEach(function(on, button) { if (on === id) W.pressed.delete(button); });
    s.canvas.remove();
    if (hadFocus) W.focusNewest();
  },

  quorvane_web_next_event__deps: ['$QuorvaneWeb'],
  quorvane_web_next_event: function(fields) {
    var e = QuorvaneWeb.queue.shift();
    if (!e) return 0;
    for (var i = 0; i < 9; ++i) HEAP32[(fields >> 2) + i] = e[i];
    QuorvaneWeb.lastText = e.length > 9 ? e[9] : '';
    return 1;
  },

  quorvane_web_event_text__deps: ['$QuorvaneWeb'],
  quorvane_web_event_text: function(buffer, size) {
    stringToUTF8(QuorvaneWeb.lastText, buffer, size);
    return lengthBytesUTF8(QuorvaneWeb.lastText);
  },

  quorvane_web_wait__deps: ['$QuorvaneWeb', '$Asyncify'],
  quorvane_web_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      var W = QuorvaneWeb;
      if ((window.devicePixelRatio || 1) !== W.ratio) W.ratioChanged();
      if (W.queue.length) {
        wakeUp();
        return;
      }
      W.wake = wakeUp;
      W.sleeping = true;
      W.timer = setTimeout(W.wakeNow, timeoutMs);
      if (Module['onProgramIdle']) Module['onProgramIdle']();
      W.settleIdle();
    });
  },

  quorvane_web_present__deps: ['$QuorvaneWeb'],
  quorvane_web_present: function(id, pixels, width, height, x, y, w, h) {
    var s = QuorvaneWeb.surfaces.get(id);
    if (!s) return;
    var canvas = s.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      // Resizing clears the canvas: it takes the whole frame.
      canvas.width = width;
      canvas.height = height;
      QuorvaneWeb.place(s);
      s.context = canvas.getContext('2d', {alpha: false});
      x = 0;
      y = 0;
      w = width;
      h = height;
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    s.context.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
    var st = QuorvaneWeb.statistics;
    st.presents++;
    st.lastPresent = performance.now();
  },

  quorvane_web_cursor__deps: ['$QuorvaneWeb'],
  quorvane_web_cursor: function(at) {
    HEAP32[at >> 2] = QuorvaneWeb.cursor[0];
    HEAP32[(at >> 2) + 1] = QuorvaneWeb.cursor[1];
  },

  quorvane_web_client_origin__deps: ['$QuorvaneWeb'],
  quorvane_web_client_origin: function(id, at) {
    var s = QuorvaneWeb.surfaces.get(id);
    HEAP32[at >> 2] = s ? s.x : 0;
    HEAP32[(at >> 2) + 1] = s ? s.y + s.clientTop : 0;
  },

  quorvane_web_ended: function(status) {
    if (Module['onProgramEnd']) Module['onProgramEnd'](status);
  },

  // fsync in place of Emscripten's, which with Asyncify may sleep to write a folder back, and
  // would need every function of a save instrumented. The files live in memory, so there is
  // nothing to flush; the page keeps the files a save changed in the browser's storage once the
  // program is idle after it, and tells the program when the storage did not keep them (see
  // page.js).
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$FS'],
  fd_sync: function(fd) {
    return FS.getStream(fd) ? 0 : {{{ cDefine('EBADF') }}};
  },
};

mergeInto(LibraryManager.library, QuorvaneWebLibrary);
