// The page's loader, written into index.html by the build. It lays the canvas out, fetches the
// game's code and its resources in packs (the splash's before the game starts, then the title's,
// the level screen's and each phase's while the game plays, a screen the child asks for moved to
// the front), puts each pack's files in the game's resource folder as it arrives, tells the game
// which screens it can build, retries a download that failed or was cut short and says so, with a
// retry button, when the network is gone, speaks the game's language, and once everything is
// there leaves the whole site to the service worker for offline play.
//
// "?whole" in the address makes it the whole-download-first page the figures compare with: every
// pack before the game starts.
(function () {
  'use strict';
  var site = /* site */ null;
  var wholeFirst = /[?&]whole(&|=|$)/.test(location.search);
  var resourceDir = '/resources/';
  var retryDelaysMs = [500, 1000, 2000, 4000, 8000];
  var stalledAfterMs = 20000; // a download that brings no byte for this long is tried again
  var failuresBeforeNotice = 2;

  var canvas = document.getElementById('canvas');
  var waiting = document.getElementById('waiting');
  var waitingWord = document.getElementById('waiting-word');
  var notice = document.getElementById('notice');
  var noticeText = document.getElementById('notice-text');
  var retryButton = document.getElementById('notice-retry');

  // ---- Words

  var messages = PawvellaPageMessages.forCode(navigator.language);
  var noticeKey = null; // the message the notice shows, or null
  function speak() {
    document.documentElement.lang = messages.lang;
    document.documentElement.dir = messages.dir;
    waitingWord.textContent = messages.loading;
    retryButton.textContent = messages.retry;
    if (noticeKey) noticeText.textContent = messages[noticeKey];
  }
  function showNotice(key, withRetry) {
    noticeKey = key;
    retryButton.hidden = !withRetry;
    notice.hidden = false;
    speak();
  }
  function hideNotice(key) {
    if (noticeKey !== key) return;
    noticeKey = null;
    notice.hidden = true;
  }
  speak();

  // ---- The canvas: the game is portrait. On a window of 3 : 4 or wider it keeps the 3 : 4 shape
  // its pictures are drawn for, with soft bars at the sides; on a narrower one it fills the width,
  // but never squeezes the pictures by more than a quarter (9 : 16 at the narrowest), with bars
  // above and below beyond that. Its drawing buffer has one pixel for each of the screen's own
  // pixels, so it is sharp on high-density screens; on a resize or a turn of the tablet it takes
  // the new window's size and tells the game, which lays its screens out again for it (a screen in
  // the middle of play waits for the next one, shown whole meanwhile).
  var widestAspect = 3 / 4, narrowestAspect = 3 / 4 * 3 / 4;
  function fit() {
    var wide = window.innerWidth, high = window.innerHeight;
    var aspect = Math.max(narrowestAspect, Math.min(wide / high, widestAspect));
    var cssWide = Math.min(wide, high * aspect), cssHigh = cssWide / aspect;
    var ratio = window.devicePixelRatio || 1;
    var pixelsWide = Math.round(cssWide * ratio), pixelsHigh = Math.round(cssHigh * ratio);
    canvas.style.width = cssWide + 'px';
    canvas.style.height = cssHigh + 'px';
    if (canvas.width === pixelsWide && canvas.height === pixelsHigh) return;
    canvas.width = pixelsWide;
    canvas.height = pixelsHigh;
    if (started && Module._pawvella_surface_changed) Module._pawvella_surface_changed();
  }
  var started = false; // the game's main loop runs
  // The code has arrived and compiled: from now on the rest of the packs may take the link.
  var codeHere = false;
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);

  if (typeof WebAssembly !== 'object' || typeof fetch !== 'function') {
    showNotice('noWebAssembly', false);
    return;
  }

  // ---- Packs

  var packs = site.packs.map(function (p) {
    return { name: p.name, file: p.file, bytes: p.bytes, screens: p.screens, state: 'waiting', buffer: null,
             waiters: [] };
  });
  var packNamed = {};
  packs.forEach(function (p) { packNamed[p.name] = p; });
  var mainPacks = packs.filter(function (p) { return site.titlePacks.indexOf(p.name) < 0; });
  var languageId = PawvellaPageMessages.codes.indexOf(String(navigator.language || '').slice(0, 2).toLowerCase());
  if (languageId < 0) languageId = PawvellaPageMessages.codes.indexOf('en');
  var fileSystemReady = false;

  // The order packs are fetched in: the main packs as a child meets them, the title picture of
  // the language the game shows right after the title's pack, the other languages' last.
  function fetchOrder() {
    var order = mainPacks.slice();
    var title = packNamed['title-' + languageId];
    if (title) order.splice(2, 0, title);
    site.titlePacks.forEach(function (name) { if (packNamed[name] && order.indexOf(packNamed[name]) < 0) order.push(packNamed[name]); });
    return order;
  }
  var urgent = []; // packs a screen waits for, fetched before the rest

  // The packs a screen needs: its own and every main pack before it (and, for the title, the
  // picture of the game's language). A screen no pack names needs every main pack.
  function packsFor(screen) {
    var index = -1;
    mainPacks.forEach(function (p, i) { if (p.screens.indexOf(screen) >= 0) index = i; });
    var needed = index < 0 ? mainPacks.slice() : mainPacks.slice(0, index + 1);
    if (screen === 'mainScreen_nail' && packNamed['title-' + languageId]) needed.push(packNamed['title-' + languageId]);
    return needed;
  }

  function isScreenReady(screen) {
    var missing = packsFor(screen).filter(function (p) { return p.state !== 'arrived'; });
    if (missing.length === 0) return true;
    missing.forEach(function (p) { if (urgent.indexOf(p) < 0) urgent.push(p); });
    pump();
    return false;
  }

  function whenArrived(pack) {
    return new Promise(function (resolve) {
      if (pack.state === 'arrived') resolve();
      else pack.waiters.push(resolve);
    });
  }

  // Puts a pack's files in the resource folder: a 32-bit length, a JSON list of [name, bytes],
  // then the bytes.
  function unpack(pack) {
    var buffer = pack.buffer;
    var headerBytes = new DataView(buffer).getUint32(0, true);
    var list = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerBytes)));
    var offset = 4 + headerBytes;
    list.forEach(function (entry) {
      Module.FS.writeFile(resourceDir + entry[0], new Uint8Array(buffer, offset, entry[1]));
      offset += entry[1];
    });
    pack.buffer = null;
    pack.state = 'arrived';
    pack.waiters.splice(0).forEach(function (resolve) { resolve(); });
    if (packs.every(function (p) { return p.state === 'arrived'; })) everythingArrived();
  }

  function arrived(pack, buffer) {
    pack.buffer = buffer;
    pack.state = 'fetched';
    if (fileSystemReady) unpack(pack);
  }

  // ---- Downloads, retried

  var retries = []; // {timer, run}: downloads waiting to be tried again
  var failuresInARow = 0;
  function retryLater(run, attempt) {
    var entry = { run: run, timer: 0 };
    entry.timer = setTimeout(function () {
      retries.splice(retries.indexOf(entry), 1);
      run();
    }, retryDelaysMs[Math.min(attempt - 1, retryDelaysMs.length - 1)]);
    retries.push(entry);
  }
  function retryNow() {
    retries.splice(0).forEach(function (entry) {
      clearTimeout(entry.timer);
      entry.run();
    });
  }
  retryButton.addEventListener('click', retryNow);
  window.addEventListener('online', retryNow);

  // Resolves with the file's bytes, after as many tries as it takes.
  function download(url, bytes) {
    return new Promise(function (resolve) {
      var attempt = 0;
      function once() {
        attempt++;
        var controller = typeof AbortController === 'function' ? new AbortController() : null;
        var stall = 0;
        function watch() {
          clearTimeout(stall);
          stall = setTimeout(function () { if (controller) controller.abort(); }, stalledAfterMs);
        }
        watch();
        fetch(url, controller ? { signal: controller.signal } : {}).then(function (response) {
          if (!response.ok) throw new Error('the server answered ' + response.status);
          if (!response.body || !response.body.getReader) return response.arrayBuffer();
          var reader = response.body.getReader(), parts = [], length = 0;
          return (function read() {
            return reader.read().then(function (step) {
              if (step.done) {
                var whole = new Uint8Array(length), at = 0;
                parts.forEach(function (part) { whole.set(part, at); at += part.length; });
                return whole.buffer;
              }
              watch();
              parts.push(step.value);
              length += step.value.length;
              return read();
            });
          })();
        }).then(function (buffer) {
          clearTimeout(stall);
          if (bytes !== undefined && buffer.byteLength !== bytes)
            throw new Error('cut short at ' + buffer.byteLength + ' of ' + bytes + ' bytes');
          failuresInARow = 0;
          hideNotice('networkGone');
          resolve(buffer);
        }).catch(function (error) {
          clearTimeout(stall);
          failuresInARow++;
          console.warn('loader: ' + url + ': ' + (error && error.message) + ' (try ' + attempt + ')');
          if (failuresInARow >= failuresBeforeNotice || navigator.onLine === false) showNotice('networkGone', true);
          retryLater(once, attempt);
        });
      }
      once();
    });
  }

  var fetching = null;
  function pump() {
    if (fetching) return;
    var next = urgent.filter(function (p) { return p.state === 'waiting'; })[0];
    if (!next && (codeHere || wholeFirst))
      next = fetchOrder().filter(function (p) { return p.state === 'waiting'; })[0];
    if (!next) return;
    fetching = next;
    next.state = 'fetching';
    download(next.file, next.bytes).then(function (buffer) {
      fetching = null;
      arrived(next, buffer);
      pump();
    });
  }

  // ---- Offline

  var pageLoaded = false, everythingHere = false;
  function everythingArrived() {
    Module.pawvellaAllArrived = everythingHere = true;
    keepForOffline();
  }
  window.addEventListener('load', function () {
    pageLoaded = true;
    keepForOffline();
  });
  // Once every pack is here the browser's cache holds every file, so the worker keeps them without
  // a second download. (A worker registered while the page still loads is not asked for in time.)
  function keepForOffline() {
    if (!pageLoaded || !everythingHere || wholeFirst || !('serviceWorker' in navigator)) return;
    // Registering again only returns the registration: asking it to update is what finds a new
    // build's worker.
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      return registration.update();
    }).catch(function (error) {
      console.warn('loader: no offline play: ' + error);
    });
  }

  // ---- The game

  var start = packNamed.start;
  window.Module = {
    canvas: canvas,
    locateFile: function (name) { return name === 'pawvella.wasm' ? site.code.wasm : name; },
    // The code is compiled while it downloads; a download that fails is tried again as a pack is.
    instantiateWasm: function (imports, receive) {
      var streamed = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(fetch(site.code.wasm), imports)
        : Promise.reject(new Error('no streaming compile'));
      streamed.catch(function (error) {
        console.warn('loader: ' + site.code.wasm + ': ' + (error && error.message) + ' (try 1)');
        return download(site.code.wasm).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      }).then(function (result) { receive(result.instance, result.module); });
      return {};
    },
    preRun: [function () {
      Module.FS.mkdirTree(resourceDir);
      fileSystemReady = true;
      codeHere = true;
      pump();
      packs.forEach(function (p) { if (p.state === 'fetched') unpack(p); });
      // The game starts once its first screen's files are there (every file, for "?whole").
      var before = wholeFirst ? packs : [start];
      Module.addRunDependency('pawvella-packs');
      Promise.all(before.map(whenArrived)).then(function () { Module.removeRunDependency('pawvella-packs'); });
    }],
    // Called by the game: can `screen` be built yet? If not, its packs are fetched first.
    pawvellaScreenReady: isScreenReady,
    // Called by the game with its language id whenever it is chosen.
    pawvellaLanguage: function (id) {
      if (!(id >= 0 && id < PawvellaPageMessages.codes.length)) return;
      languageId = id;
      messages = PawvellaPageMessages.forLanguageId(id);
      speak();
    },
    // For the page's other notices (the storage's): the words in the game's language now, and
    // the one notice place, which says `key` of page_messages.js.
    pawvellaWords: function () { return messages; },
    pawvellaShowNotice: function (key) { if (messages[key]) showNotice(key, false); },
    pawvellaPacks: packs,
    pawvellaVersion: site.version,
    onPawvellaMoment: function (name) {
      if (name === 'firstFrame') waiting.hidden = true;
      if (name === 'launched') {
        started = true;
        pump();
        fit(); // the window may have changed while the game started
      }
    },
    onPawvellaFailed: function (key) { showNotice(messages[key] ? key : 'stopped', false); },
    onAbort: function () { showNotice('stopped', false); },
  };

  // Everything the first frames need at once: the code and the splash's pack side by side.
  urgent.push(start);
  pump();
  var script = document.createElement('script');
  script.src = site.code.js;
  script.async = true;
  script.onerror = function () {
    // The code itself could not come: try again the same way as a pack.
    script.remove();
    download(site.code.js).then(function () {
      var again = document.createElement('script');
      again.src = site.code.js;
      document.body.appendChild(again);
    });
  };
  document.body.appendChild(script);
})();
