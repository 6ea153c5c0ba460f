// SPDX-License-Identifier: GPL-2.0-or-later
// The teacher's pages of the class server: sign-in, the first password, classes and their join
// codes, the students of a class, conflict copies and the class chronology.
'use strict';

const API = '/api/v1';
const MIN_TEACHER_PASSWORD = 8;
const $ = (id) => document.getElementById(id);
const el = (tag, { dataset = {}, ...props } = {}, ...children) => {
  const e = Object.assign(document.createElement(tag), props);
  Object.assign(e.dataset, dataset);
  e.append(...children);
  return e;
};

class Refused extends Error {
  constructor(status, body) {
    super((body && body.message) || `サーバーが受け付けませんでした (${status})。`);
    this.status = status;
    this.body = body || {};
  }
}

async function api(method, path, { json, body, headers = {} } = {}) {
  const h = { ...headers };
  if (method !== 'GET') h['X-Koyomi'] = '1';
  if (json !== undefined) {
    h['Content-Type'] = 'application/json';
    body = JSON.stringify(json);
  }
  let response;
  try {
    response = await fetch(API + path, { method, headers: h, body, credentials: 'same-origin', cache: 'no-store' });
  } catch (_) {
    throw new Refused(0, { message: 'サーバーにつながりません。' });
  }
  const type = response.headers.get('Content-Type') || '';
  const data = type.includes('application/json') ? await response.json() : null;
  if (!response.ok) throw new Refused(response.status, data);
  return data;
}

function say(text, ok = false) {
  $('message').textContent = text;
  $('message').className = ok ? 'ok' : '';
}

const when = (ms) => (ms ? new Date(ms).toLocaleString('ja-JP') : '—');

function show(id) {
  for (const s of ['signin', 'password', 'classes', 'class']) $(s).hidden = s !== id;
}

// A failure of a teacher call: back to the sign-in when the session has ended.
function failed(err) {
  if (err.status === 401) {
    signedOut();
    say('サインインしてください。');
    return;
  }
  if (err.status === 403 && err.body.error === 'password_change_required') {
    choosePassword(true);
    return;
  }
  say(err.message);
}

function signedOut() {
  $('who').textContent = '';
  $('signout').hidden = true;
  show('signin');
  $('signin').name.focus();
}

function signedIn(me) {
  $('who').textContent = `${me.name} 先生`;
  $('signout').hidden = false;
  if (me.must_change_password) choosePassword(true);
  else listClasses();
}

function choosePassword(first) {
  $('password-why').hidden = !first;
  $('password').reset();
  show('password');
  $('password').old_password.focus();
}

// ---- Sign-in and the password -----------------------------------------------------------------
$('signin').addEventListener('submit', async (e) => {
  e.preventDefault();
  const f = e.target;
  try {
    const me = await api('POST', '/teacher/login', { json: { name: f.name.value.trim(), password: f.password.value } });
    f.reset();
    say('');
    signedIn(me);
  } catch (err) {
    say(err.message);
  }
});

$('password').addEventListener('submit', async (e) => {
  e.preventDefault();
  const f = e.target;
  if (f.new_password.value.length < MIN_TEACHER_PASSWORD) {
    say(`新しいパスワードは ${MIN_TEACHER_PASSWORD} 文字以上にしてください。`);
    return;
  }
  if (f.new_password.value !== f.again.value) {
    say('新しいパスワードが二つの欄で違います。');
    return;
  }
  try {
    await api('POST', '/teacher/password', { json: { old_password: f.old_password.value, new_password: f.new_password.value } });
    f.reset();
    say('パスワードを変更しました。', true);
    listClasses();
  } catch (err) {
    failed(err);
  }
});

$('signout').addEventListener('click', async () => {
  try {
    await api('POST', '/logout');
  } catch (_) { /* the session ends by itself */ }
  say('サインアウトしました。', true);
  signedOut();
});

$('to-password').addEventListener('click', () => choosePassword(false));

// ---- Classes ------------------------------------------------------------------------------------
function chronologyText(c) {
  if (!c) return '';
  return `${c.kind === 'uploaded' ? '先生が送った年表' : '付属の年表'} (${c.items} 項目)`;
}

async function listClasses() {
  let data;
  try {
    data = await api('GET', '/classes');
  } catch (err) {
    failed(err);
    return;
  }
  const rows = data.classes.map((c) => {
    const open = el('button', { type: 'button', textContent: '開く' });
    open.addEventListener('click', () => openClass(c.code));
    return el('tr', { dataset: { code: c.code } }, el('td', { textContent: c.name }),
              el('td', {}, el('code', { textContent: c.code })), el('td', { textContent: String(c.students) }),
              el('td', { textContent: chronologyText(c.chronology) }), el('td', {}, open));
  });
  if (!rows.length) rows.push(el('tr', {}, el('td', { colSpan: 5, textContent: 'まだクラスがありません。下で作ってください。' })));
  $('class-rows').replaceChildren(...rows);
  show('classes');
}

$('new-class').addEventListener('submit', async (e) => {
  e.preventDefault();
  const f = e.target;
  try {
    const c = await api('POST', '/classes', { json: { name: f.name.value.trim() } });
    f.reset();
    say(`クラス「${c.name}」を作りました。参加コードは ${c.code} です。`, true);
    listClasses();
  } catch (err) {
    failed(err);
  }
});

// ---- One class ----------------------------------------------------------------------------------
let current = null;  // the class shown

async function openClass(code) {
  let classes, students;
  try {
    [classes, students] = await Promise.all([api('GET', '/classes'), api('GET', `/classes/${code}/students`)]);
  } catch (err) {
    failed(err);
    return;
  }
  current = classes.classes.find((c) => c.code === code);
  if (!current) {
    say('そのクラスはありません。');
    listClasses();
    return;
  }
  $('class-title').textContent = current.name;
  $('class-code').textContent = current.code;
  $('chronology-info').textContent = chronologyText(current.chronology);
  $('chronology-link').href = `${API}/classes/${code}/chronology`;
  $('report-link').href = `report.html?class=${encodeURIComponent(code)}`;
  $('chronology-faults').replaceChildren();
  $('conflicts').hidden = true;
  $('no-students').hidden = students.students.length > 0;
  $('student-rows').replaceChildren(...students.students.map(studentRow));
  show('class');
}

function studentRow(s) {
  const reset = el('button', { type: 'button', textContent: 'パスワードを作り直す' });
  reset.addEventListener('click', () => resetStudent(s));
  const remove = el('button', { type: 'button', textContent: '削除' });
  remove.addEventListener('click', () => removeStudent(s));
  const conflicts = el('td', { textContent: String(s.conflicts) });
  if (s.conflicts > 0) {
    const look = el('button', { type: 'button', textContent: '見る' });
    look.addEventListener('click', () => listConflicts(s));
    conflicts.append(look);
  }
  return el('tr', { dataset: { number: String(s.number) } }, el('td', { textContent: String(s.number) }),
            el('td', { textContent: s.name }), el('td', { textContent: when(s.last_active) }),
            el('td', { textContent: String(s.files) }), conflicts, el('td', {}, reset, remove));
}

const studentPath = (s) => `/classes/${current.code}/students/${s.number}`;

async function resetStudent(s) {
  if (!confirm(`${s.number}番 ${s.name} さんのパスワードを作り直しますか? 今のパスワードは使えなくなります。`)) return;
  try {
    const r = await api('POST', `${studentPath(s)}/reset`);
    say(`${s.number}番 ${s.name} さんの一度だけのパスワード: ${r.password} (生徒はサインインのあと自分のパスワードを決めます)`, true);
  } catch (err) {
    failed(err);
  }
}

async function removeStudent(s) {
  if (!confirm(`${s.number}番 ${s.name} さんと、その記録をすべて削除しますか? 元に戻せません。`)) return;
  try {
    await api('DELETE', studentPath(s));
    say(`${s.number}番 ${s.name} さんを削除しました。`, true);
    openClass(current.code);
  } catch (err) {
    failed(err);
  }
}

async function listConflicts(s) {
  let data;
  try {
    data = await api('GET', `${studentPath(s)}/conflicts`);
  } catch (err) {
    failed(err);
    return;
  }
  $('conflicts-title').textContent = `${s.number}番 ${s.name} さんの、別の端末の記録`;
  $('conflict-rows').replaceChildren(...data.conflicts.map((c) => {
    const restore = el('button', { type: 'button', textContent: 'これを今の記録に戻す' });
    restore.addEventListener('click', () => restoreConflict(s, c));
    const link = el('a', { href: `${API}${studentPath(s)}/conflicts/${c.id}`, download: c.name, textContent: c.name });
    return el('tr', { dataset: { id: String(c.id) } }, el('td', {}, link), el('td', { textContent: `${c.size} バイト` }),
              el('td', { textContent: when(c.stored) }), el('td', { textContent: when(c.restored) }), el('td', {}, restore));
  }));
  $('conflicts').hidden = false;
}

async function restoreConflict(s, c) {
  if (!confirm(`${c.name} をこの記録に戻しますか? 今の記録は履歴に残ります。`)) return;
  try {
    await api('POST', `${studentPath(s)}/conflicts/${c.id}/restore`);
    say(`${s.number}番 ${s.name} さんの ${c.name} を戻しました。生徒がページを読み込み直すと使われます。`, true);
    listConflicts(s);
  } catch (err) {
    failed(err);
  }
}

// ---- The class chronology ----------------------------------------------------------------------
function showChronology(c) {
  current.chronology = c;
  $('chronology-info').textContent = chronologyText(c);
}

$('chronology').addEventListener('submit', async (e) => {
  e.preventDefault();
  const file = e.target.file.files[0];
  if (!file) return;
  $('chronology-faults').replaceChildren();
  try {
    const r = await api('PUT', `/classes/${current.code}/chronology`,
                        { body: await file.arrayBuffer(), headers: { 'Content-Type': 'application/octet-stream' } });
    showChronology(r.chronology);
    e.target.reset();
    say(`年表を置き換えました (${r.chronology.items} 項目)。`, true);
  } catch (err) {
    failed(err);
    const faults = (err.body && err.body.faults) || [];
    $('chronology-faults').replaceChildren(...faults.map((f) =>
      el('li', { textContent: f.line ? `${f.line} 行目: ${f.message}` : f.message })));
  }
});

$('chronology-shipped').addEventListener('click', async () => {
  if (!confirm('付属の年表に戻しますか?')) return;
  try {
    const r = await api('DELETE', `/classes/${current.code}/chronology`);
    showChronology(r.chronology);
    say('付属の年表に戻しました。', true);
  } catch (err) {
    failed(err);
  }
});

$('back').addEventListener('click', listClasses);

// ---- Start ----------------------------------------------------------------------------------------
(async () => {
  try {
    signedIn(await api('GET', '/teacher/me'));
  } catch (err) {
    if (err.status === 401) signedOut();
    else say(err.message);
  }
})();
