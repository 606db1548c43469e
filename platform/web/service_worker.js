// The service worker: keeps every file of one build of the site (the page, the code, every pack,
// the manifest and icons) in a cache named after the build's version, and answers the page from
// it, so after one visit the whole game opens and plays with the network gone. A new build comes
// as a new worker (the browser compares this file on every visit): it fills a cache of its own and
// only then takes over and deletes the old one, so the page never gets new code with old
// resources or half of either. The build writes the version and the list of files in.
'use strict';
var VERSION = '/* version */';
var FILES = /* files */ [];
var CACHE = 'pawvella-' + VERSION;

self.addEventListener('install', function (event) {
  // Every file or none: addAll fails whole when one file cannot be had, and the old build stays.
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.indexOf('pawvella-') === 0 && name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page is one file whatever its address says after "?" (the test clock, a seed).
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' });
  }).then(function (kept) { return kept || fetch(request); }));
});
