// SPDX-License-Identifier: GPL-2.0-or-later
// The site's files kept for starts with no network. Each build names its own cache (the version
// below is a digest of the site's files), so a new build served is a new worker: it fetches the
// files again and drops the old cache. Files come from the network when it answers and from the
// cache when it does not; nothing under /api/ (the class server's) is ever cached.
'use strict';

const VERSION = '@VERSION@';
const CACHE = `koyomi-${VERSION}`;
const FILES = [@FILES@];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('koyomi-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The site's own files only, by path (a query such as ?pad=1 is the same page).
function siteFile(url) {
  if (url.origin !== self.location.origin || url.pathname.includes('/api/')) return null;
  const scope = new URL(self.registration.scope).pathname;
  if (!url.pathname.startsWith(scope)) return null;
  const rel = url.pathname.slice(scope.length) || 'index.html';
  return FILES.includes(rel) ? rel : null;
}

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  const file = siteFile(new URL(e.request.url));
  if (!file) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const fresh = await fetch(e.request);
      if (fresh.ok) await cache.put(file, fresh.clone());
      return fresh;
    } catch (err) {
      const kept = await cache.match(file);
      if (kept) return kept;
      throw err;
    }
  })());
});
