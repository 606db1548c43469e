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
  //
  // The writable folder lives in memory (Emscripten's MEMFS) and is kept in IndexedDB, one record
  // a file or folder, in the layout Emscripten's IDBFS uses (database named after the folder,
  // store "FILE_DATA", key the file's path, value {timestamp, mode, contents}), so progress saved
  // by earlier builds is read, and earlier builds read ours. The store is our own rather than
  // IDBFS because IDBFS gives up on the whole folder for one bad record and never recovers from a
  // failed or closed connection:
  // - every record is read on its own: one without contents is read as an empty file (the game's
  //   own readers then take the settings from their backup), one with a timestamp that is not a
  //   date is read with the time of reading and written properly at the next save;
  // - the game starts only once every record has been read; if the storage cannot be read at all,
  //   nothing is ever written over it;
  // - a save writes only what changed since the records were read or last written, each file in
  //   a transaction of its own, smallest first, so a refused picture never holds back the
  //   settings; a refused write is tried again (soon, at the next save, and when the page is
  //   hidden) until it lands;
  // - a connection the browser closes (the site's data cleared) is opened again, and what the
  //   game holds is written anew;
  // - before a record is replaced, it is checked to be the one this page read or wrote last: a
  //   record another page wrote meanwhile is never overwritten (that page has taken the game).

  $PawvellaStorage__deps: ['$PawvellaPage', '$PawvellaTabs'],
  $PawvellaStorage: {
    STORE: 'FILE_DATA',
    VERSION: 21,
    folder: null,
    database: null,
    lasting: false,  // whether saves reach the browser's storage
    known: {},       // path -> {stamp, bytes (null for a folder or a record to write anew), folder}
    saving: false,
    again: false,
    unsaved: false,  // something is not in the browser's storage yet
    retryTimer: null,
    retryDelay: 0,
    reopened: false, // the connection was opened again after the last failed save
    whenSettled: [], // called once nothing is being saved

    stampText: function(stamp) {
      return stamp instanceof Date ? 'date ' + stamp.getTime() : typeof stamp + ' ' + String(stamp);
    },

    openDatabase: function(callback) {
      var S = PawvellaStorage;
      var request;
      try {
        if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB');
        request = indexedDB.open(S.folder, S.VERSION);
      } catch (e) {
        callback(e);
        return;
      }
      request.onupgradeneeded = function() {
        var database = request.result;
        var store = database.objectStoreNames.contains(S.STORE) ? request.transaction.objectStore(S.STORE)
                                                                 : database.createObjectStore(S.STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() {
        var database = request.result;
        var forget = function() {
          if (S.database === database) S.database = null;
        };
        // Another page upgrading or deleting the database: let it, and open again when needed.
        database.onversionchange = function() {
          database.close();
          forget();
        };
        // Closed by the browser (the site's data cleared): what was stored is gone. Said once; the
        // next save opens the database again and writes everything back.
        database.onclose = function() {
          console.warn('storage: the browser closed the saved progress (its data was cleared)');
          forget();
          PawvellaPage.progressMayNotBeKept();
        };
        callback(null, database);
      };
      request.onerror = function(event) {
        event.preventDefault();
        callback(request.error || new Error('the database cannot be opened'));
      };
    },

    // Every record of the folder, each read on its own: {path: value}, and the paths whose
    // record could not be read at all.
    readRecords: function(database, callback) {
      var S = PawvellaStorage;
      var records = {}, unreadable = [];
      var transaction;
      try {
        transaction = database.transaction([S.STORE], 'readonly');
      } catch (e) {
        callback(e);
        return;
      }
      var store = transaction.objectStore(S.STORE);
      var keys = store.getAllKeys();
      keys.onsuccess = function() {
        keys.result.forEach(function(key) {
          if (typeof key !== 'string' || key.indexOf(S.folder + '/') !== 0) return; // not ours
          var get = store.get(key);
          get.onsuccess = function() { records[key] = get.result; };
          get.onerror = function(event) {
            event.preventDefault(); // this record alone
            unreadable.push(key);
          };
        });
      };
      transaction.oncomplete = function() { callback(null, records, unreadable); };
      transaction.onabort = function() { callback(transaction.error || new Error('the read was abandoned')); };
    },

    contentsOf: function(value) {
      var contents = value && value.contents;
      if (contents instanceof Uint8Array) return contents;
      if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
      if (Array.isArray(contents)) return new Uint8Array(contents);
      return null;
    },

    // Puts the records into the folder. What this page knows the database holds is noted, so a
    // save writes only what changed and never replaces a record it has not seen.
    restore: function(records, unreadable) {
      var S = PawvellaStorage;
      S.known = {};
      unreadable.forEach(function(path) {
        console.warn('storage: the record of ' + path + ' cannot be read; it is left as it is');
        S.known[path] = {stamp: undefined, bytes: null, folder: false, unreadable: true};
      });
      Object.keys(records).sort().forEach(function(path) {
        var value = records[path];
        var stamp = value && value.timestamp;
        var time = stamp instanceof Date && isFinite(stamp.getTime()) ? stamp.getTime() : null;
        var isFolder = !!value && typeof value.mode === 'number' && FS.isDir(value.mode);
        var known = {stamp: stamp, bytes: null, folder: isFolder};
        S.known[path] = known;
        try {
          if (isFolder) {
            FS.mkdirTree(path);
            if (time === null) console.warn('storage: the folder record ' + path + ' has no date; it is written anew');
            known.good = time !== null;
            return;
          }
          var bytes = S.contentsOf(value);
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, bytes || new Uint8Array(0));
          if (time !== null) FS.utime(path, time, time);
          if (!bytes) console.warn('storage: the record of ' + path + ' holds no contents; it is read as an empty file');
          else if (time === null) console.warn('storage: the record of ' + path + ' has no date; it is written anew');
          if (bytes && time !== null) known.bytes = bytes;
        } catch (e) {
          console.warn('storage: the record of ' + path + ' cannot be restored (' + e + '); it is left as it is');
          known.unreadable = true;
        }
      });
    },

    // Reads the folder's records, then calls back whether saves will reach the browser's storage.
    load: function(folder, callback) {
      var S = PawvellaStorage;
      S.folder = folder;
      FS.mkdirTree(folder);
      S.openDatabase(function(error, database) {
        if (error) {
          console.warn('storage: progress will not be kept (' + error + ')');
          PawvellaPage.progressNotKept();
          callback(false);
          return;
        }
        S.readRecords(database, function(error, records, unreadable) {
          if (error) {
            // What is stored could not be seen: it is never written over.
            console.warn('storage: the saved progress cannot be read (' + error + '); nothing will be written over it');
            database.close();
            PawvellaPage.progressNotKept();
            callback(false);
            return;
          }
          S.database = database;
          S.restore(records, unreadable);
          S.lasting = true;
          var saveWhenHidden = function() {
            if (document.visibilityState === 'hidden' && S.unsaved && !S.saving) S.save();
          };
          document.addEventListener('visibilitychange', saveWhenHidden);
          window.addEventListener('pagehide', saveWhenHidden);
          callback(true);
        });
      });
    },

    // The folder as it is now: path -> {folder, mode, time, bytes}.
    localEntries: function() {
      var entries = {};
      var walk = function(folder) {
        FS.readdir(folder).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = folder + '/' + name;
          var stat = FS.stat(path);
          if (FS.isDir(stat.mode)) {
            entries[path] = {folder: true, mode: stat.mode, time: stat.mtime.getTime()};
            walk(path);
          } else if (FS.isFile(stat.mode)) {
            entries[path] = {folder: false, mode: stat.mode, time: stat.mtime.getTime(), bytes: FS.readFile(path)};
          }
        });
      };
      walk(PawvellaStorage.folder);
      return entries;
    },

    sameBytes: function(a, b) {
      if (!a || !b || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i)
        if (a[i] !== b[i]) return false;
      return true;
    },

    // What a save must write ({path, entry}) and remove ({path, entry: null}): folders first, then
    // files smallest first, then removals.
    changes: function() {
      var S = PawvellaStorage;
      var local = S.localEntries();
      var writes = [], removals = [];
      Object.keys(local).forEach(function(path) {
        var entry = local[path], known = S.known[path];
        if (known && known.folder === entry.folder &&
            (entry.folder ? known.good : S.sameBytes(known.bytes, entry.bytes))) return;
        writes.push({path: path, entry: entry});
      });
      Object.keys(S.known).forEach(function(path) {
        // A record that could not be read is replaced when the game writes its file, never removed.
        if (!local[path] && !S.known[path].unreadable) removals.push({path: path, entry: null});
      });
      writes.sort(function(a, b) {
        if (a.entry.folder !== b.entry.folder) return a.entry.folder ? -1 : 1;
        if (a.entry.folder) return a.path < b.path ? -1 : 1;
        return a.entry.bytes.length - b.entry.bytes.length || (a.path < b.path ? -1 : 1);
      });
      removals.sort(function(a, b) { return a.path < b.path ? 1 : -1; }); // files before their folders
      return writes.concat(removals);
    },

    // Writes one change in a transaction of its own; callback(error, takenOver).
    writeChange: function(database, change, callback) {
      var S = PawvellaStorage;
      var known = S.known[change.path];
      var transaction;
      try {
        transaction = database.transaction([S.STORE], 'readwrite');
      } catch (e) {
        callback(e);
        return;
      }
      var store = transaction.objectStore(S.STORE);
      var record = null, takenOver = false;
      var current = store.get(change.path);
      current.onsuccess = function() {
        var stored = current.result;
        var storedStamp = stored === undefined ? 'absent' : S.stampText(stored && stored.timestamp);
        var knownStamp = known ? S.stampText(known.stamp) : 'absent';
        if (storedStamp !== knownStamp && !(known && known.unreadable)) {
          takenOver = true;
          transaction.abort();
          return;
        }
        if (!change.entry) {
          store.delete(change.path);
          return;
        }
        record = {timestamp: new Date(change.entry.time), mode: change.entry.mode};
        if (!change.entry.folder) record.contents = change.entry.bytes;
        store.put(record, change.path);
      };
      transaction.oncomplete = function() {
        if (!change.entry) delete S.known[change.path];
        else S.known[change.path] = {stamp: record.timestamp, bytes: change.entry.folder ? null : change.entry.bytes,
                                     folder: change.entry.folder, good: true};
        callback(null, false);
      };
      transaction.onabort = function() {
        callback(takenOver ? null : transaction.error || new Error('the write was abandoned'), takenOver);
      };
    },

    save: function() {
      var S = PawvellaStorage;
      if (!S.lasting) return;
      if (S.saving) {
        S.again = true; // once more when this one is done, with whatever changed since
        return;
      }
      clearTimeout(S.retryTimer);
      S.retryTimer = null;
      S.saving = true;
      S.unsaved = true;
      Module['pawvellaSaving'] = true;
      S.withDatabase(function(error, database) {
        if (error) {
          S.saved(error);
          return;
        }
        var changes = S.changes();
        var failure = null;
        var next = function(index) {
          if (index === changes.length) {
            S.saved(failure);
            return;
          }
          S.writeChange(database, changes[index], function(error, takenOver) {
            if (takenOver) {
              console.warn('storage: ' + changes[index].path + ' was saved by another page meanwhile; this page stops saving');
              S.saving = false;
              PawvellaTabs.lost();
              return;
            }
            if (error) {
              console.error('storage: cannot save ' + changes[index].path + ': ' + error);
              failure = failure || error;
              if (error.name === 'InvalidStateError' || error.name === 'NotFoundError') {
                S.saved(error); // the connection is gone: the rest after opening it again
                return;
              }
            }
            next(index + 1);
          });
        };
        next(0);
      });
    },

    // The open connection, or a new one when the browser closed the last (its data cleared): what
    // the database then holds is read again, so the whole folder is written back.
    withDatabase: function(callback) {
      var S = PawvellaStorage;
      if (S.database) {
        callback(null, S.database);
        return;
      }
      S.openDatabase(function(error, database) {
        if (error) {
          callback(error);
          return;
        }
        S.readRecords(database, function(error, records, unreadable) {
          if (error) {
            database.close();
            callback(error);
            return;
          }
          S.database = database;
          var stillKnown = {};
          Object.keys(records).forEach(function(path) {
            var known = S.known[path], value = records[path];
            var stamp = value && value.timestamp;
            // A record this page wrote is still known; anything else is written anew.
            if (known && S.stampText(known.stamp) === S.stampText(stamp)) stillKnown[path] = known;
            else stillKnown[path] = {stamp: stamp, bytes: null, folder: false};
          });
          unreadable.forEach(function(path) { stillKnown[path] = {stamp: undefined, bytes: null, unreadable: true}; });
          S.known = stillKnown;
          callback(null, database);
        });
      });
    },

    saved: function(error) {
      var S = PawvellaStorage;
      S.saving = false;
      if (error) {
        Module['pawvellaSaveFailures'] = (Module['pawvellaSaveFailures'] || 0) + 1;
        PawvellaPage.progressMayNotBeKept();
        var closed = error.name === 'InvalidStateError' || error.name === 'NotFoundError';
        if (closed && S.database) {
          try { S.database.close(); } catch (e) {}
        }
        if (closed) S.database = null;
        S.again = false; // the next attempt writes whatever changed meanwhile too
        if (S.lasting && closed && !S.reopened) {
          // The browser closed the connection (the site's data was cleared): open it again now.
          S.reopened = true;
          S.save();
          return;
        }
        if (S.lasting) {
          // As the game's own files are on a full disk: tried again until it lands (also at the
          // next save, and when the page is hidden).
          S.retryDelay = Math.min(Math.max(S.retryDelay * 2, 1000), 60000);
          S.retryTimer = setTimeout(S.save, S.retryDelay);
        }
      } else {
        S.reopened = false;
        if (S.again) {
          S.again = false;
          S.save();
          return;
        }
        S.unsaved = false;
        S.retryDelay = 0;
        Module['pawvellaSaves'] = (Module['pawvellaSaves'] || 0) + 1;
      }
      Module['pawvellaSaving'] = S.unsaved && S.lasting;
      if (!Module['pawvellaSaving']) S.settle();
    },

    settle: function() {
      var waiting = PawvellaStorage.whenSettled;
      PawvellaStorage.whenSettled = [];
      waiting.forEach(function(callback) { callback(); });
    },

    // Saves what is left (for up to a few seconds), then stops saving for good: another page has
    // the game now.
    finish: function(callback) {
      var S = PawvellaStorage;
      var done = false;
      var once = function() {
        if (done) return;
        done = true;
        S.stop();
        callback();
      };
      if (!S.lasting || (!S.saving && !S.unsaved)) {
        once();
        return;
      }
      S.whenSettled.push(once);
      if (!S.saving) S.save();
      setTimeout(once, 3000);
    },

    stop: function() {
      var S = PawvellaStorage;
      S.lasting = false;
      clearTimeout(S.retryTimer);
      S.retryTimer = null;
      Module['pawvellaSaving'] = false;
      if (S.database) S.database.close();
      S.database = null;
      S.settle();
    },
  },

  // Reads the browser's lasting storage into `path` (once this page has the game: see
  // $PawvellaTabs), then calls the game's pawvella_storage_ready(1), or (0) when the browser keeps
  // nothing (storage blocked or unreadable): the game then plays with a folder that lasts as long
  // as the page, and the page says that progress may not be kept.
  pawvella_storage_mount__deps: ['$PawvellaStorage', '$PawvellaTabs'],
  pawvella_storage_mount: function(pathPointer) {
    var folder = UTF8ToString(pathPointer).replace(/\/+$/, '');
    PawvellaTabs.claim(folder, function() {
      PawvellaStorage.load(folder, function(lasting) { Module['_pawvella_storage_ready'](lasting ? 1 : 0); });
    });
  },

  pawvella_storage_save__deps: ['$PawvellaStorage'],
  pawvella_storage_save: function() {
    PawvellaStorage.save();
  },

  // ---- One tab plays at a time
  //
  // Two tabs playing at once would each save their own progress over the other's. The tab that
  // holds the Web Lock of the folder plays; another shows that the game is open elsewhere, with a
  // button to play there instead. On that button the playing tab saves what is left, stops, and
  // says the game is being played in another tab (with the same button, which takes it back after
  // a reload, so it reads what the other tab stored). A waiting tab starts by itself when the
  // playing one closes. Without Web Locks every tab plays, and the check before each write keeps
  // a tab from writing over what another stored.

  $PawvellaTabs__deps: ['$PawvellaPage'],
  $PawvellaTabs: {
    TAKE_OVER_KEY: 'pawvella-take-over',
    id: Math.random().toString(36).slice(2),
    channel: null,
    lockName: null,
    playing: false,
    stopped: false,
    started: false,
    start: null,
    waitingRequest: null, // the AbortController of a queued lock request
    onHandedOver: null,   // takes the lock once the playing tab has handed the game over

    post: function(message) {
      try { PawvellaTabs.channel.postMessage(message); } catch (e) {}
    },

    // Holds the lock until the page closes or another tab takes it.
    hold: function() {
      var T = PawvellaTabs;
      if (T.started) return null;
      T.started = true;
      T.playing = true;
      PawvellaPage.hidePanel();
      T.start();
      return new Promise(function() {});
    },

    claim: function(folder, start) {
      var T = PawvellaTabs;
      T.start = start;
      T.lockName = 'pawvella ' + folder;
      try {
        T.channel = new BroadcastChannel(T.lockName);
        T.channel.onmessage = function(event) { T.heard(event.data || {}); };
      } catch (e) {}
      if (!navigator.locks || !T.channel) {
        T.started = true;
        start();
        return;
      }
      var takeOver = false;
      try {
        takeOver = sessionStorage.getItem(T.TAKE_OVER_KEY) === '1';
        sessionStorage.removeItem(T.TAKE_OVER_KEY);
      } catch (e) {}
      navigator.locks.request(T.lockName, {ifAvailable: true}, function(lock) {
        if (lock) return T.hold();
        if (takeOver) T.takeOver();
        else T.wait();
        return null;
      }).catch(T.ended);
    },

    // A lock request that ended otherwise than by the page closing.
    ended: function(error) {
      var T = PawvellaTabs;
      if (T.stopped) return;
      if (T.playing) {
        T.lost(); // another tab took the lock without waiting for this one
        return;
      }
      if (error && error.name === 'AbortError') return; // a queued request given up for a steal
      if (T.started) return;
      // Web Locks refused (the site's storage is blocked): play; the storage says what is kept.
      console.warn('tabs: no lock on the game (' + error + '); playing without one');
      T.started = true;
      T.start();
    },

    // Another tab plays: say so, and start by ourselves when it closes.
    wait: function() {
      var T = PawvellaTabs;
      T.waitingRequest = new AbortController();
      navigator.locks.request(T.lockName, {signal: T.waitingRequest.signal}, T.hold).catch(T.ended);
      T.post({type: 'who-plays'});
      // A reload of the playing tab lets go of the lock a moment after this page asks for it.
      setTimeout(function() {
        if (!T.started) PawvellaPage.showPanel('openInAnotherTab', T.takeOver);
      }, 400);
    },

    // Asks the playing tab to hand the game over, then takes the lock (at once if it does not
    // answer: a tab frozen in the background still holds it).
    takeOver: function() {
      var T = PawvellaTabs;
      if (T.started) return;
      PawvellaPage.hidePanel();
      var taken = false;
      var take = function() {
        if (taken || T.started) return;
        taken = true;
        if (T.waitingRequest) T.waitingRequest.abort();
        navigator.locks.request(T.lockName, {steal: true}, T.hold).catch(T.ended);
      };
      T.onHandedOver = take;
      T.post({type: 'hand-over', to: T.id});
      setTimeout(take, 5000);
    },

    heard: function(message) {
      var T = PawvellaTabs;
      if (message.type === 'who-plays' && T.playing) T.post({type: 'playing', language: PawvellaPage.language});
      else if (message.type === 'playing' && !T.started) PawvellaPage.otherTabLanguage(message.language);
      else if (message.type === 'hand-over' && T.playing) T.handOver(message.to);
      else if (message.type === 'handed-over' && message.to === T.id && T.onHandedOver) T.onHandedOver();
    },

    stopTheGame: function() {
      var T = PawvellaTabs;
      T.playing = false;
      T.stopped = true;
      if (Module['_pawvella_stop_playing']) Module['_pawvella_stop_playing']();
    },

    handOver: function(to) {
      var T = PawvellaTabs;
      T.stopTheGame();
      PawvellaStorage.finish(function() {
        T.post({type: 'handed-over', to: to});
        T.showPlayedElsewhere();
      });
    },

    // Another tab has the game (it took the lock, or stored over what this page read).
    lost: function() {
      var T = PawvellaTabs;
      if (T.stopped) return;
      T.stopTheGame();
      PawvellaStorage.stop();
      T.showPlayedElsewhere();
    },

    showPlayedElsewhere: function() {
      PawvellaPage.showPanel('playedInAnotherTab', function() {
        try { sessionStorage.setItem(PawvellaTabs.TAKE_OVER_KEY, '1'); } catch (e) {}
        location.reload(); // the game starts afresh from what the other tab stored
      });
    },
  },

  // ---- The page's own words about the game's storage and tabs

  $PawvellaPage: {
    language: null,       // the game's language code, once the game has said it
    otherLanguage: null,  // the language of the game in the tab that plays
    noticeWanted: null,   // the notice's message key, once there is one to say
    noticeShown: false,
    panel: null,

    // The page's words for `key` (page_messages.js): in the game's language, else in that of the
    // game in the tab that plays, else in the browser's.
    words: function(key) {
      var table = window['PawvellaPageMessages'];
      var code = PawvellaPage.language || PawvellaPage.otherLanguage || navigator.language;
      var texts = table ? table.forCode(code) : {lang: 'en', dir: 'ltr'};
      return {text: texts[key] || key, lang: texts.lang, dir: texts.dir};
    },

    place: function(element, words) {
      element.lang = words.lang;
      element.dir = words.dir;
      element.textContent = words.text;
    },

    // The game's language id (0 to 10), as the game tells the page.
    setLanguageId: function(id) {
      var table = window['PawvellaPageMessages'];
      PawvellaPage.language = (table && table.codes[id]) || 'en';
      if (PawvellaPage.noticeWanted && !PawvellaPage.noticeShown) PawvellaPage.showNotice();
    },

    otherTabLanguage: function(code) {
      PawvellaPage.otherLanguage = code;
      if (PawvellaPage.panel) PawvellaPage.showPanel(PawvellaPage.panel.key, PawvellaPage.panel.action);
    },

    // Said once a page, in the game's language (so once the game has said which it is), while
    // the game goes on: that progress will not be kept (the storage is blocked), or may not be
    // (the storage refused a write or was cleared; the store keeps trying).
    progressNotKept: function() {
      PawvellaPage.sayOnce('progressNotKept');
    },

    progressMayNotBeKept: function() {
      PawvellaPage.sayOnce('progressMayNotBeKept');
    },

    sayOnce: function(key) {
      if (PawvellaPage.noticeWanted) return;
      PawvellaPage.noticeWanted = key;
      if (PawvellaPage.language) PawvellaPage.showNotice();
    },

    showNotice: function() {
      PawvellaPage.noticeShown = true;
      var notice = document.createElement('div');
      notice.id = 'progress-notice';
      notice.setAttribute('role', 'status');
      // Like the page's own notice (index.html), at the top, and not in the way of the game's touches.
      notice.style.cssText = 'position:fixed;left:50%;top:4vmin;transform:translateX(-50%);max-width:80vw;' +
        'box-sizing:border-box;padding:2.5vmin 4vmin;border-radius:3vmin;background:#fff4fa;' +
        'border:0.6vmin solid #ff6fa8;color:#5b3a4f;font:3.4vmin sans-serif;text-align:center;' +
        'box-shadow:0 1vmin 3vmin rgba(91,58,79,0.3);pointer-events:none;transition:opacity 1s;z-index:10';
      PawvellaPage.place(notice, PawvellaPage.words(PawvellaPage.noticeWanted));
      document.body.appendChild(notice);
      setTimeout(function() { notice.style.opacity = '0'; }, 15000);
      setTimeout(function() { notice.remove(); }, 16000);
    },

    // A panel over the whole page with a few words and one button.
    showPanel: function(key, action) {
      PawvellaPage.hidePanel();
      var panel = document.createElement('div');
      panel.id = 'tab-panel';
      panel.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;' +
        'justify-content:center;gap:4vmin;padding:6vmin;background:rgba(219,204,235,0.96);color:#5b3a4f;' +
        'font:bold 5vmin sans-serif;text-align:center;z-index:20';
      var text = document.createElement('p');
      PawvellaPage.place(text, PawvellaPage.words(key));
      var button = document.createElement('button');
      button.type = 'button';
      button.style.cssText = 'padding:2.5vmin 8vmin;border:0;border-radius:6vmin;background:#ff6fa8;' +
        'color:#fff;font:bold 5.5vmin sans-serif;cursor:pointer';
      PawvellaPage.place(button, PawvellaPage.words('playHere'));
      button.addEventListener('click', function() { action(); });
      panel.appendChild(text);
      panel.appendChild(button);
      document.body.appendChild(panel);
      PawvellaPage.panel = {element: panel, key: key, action: action};
    },

    hidePanel: function() {
      if (PawvellaPage.panel) PawvellaPage.panel.element.remove();
      PawvellaPage.panel = null;
    },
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

  // How the page asks the game to draw: 0 only the part that changed, on a canvas that keeps its
  // pixels (the default); 1 every frame whole ("?redraw=all", to compare with); 2 only the frames
  // that changed, whole, on a canvas that does not keep its pixels ("?redraw=frames").
  pawvella_page_redraw_mode: function() {
    var mode = /[?&]redraw=(all|frames)(&|$)/.exec(location.search);
    return !mode ? 0 : mode[1] === 'all' ? 1 : 2;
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

  pawvella_page_language__deps: ['$PawvellaPage'],
  pawvella_page_language: function(languageId) {
    PawvellaPage.setLanguageId(languageId);
    if (Module['pawvellaLanguage']) Module['pawvellaLanguage'](languageId);
  },
});
