// SPDX-License-Identifier: GPL-2.0-or-later
// The page as a class server's client. Served by koyomi-server, it signs the learner in, fills the
// machine's learner directory with the learner's files from the server before the program starts,
// and sends every file the program replaces back to the server before the save counts as done.
// A file the server cannot take now waits in IndexedDB and goes when the server answers again.
// Served as plain files (no /api/ there), none of this happens and the page keeps its own storage.
'use strict';

(() => {
  const API = '/api/v1';
  const LEARNER_DIR = '/koyomi';
  // The chronology is the class's: the learner's copy is never sent back.
  const CHRONOLOGY = 'jnenpyo.dat';
  const TIMEOUT_MS = 8000;
  const RETRY_MS = 2000;
  const TOLD_MS = 15000;
  const MIN_PASSWORD = 6;
  const STORE_DB = 'koyomi-class', STORE = 'pending';
  const SERVER_SEEN = 'koyomi-class-server';  // this origin has been a class server

  const $ = (id) => document.getElementById(id);
  const el = (tag, props = {}, ...children) => {
    const e = Object.assign(document.createElement(tag), props);
    e.append(...children);
    return e;
  };

  // ---- The server's API ------------------------------------------------------------------------
  class Unreachable extends Error {}

  async function api(method, path, { json, body, headers = {} } = {}) {
    const h = { ...headers };
    if (method !== 'GET') h['X-Koyomi'] = '1';
    if (json !== undefined) {
      h['Content-Type'] = 'application/json';
      body = JSON.stringify(json);
    }
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), TIMEOUT_MS);
    try {
      const response = await fetch(API + path, { method, headers: h, body, credentials: 'same-origin',
                                                 cache: 'no-store', signal: abort.signal });
      // A proxy in front of a stopped server answers for it.
      if (response.status === 502 || response.status === 503 || response.status === 504)
        throw new Unreachable(String(response.status));
      return response;
    } catch (err) {
      throw err instanceof Unreachable ? err : new Unreachable(err.message);
    } finally {
      clearTimeout(timer);
    }
  }

  async function errorText(response, fallback) {
    try {
      const j = await response.json();
      if (j && j.message) return j.message;
    } catch (_) { /* no JSON */ }
    return fallback;
  }

  function knownServer() {
    try {
      return localStorage.getItem(SERVER_SEEN) === '1';
    } catch (_) {
      return false;
    }
  }

  const isJson = (response) => (response.headers.get('Content-Type') || '').includes('application/json');

  // The learner signed in, or null; undefined when no class server serves the page.
  async function whoIsIn() {
    let response;
    try {
      response = await api('GET', '/me');
    } catch (_) {
      return undefined;
    }
    if (!isJson(response)) return undefined;
    if (!response.ok) return response.status === 401 || response.status === 403 ? null : undefined;
    return response.json();
  }

  // ---- Files waiting for the server, kept in IndexedDB -------------------------------------------
  let dbPromise = null;
  function db() {
    dbPromise = dbPromise || new Promise((resolve, reject) => {
      const open = indexedDB.open(STORE_DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(STORE, { keyPath: 'key' });
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    return dbPromise;
  }
  async function store(mode, work) {
    const d = await db();
    return new Promise((resolve, reject) => {
      const tx = d.transaction(STORE, mode);
      const request = work(tx.objectStore(STORE));
      tx.oncomplete = () => resolve(request && request.result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }
  const keep = (entry) => store('readwrite', (s) => s.put(entry));
  const drop = (key) => store('readwrite', (s) => s.delete(key));
  const allPending = () => store('readonly', (s) => s.getAll());

  // ---- State ----------------------------------------------------------------------------------
  let learner = null;           // /me of the learner signed in
  const versions = new Map();   // file name -> the server's version of it, as this page knows it
  let pending = [];             // entries of this learner waiting for the server, oldest first
  let retryTimer = 0;
  let flushing = null;
  let conflicted = false;
  let filled = false;           // the program runs on the files loaded from the server

  const userKey = (me) => `${me.class_code}/${me.number}`;
  const entryKey = (name) => `${userKey(learner)}/${name}`;

  // ---- What the page shows -----------------------------------------------------------------------
  function bar() {
    let box = $('class-bar');
    if (box) return box;
    box = el('div', { id: 'class-bar' });
    const place = $('bar') || document.body;
    place.prepend(box);
    return box;
  }

  function showLearner() {
    const out = el('button', { id: 'class-signout', type: 'button', textContent: 'サインアウト' });
    out.addEventListener('click', signOut);
    bar().replaceChildren(
      el('span', { id: 'class-who', textContent: `${learner.name || ''} (${learner.class_code} ${learner.number}番)` }),
      el('span', { id: 'class-pending', hidden: true }), out);
    showPending();
  }

  function showPending() {
    const box = $('class-pending');
    if (!box) return;
    box.hidden = pending.length === 0;
    box.textContent = `未送信 ${pending.length} 件`;
    box.title = 'サーバーにつながると送ります。このページを閉じても消えません。';
  }

  // Keys typed into the page's own forms are not the program's.
  const ownKeys = (box) => box.addEventListener('keydown', (e) => e.stopPropagation());

  function notice(text, button, action) {
    const old = $('class-notice');
    if (old) old.remove();
    const box = el('div', { id: 'class-notice', role: 'alertdialog' }, el('p', { textContent: text }));
    ownKeys(box);
    if (button) {
      const b = el('button', { type: 'button', textContent: button });
      b.addEventListener('click', action);
      box.append(b);
    }
    document.body.append(box);
  }

  // A short word in the bar that goes by itself.
  function told(text) {
    const box = el('span', { className: 'class-told', textContent: text });
    bar().append(box);
    setTimeout(() => box.remove(), TOLD_MS);
  }

  async function signOut() {
    if (pending.length && !confirm(`未送信の記録が ${pending.length} 件あります。この端末に残し、次にサインインしたときに送ります。サインアウトしますか?`))
      return;
    try {
      await api('POST', '/logout');
    } catch (_) { /* the cookie ends with the session anyway */ }
    location.reload();
  }

  // ---- Sign-in and joining ---------------------------------------------------------------------
  function field(label, name, attrs) {
    return el('label', {}, el('span', { textContent: label }), el('input', { name, required: true, ...attrs }));
  }

  // Resolves with the learner once signed in or joined.
  function signInForm() {
    return new Promise((resolve) => {
      const message = el('p', { id: 'class-message', role: 'alert' });
      const joining = el('input', { type: 'checkbox', name: 'join', id: 'class-join' });
      const nameRow = field('名前', 'name', { autocomplete: 'name', maxLength: 29 });
      const submit = el('button', { type: 'submit', textContent: 'サインイン' });
      const form = el('form', { id: 'class-signin', noValidate: true },
        el('h1', { textContent: 'コヨミマスター' }),
        field('クラスコード', 'class_code', { autocomplete: 'off', autocapitalize: 'characters', spellcheck: false,
                                              maxLength: 8, inputMode: 'text' }),
        field('出席番号', 'number', { type: 'number', min: 1, max: 999, inputMode: 'numeric' }),
        nameRow,
        field('パスワード', 'password', { type: 'password', autocomplete: 'current-password' }),
        el('label', { className: 'check' }, joining, el('span', { textContent: '初めての人は登録' })),
        submit, message, el('p', { className: 'teacher' }, el('a', { href: 'teacher/', textContent: '先生のページ' })));
      ownKeys(form);
      const setJoin = () => {
        nameRow.hidden = !joining.checked;
        nameRow.querySelector('input').required = joining.checked;
        form.password.autocomplete = joining.checked ? 'new-password' : 'current-password';
        form.password.placeholder = joining.checked ? `${MIN_PASSWORD} 文字以上` : '';
        submit.textContent = joining.checked ? '登録して始める' : 'サインイン';
      };
      joining.addEventListener('change', setJoin);
      setJoin();
      form.addEventListener('submit', async (e) => {
        e.preventDefault();
        const join = joining.checked;
        const v = {
          class_code: form.class_code.value.trim().toUpperCase(),
          number: Number(form.number.value),
          password: form.password.value,
        };
        if (join) v.name = form.name.value.trim();
        if (!v.class_code || !Number.isInteger(v.number) || v.number < 1 || !v.password || (join && !v.name)) {
          message.textContent = 'すべての欄を入れてください。';
          return;
        }
        if (join && v.password.length < MIN_PASSWORD) {
          message.textContent = `パスワードは ${MIN_PASSWORD} 文字以上にしてください。`;
          return;
        }
        submit.disabled = true;
        message.textContent = '';
        try {
          const response = await api('POST', join ? '/join' : '/login', { json: v });
          if (response.ok) {
            const me = await whoIsIn();
            if (me) {
              form.remove();
              resolve({ me, password: v.password });
              return;
            }
            message.textContent = 'サインインできませんでした。もう一度試してください。';
          } else {
            message.textContent = await errorText(response, join ? '登録できませんでした。' : 'サインインできませんでした。');
          }
        } catch (_) {
          message.textContent = 'サーバーにつながりません。しばらくしてからもう一度試してください。';
        } finally {
          submit.disabled = false;
        }
      });
      document.body.append(form);
      document.body.classList.add('class-signing-in');
      form.class_code.focus();
    });
  }

  // After a teacher's reset: the learner chooses a password of their own.
  function passwordForm(oldPassword) {
    return new Promise((resolve) => {
      const message = el('p', { id: 'class-message', role: 'alert' });
      const oldRow = field('今のパスワード', 'old_password', { type: 'password', autocomplete: 'current-password' });
      oldRow.hidden = !!oldPassword;
      const submit = el('button', { type: 'submit', textContent: 'パスワードを決める' });
      const form = el('form', { id: 'class-signin', noValidate: true },
        el('h1', { textContent: '新しいパスワード' }),
        el('p', { textContent: '先生が用意したパスワードの代わりに、自分のパスワードを決めてください。' }),
        oldRow, field('新しいパスワード', 'new_password', { type: 'password', autocomplete: 'new-password',
                                                          placeholder: `${MIN_PASSWORD} 文字以上` }),
        submit, message);
      ownKeys(form);
      form.addEventListener('submit', async (e) => {
        e.preventDefault();
        const v = { old_password: oldPassword || form.old_password.value, new_password: form.new_password.value };
        if (v.new_password.length < MIN_PASSWORD) {
          message.textContent = `パスワードは ${MIN_PASSWORD} 文字以上にしてください。`;
          return;
        }
        submit.disabled = true;
        try {
          const response = await api('POST', '/password', { json: v });
          if (response.ok) {
            form.remove();
            resolve();
            return;
          }
          message.textContent = await errorText(response, 'パスワードを変えられませんでした。');
        } catch (_) {
          message.textContent = 'サーバーにつながりません。しばらくしてからもう一度試してください。';
        } finally {
          submit.disabled = false;
        }
      });
      document.body.append(form);
      form.new_password.focus();
    });
  }

  // ---- Sending files ---------------------------------------------------------------------------
  // One file to the server. true when the server holds it (or has kept it as a conflict copy);
  // false while the server cannot be reached or will not take it now.
  async function send(entry) {
    if (entry.conflict) return keepConflict(entry);
    const headers = { 'Content-Type': 'application/octet-stream' };
    if (entry.base) headers['If-Match'] = `"${entry.base}"`;
    else headers['If-None-Match'] = '*';
    let response;
    try {
      response = await api('PUT', `/files/${encodeURIComponent(entry.name)}`, { body: entry.bytes, headers });
    } catch (err) {
      console.warn(`koyomi: ${entry.name} not sent: ${err.message}`);
      return false;
    }
    if (response.ok) {
      versions.set(entry.name, unquote(response.headers.get('ETag')));
      // The learner's progress panel (progress.js) shows the new state at once.
      window.dispatchEvent(new Event('koyomi-saved'));
      return true;
    }
    if (response.status === 412) return keepConflict(entry);
    if (response.status === 401) {
      notice('サインインが切れました。記録はこの端末に残してあります。読み込み直してサインインすると送ります。',
             '読み込み直す', () => location.reload());
      return false;
    }
    if (response.status === 429) return false;
    // The server refuses the file itself: it cannot take it later either.
    notice(`${entry.name} をサーバーに保存できませんでした: ${await errorText(response, String(response.status))}`);
    return true;
  }

  // Another device saved first: the server's copy stays the record, and this one goes to the
  // server as a conflict copy the teacher can restore. The program here must not go on saving
  // from its own copy, so the learner goes on from the server's record.
  async function keepConflict(entry) {
    let response;
    try {
      response = await api('POST', `/files/${encodeURIComponent(entry.name)}/conflict`,
                           { body: entry.bytes, headers: { 'Content-Type': 'application/octet-stream' } });
    } catch (_) {
      return false;  // kept here until the server takes it
    }
    if (!response.ok && response.status !== 400 && response.status !== 413) return false;
    conflicted = true;
    document.body.dataset.classConflict = entry.name;
    notice('別の端末で先に記録が保存されていました。サーバーの記録をそのまま残し、この端末の記録は先生が' +
           '戻せるようにサーバーに預けました。サーバーの記録で続けます。', 'サーバーの記録で続ける',
           () => (filled ? location.reload() : $('class-notice').remove()));
    return true;
  }

  function unquote(tag) { return tag ? tag.replace(/^W\//, '').replace(/^"|"$/g, '') : null; }

  // Sends what waits, oldest first; stops at the first the server cannot take now.
  async function sendPending() {
    const waited = retryTimer !== 0;
    while (pending.length) {
      const entry = pending[0];
      if (!(await send(entry))) break;
      pending.shift();
      await drop(entry.key);
      showPending();
    }
    if (waited && !pending.length && !conflicted) told('未送信だった記録をサーバーに送りました。');
  }

  function flush() {
    flushing = flushing || sendPending().finally(() => {
      clearTimeout(retryTimer);
      retryTimer = 0;
      flushing = null;
      if (pending.length) retryTimer = setTimeout(flush, RETRY_MS);
    });
    return flushing;
  }

  async function replaced(path) {
    if (!learner) return;
    const FS = Module.FS;
    const full = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
    const slash = full.lastIndexOf('/');
    const name = full.slice(slash + 1);
    if (full.slice(0, slash) !== LEARNER_DIR || name.startsWith('.') || name.toLowerCase() === CHRONOLOGY) return;
    const bytes = FS.readFile(full);
    const old = pending.find((p) => p.name === name);
    // A file not sent yet keeps the version it was made from. After a conflict this device's
    // files are no longer the record's: they too go to the teacher as conflict copies.
    const entry = { key: entryKey(name), name, bytes, base: old ? old.base : versions.get(name) || null,
                    conflict: conflicted, at: Date.now() };
    pending = pending.filter((p) => p !== old);
    pending.push(entry);
    try {
      await keep(entry);
    } catch (_) { /* the copy in memory still goes when it can */ }
    showPending();
    await flush();
  }

  // ---- Start -----------------------------------------------------------------------------------
  async function fetchFile(name) {
    const response = await api('GET', `/files/${encodeURIComponent(name)}`);
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return { bytes: new Uint8Array(await response.arrayBuffer()), version: unquote(response.headers.get('ETag')) };
  }

  // The learner directory as the server has it, with what still waits for the server over it.
  async function fill() {
    const FS = Module.FS;
    try {
      FS.unmount(LEARNER_DIR);  // the browser's own copy is for the page without a server
    } catch (_) { /* not mounted */ }
    for (const name of FS.readdir(LEARNER_DIR))
      if (name !== '.' && name !== '..') FS.unlink(`${LEARNER_DIR}/${name}`);
    const list = await api('GET', '/files');
    if (!list.ok) throw new Error(`files: ${list.status}`);
    for (const f of (await list.json()).files) versions.set(f.name, f.version);
    const mine = userKey(learner) + '/';
    try {
      pending = (await allPending()).filter((p) => p.key.startsWith(mine)).sort((a, b) => a.at - b.at);
    } catch (_) {
      pending = [];
    }
    showPending();
    await flush();
    const listNow = await api('GET', '/files');
    versions.clear();
    for (const f of (await listNow.json()).files) {
      const { bytes, version } = await fetchFile(f.name);
      FS.writeFile(`${LEARNER_DIR}/${f.name}`, bytes);
      versions.set(f.name, version || f.version);
    }
    for (const p of pending) if (!p.conflict) FS.writeFile(`${LEARNER_DIR}/${p.name}`, p.bytes);
    // A conflict of an earlier visit's files is settled: this program starts from the server's.
    conflicted = pending.some((p) => p.conflict);
    filled = true;
  }

  // Resolves once the learner is signed in; at once without a class server.
  async function start() {
    let me = await whoIsIn();
    if (me === undefined && !knownServer()) return;
    while (me === undefined) {
      // Started offline from a cache: the browser's own storage is not this learner's record.
      await new Promise((resolve) => notice('サーバーにつながりません。つながってからもう一度試してください。',
                                            'もう一度', () => { $('class-notice').remove(); resolve(); }));
      me = await whoIsIn();
    }
    try {
      localStorage.setItem(SERVER_SEEN, '1');
    } catch (_) { /* private mode */ }
    document.documentElement.classList.add('class-server');
    let password = '';
    if (!me) ({ me, password } = await signInForm());
    if (me.must_change_password) {
      document.body.classList.add('class-signing-in');
      await passwordForm(password);
    }
    document.body.classList.remove('class-signing-in');
    learner = me;
    showLearner();
  }

  // When the program is about to start: its learner directory filled from the server.
  async function ready() {
    await signedIn;
    if (!learner) return;
    for (;;) {
      try {
        await fill();
        return;
      } catch (err) {
        console.warn(`koyomi: the learner's files: ${err.message}`);
        await new Promise((resolve) => {
          notice('サーバーから記録を読み込めませんでした。', 'もう一度', () => { $('class-notice').remove(); resolve(); });
        });
      }
    }
  }

  // The end's button has its handler inline, which the server's content policy does not run.
  const again = document.querySelector('#ended button');
  if (again) again.addEventListener('click', () => location.reload());

  const signedIn = start();
  window.addEventListener('online', () => { if (pending.length) flush(); });

  // The program waits on these: they never fail, whatever the server does.
  const never = (what) => (err) => console.warn(`koyomi: ${what}: ${err.message}`);
  window.koyomiServer = {
    ready: () => ready().catch(never('the class server')),
    replaced: (path) => replaced(path).catch(never(path)),
    // What waits and what the server has, for the page's tests.
    state: () => ({ signedIn: !!learner, pending: pending.map((p) => p.name), conflicted,
                    versions: Object.fromEntries(versions) }),
  };
})();
