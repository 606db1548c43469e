// The page side of the web host: sound through Web Audio, the writable folder kept in the
// browser's storage (IndexedDB behind Emscripten's file system), sharing a picture, and the
// browser's back gesture. Linked into the game's script with --js-library.
mergeInto(LibraryManager.library, {
  // ---- Sound

  $PawvellaAudio: {
    context: null,
    musicGain: null,
    music: null,        // {source, path} of the track playing
    musicWanted: null,  // the path the game last asked to play as music
    musicLoop: false,
    musicVolume: 1,
    decoded: {},        // path -> Promise of an AudioBuffer (null when it cannot be decoded)
    effects: {},        // effect id -> AudioBufferSourceNode, or 'decoding' while its sound decodes
    unlocked: false,

    ensureContext: function() {
      if (PawvellaAudio.context) return PawvellaAudio.context;
      var AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return null;
      var context = new AudioContextClass();
      PawvellaAudio.context = context;
      PawvellaAudio.musicGain = context.createGain();
      PawvellaAudio.musicGain.gain.value = PawvellaAudio.musicVolume;
      PawvellaAudio.musicGain.connect(context.destination);
      var noteRunning = function() {
        if (context.state === 'running') PawvellaAudio.unlocked = true;
      };
      context.onstatechange = noteRunning;
      noteRunning();
      // A browser keeps the context suspended until the page is touched: resume it then.
      var unlock = function() {
        if (context.state !== 'suspended' || document.hidden) return;
        context.resume();
      };
      ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, unlock, {capture: true, passive: true});
      });
      return context;
    },

    isRunning: function() {
      return PawvellaAudio.context && PawvellaAudio.context.state === 'running';
    },

    buffer: function(path) {
      var cached = PawvellaAudio.decoded[path];
      if (cached) return cached;
      var context = PawvellaAudio.context;
      var promise;
      try {
        var bytes = FS.readFile(path);
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        promise = new Promise(function(resolve) {
          context.decodeAudioData(copy, resolve, function() {
            console.warn('audio: cannot decode ' + path);
            resolve(null);
          });
        });
      } catch (e) {
        console.warn('audio: cannot read ' + path);
        promise = Promise.resolve(null);
      }
      PawvellaAudio.decoded[path] = promise;
      return promise;
    },

    startMusic: function(path, loop) {
      var context = PawvellaAudio.context;
      PawvellaAudio.buffer(path).then(function(buffer) {
        if (!buffer || PawvellaAudio.musicWanted !== path || PawvellaAudio.music) return;
        var source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(PawvellaAudio.musicGain);
        source.start();
        PawvellaAudio.music = {source: source, path: path};
        source.onended = function() {
          if (PawvellaAudio.music && PawvellaAudio.music.source === source) PawvellaAudio.music = null;
        };
      });
    },

    stopMusicNow: function() {
      var music = PawvellaAudio.music;
      PawvellaAudio.music = null;
      if (music) {
        try { music.source.stop(); } catch (e) {}
      }
    },
  },

  // Makes the audio context (slow: a browser may take a fifth of a second over it, so the host
  // calls this once the first frame is on the screen). Music asked for before then starts now.
  pawvella_audio_start__deps: ['$PawvellaAudio'],
  pawvella_audio_start: function() {
    if (PawvellaAudio.context || !PawvellaAudio.ensureContext()) return;
    if (PawvellaAudio.musicWanted) PawvellaAudio.startMusic(PawvellaAudio.musicWanted, PawvellaAudio.musicLoop);
  },

  pawvella_audio_play_music__deps: ['$PawvellaAudio'],
  pawvella_audio_play_music: function(pathPointer, loop) {
    var path = UTF8ToString(pathPointer);
    PawvellaAudio.stopMusicNow();
    PawvellaAudio.musicWanted = path;
    PawvellaAudio.musicLoop = !!loop;
    // Music asked for before the first touch plays from the moment the context runs.
    if (PawvellaAudio.context) PawvellaAudio.startMusic(path, !!loop);
  },

  pawvella_audio_stop_music__deps: ['$PawvellaAudio'],
  pawvella_audio_stop_music: function() {
    PawvellaAudio.musicWanted = null;
    PawvellaAudio.stopMusicNow();
  },

  pawvella_audio_set_music_volume__deps: ['$PawvellaAudio'],
  pawvella_audio_set_music_volume: function(volume) {
    PawvellaAudio.musicVolume = volume;
    if (PawvellaAudio.musicGain) PawvellaAudio.musicGain.gain.value = volume;
  },

  pawvella_audio_play_effect__deps: ['$PawvellaAudio'],
  pawvella_audio_play_effect: function(id, pathPointer, loop) {
    var context = PawvellaAudio.context;
    if (!PawvellaAudio.isRunning()) return;
    var path = UTF8ToString(pathPointer);
    PawvellaAudio.effects[id] = 'decoding';
    PawvellaAudio.buffer(path).then(function(buffer) {
      if (PawvellaAudio.effects[id] !== 'decoding') return; // stopped before it could start
      if (!buffer) {
        delete PawvellaAudio.effects[id];
        return;
      }
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.connect(context.destination);
      source.onended = function() {
        if (PawvellaAudio.effects[id] === source) delete PawvellaAudio.effects[id];
      };
      PawvellaAudio.effects[id] = source;
      source.start();
    });
  },

  pawvella_audio_stop_effect__deps: ['$PawvellaAudio'],
  pawvella_audio_stop_effect: function(id) {
    var effect = PawvellaAudio.effects[id];
    delete PawvellaAudio.effects[id];
    if (effect && effect !== 'decoding') {
      try { effect.stop(); } catch (e) {}
    }
  },

  pawvella_audio_stop_all_effects__deps: ['$PawvellaAudio'],
  pawvella_audio_stop_all_effects: function() {
    var effects = PawvellaAudio.effects;
    PawvellaAudio.effects = {};
    Object.keys(effects).forEach(function(id) {
      if (effects[id] !== 'decoding') {
        try { effects[id].stop(); } catch (e) {}
      }
    });
  },

  pawvella_audio_suspend__deps: ['$PawvellaAudio'],
  pawvella_audio_suspend: function() {
    if (PawvellaAudio.context && PawvellaAudio.context.state === 'running') PawvellaAudio.context.suspend();
  },

  pawvella_audio_resume__deps: ['$PawvellaAudio'],
  pawvella_audio_resume: function() {
    // Only a context that has run already: a first start waits for the first touch.
    if (PawvellaAudio.context && PawvellaAudio.context.state === 'suspended' && PawvellaAudio.unlocked)
      PawvellaAudio.context.resume();
  },

  // ---- Storage

  $PawvellaStorage: {
    syncing: false,
    again: false,
    save: function() {
      if (PawvellaStorage.syncing) {
        PawvellaStorage.again = true; // one more once this one is done, with whatever changed since
        return;
      }
      PawvellaStorage.syncing = true;
      Module['pawvellaSaving'] = true;
      FS.syncfs(false, function(error) {
        PawvellaStorage.syncing = false;
        Module['pawvellaSaving'] = PawvellaStorage.again;
        if (error) console.error('storage: cannot save the game\'s progress: ' + error);
        Module['pawvellaSaves'] = (Module['pawvellaSaves'] || 0) + 1;
        if (PawvellaStorage.again) {
          PawvellaStorage.again = false;
          PawvellaStorage.save();
        }
      });
    },
  },

  // Mounts the browser's lasting storage at `path` and reads back what was saved there, then calls
  // the game's pawvella_storage_ready(1), or (0) when the browser keeps nothing (private windows,
  // storage switched off): the game then plays with a folder that lasts as long as the page.
  pawvella_storage_mount__deps: ['$PawvellaStorage'],
  pawvella_storage_mount: function(pathPointer) {
    var path = UTF8ToString(pathPointer);
    var ready = function(lasting) { Module['_pawvella_storage_ready'](lasting); };
    try {
      FS.mkdirTree(path);
      if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.warn('storage: progress will not be kept (' + e + ')');
      setTimeout(function() { ready(0); }, 0);
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) console.warn('storage: cannot read the saved progress: ' + error);
      ready(error ? 0 : 1);
    });
  },

  pawvella_storage_save__deps: ['$PawvellaStorage'],
  pawvella_storage_save: function() {
    PawvellaStorage.save();
  },

  // ---- Sharing

  pawvella_share_picture: function(pathPointer, namePointer) {
    var path = UTF8ToString(pathPointer);
    var name = UTF8ToString(namePointer);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('share: cannot read ' + path);
      return;
    }
    var blob = new Blob([bytes], {type: 'image/png'});
    var download = function() {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    };
    Module['pawvellaShared'] = {name: name, bytes: bytes.length};
    var file = typeof File === 'function' ? new File([blob], name, {type: 'image/png'}) : null;
    if (file && navigator.canShare && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], title: 'Pawvella'}).catch(function(error) {
        if (error && error.name !== 'AbortError') download(); // the player closed the sheet: nothing more
      });
    } else {
      download();
    }
  },

  // ---- The browser's back gesture

  // Keeps one page-history entry of the game's own on top, so the browser's back gesture comes to
  // the game (as its back key, through pawvella_back_key) instead of leaving the page.
  pawvella_watch_back_gesture: function() {
    if (!window.history || !history.pushState) return;
    history.pushState({pawvella: true}, '');
    window.addEventListener('popstate', function() {
      if (Module['pawvellaLeaving']) return;
      history.pushState({pawvella: true}, '');
      Module['_pawvella_back_key']();
    });
  },

  pawvella_leave_page: function() {
    Module['pawvellaLeaving'] = true;
    if (window.history && history.length > 2) history.go(-2); // past the game's own entry
  },

  // ---- What the page shows around the game

  pawvella_page_asks_for_test_clock: function() {
    return /[?&]clock=test(&|$)/.test(location.search) ? 1 : 0;
  },

  pawvella_page_random_seed: function() {
    var seed = /[?&]seed=(\d+)(&|$)/.exec(location.search);
    return seed ? Math.min(Number(seed[1]), 2147483647) : -1;
  },

  // How far start-up has come ("runtimeReady", "storageReady", "launched", "firstFrame", "title",
  // "titleInteractive"): the page hides its loading bar at the first frame, and the browser test
  // reads the times.
  pawvella_report_moment: function(namePointer) {
    var name = UTF8ToString(namePointer);
    var timings = Module['pawvellaTimings'] = Module['pawvellaTimings'] || {};
    timings[name] = performance.now();
    if (Module['onPawvellaMoment']) Module['onPawvellaMoment'](name);
  },

  // `keyPointer` names one of the page's messages (page_messages.js), which the page shows in the
  // game's language.
  // The screen the game now shows ("levelScreen", "WaitingScreen", ...): the tests follow the play by it.
  pawvella_report_screen: function(namePointer) {
    var name = UTF8ToString(namePointer);
    Module['pawvellaScreen'] = name;
    (Module['pawvellaScreens'] = Module['pawvellaScreens'] || []).push(name);
  },

  pawvella_report_failure: function(keyPointer) {
    var key = UTF8ToString(keyPointer);
    console.error('the game cannot run: ' + key);
    if (Module['onPawvellaFailed']) Module['onPawvellaFailed'](key);
  },

  // ---- Resources that arrive while the game plays (the page's loader fetches them in packs)

  // 1 when every file `screen` needs is in the resource folder; otherwise 0, and the page fetches
  // them before anything else. A page without a loader has every file from the start.
  pawvella_screen_files_ready: function(screenPointer) {
    if (!Module['pawvellaScreenReady']) return 1;
    return Module['pawvellaScreenReady'](UTF8ToString(screenPointer)) ? 1 : 0;
  },

  pawvella_page_language: function(languageId) {
    if (Module['pawvellaLanguage']) Module['pawvellaLanguage'](languageId);
  },
});
