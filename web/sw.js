// Keeps the page's files for when the network is gone: served from a web server, the page opens
// again offline. Each request goes to the network first (so a published update is taken at
// once) and falls back on the copy kept from the last visit.
'use strict';

const CACHE = 'platterkin-page';
const FILES = ['./', 'index.html', 'style.css', 'platterkin.js', 'core.js', 'zip.js', 'app.js'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(fetch(e.request).then((response) => {
    if (response.ok && new URL(e.request.url).origin === self.location.origin) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(e.request, copy));
    }
    return response;
  }).catch(() => caches.match(e.request, { ignoreSearch: true })));
});
