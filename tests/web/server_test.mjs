// SPDX-License-Identifier: GPL-2.0-or-later
// The browser edition as the class server's client, end to end: the real koyomi-server on a
// loopback port with a fresh SQLite database and the built site, Chromium with two profiles as two
// devices, the headless host for the screens the record must give.
//   node --experimental-websocket server_test.mjs CASE SITE SERVER KOYOMI WORK
// CASE: devices, offline, conflict or teacher; SITE: the built site; SERVER: koyomi-server;
// KOYOMI: the native program; WORK: a folder of its own (emptied first).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, sleep } from './chromium.mjs';
import { difference, readPng } from './png.mjs';

const CLOCK = 1700000000;
const TEACHER = 'tanaka', TEACHER_PASSWORD = 'kyoushitsu-2027';
const STUDENT = { number: 12, name: '山田花子', password: 'hanako-pw' };
const [which, builtSite, serverProgram, koyomi, work] = process.argv.slice(2);
const scripts = path.join(path.dirname(new URL(import.meta.url).pathname), 'scripts');

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
// The site with the key scripts beside it, on the server's own origin as the page wants them.
const site = path.join(work, 'site');
fs.cpSync(builtSite, site, { recursive: true });
fs.cpSync(scripts, path.join(site, 'files'), { recursive: true });
const dbUrl = `sqlite:${path.join(work, 'class.db')}`;

// ---- The server ---------------------------------------------------------------------------------
let server = null, origin = '', serverLog = '';

async function startServer(listen = '127.0.0.1:0') {
  const child = spawn(serverProgram, ['serve', '--listen', listen, '--db', dbUrl, '--site', site],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const exited = new Promise((r) => child.on('exit', (code, signal) => r(signal || code)));
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${out}`)), 15000);
    const look = (d) => {
      out += d;
      const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    exited.then((code) => reject(new Error(`the server ended (${code}):\n${out}`)));
  });
  child.stdout.on('data', (d) => { serverLog = (serverLog + d).slice(-6000); });
  child.stderr.on('data', (d) => { serverLog = (serverLog + d).slice(-6000); });
  server = { child, exited };
  origin = address;
}

// The end of an ASan build includes its leak check, which takes seconds on a machine running the
// whole suite at once.
const STOP_MS = 30000;
async function stopServer() {
  server.child.kill('SIGTERM');
  let timer;
  const late = new Promise((r) => { timer = setTimeout(() => r('still running'), STOP_MS); });
  const code = await Promise.race([server.exited, late]).finally(() => clearTimeout(timer));
  if (code !== 0) throw new Error(`the server on SIGTERM: ${code}`);
  server = null;
}

function teacherAdd() {
  const r = spawnSync(serverProgram, ['teacher', 'add', TEACHER, '--db', dbUrl], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`teacher add: ${r.status}\n${r.stderr}`);
  return r.stdout.trim().split('\n').pop().trim();
}

// A client of the API with a cookie of its own, as a page would be.
function client() {
  const jar = new Map();
  return async (method, url, { json, body, headers = {} } = {}) => {
    const h = { 'X-Koyomi': '1', ...headers };
    if (jar.size) h.Cookie = [...jar].map(([k, v]) => `${k}=${v}`).join('; ');
    if (json !== undefined) { h['Content-Type'] = 'application/json'; body = JSON.stringify(json); }
    const r = await fetch(origin + url, { method, headers: h, body });
    for (const c of r.headers.getSetCookie()) {
      const [pair] = c.split(';');
      const eq = pair.indexOf('=');
      jar.set(pair.slice(0, eq), pair.slice(eq + 1));
    }
    return r;
  };
}

async function must(response, what) {
  if (!response.ok) throw new Error(`${what}: ${response.status} ${await response.text()}`);
  return (response.headers.get('Content-Type') || '').includes('json') ? response.json() : response.arrayBuffer();
}

// A teacher with a chosen password and one class; its code.
async function classReady() {
  const once = teacherAdd();
  const teacher = client();
  await must(await teacher('POST', '/api/v1/teacher/login', { json: { name: TEACHER, password: once } }), 'teacher login');
  await must(await teacher('POST', '/api/v1/teacher/password',
                           { json: { old_password: once, new_password: TEACHER_PASSWORD } }), 'teacher password');
  const made = await must(await teacher('POST', '/api/v1/classes', { json: { name: '1年A組' } }), 'a class');
  return { teacher, code: made.code };
}

// ---- The headless host --------------------------------------------------------------------------
const learner = path.join(work, 'learner'), snaps = path.join(work, 'snaps');
function headless(script, wantExit) {
  const r = spawnSync(koyomi, ['--headless', '--dir', learner, '--script', path.join(scripts, script),
    '--snap-dir', snaps, '--clock', String(CLOCK)], { encoding: 'utf8' });
  if (r.status !== wantExit) throw new Error(`headless ${script}: exit ${r.status}\n${r.stderr}`);
}

// ---- The page -----------------------------------------------------------------------------------
const devices = [];
async function device(name, window) {
  const d = await launch({ profile: path.join(work, name), window, name });
  devices.push(d);
  return d;
}

const testPage = (script) => `${origin}/index.html?script=files/${script}&clock=${CLOCK}&scale=1`;

// Fills in the page's sign-in form and sends it; join: with the name, as a first-timer.
async function signIn(d, code, join) {
  await d.until(`!!document.querySelector('#class-signin [name=class_code]')`, 'the sign-in form');
  const v = { class_code: code.toLowerCase(), number: String(STUDENT.number), password: STUDENT.password, name: STUDENT.name };
  await d.evaluate(`(() => {
    const f = document.getElementById('class-signin'), v = ${JSON.stringify(v)};
    f.querySelector('#class-join').checked = ${join};
    f.querySelector('#class-join').dispatchEvent(new Event('change'));
    for (const k of ['class_code', 'number', 'password', 'name']) f.elements[k].value = v[k];
    f.requestSubmit();
  })()`);
}

// The same by the keyboard, field after field, Return at the end.
async function typeSignIn(d, code, password = STUDENT.password) {
  await d.until(`!!document.querySelector('#class-signin [name=class_code]')`, 'the sign-in form');
  for (const [field, text] of [['class_code', code.toLowerCase()], ['number', String(STUDENT.number)],
                               ['password', password]]) {
    await d.evaluate(`document.querySelector('#class-signin [name=${field}]').focus()`);
    await d.type(text);
  }
  await d.keys('RETURN');
}

const title = (d, t, seconds) => d.until(`document.title === ${JSON.stringify(t)}`, `the title '${t}'`, seconds);
const SCRIPT_ENDED = 'koyomi: script ended', ENDED = 'koyomi: ended';

function same(shot, snap) {
  const diff = difference(readPng(shot), readPng(path.join(snaps, snap)));
  if (diff) throw new Error(`${shot} is not the headless host's ${snap}: ${diff}`);
}

const pendingText = (d) => d.evaluate(`(() => { const p = document.getElementById('class-pending');
  return p && !p.hidden ? p.textContent : ''; })()`);

// The years of the first exam set, as exam-set.txt answers them.
const FIRST_SET = ['57', '239', '538', '593', '604', '607', '645', '646', '663', '672'];
async function examSet(d) {
  await d.keys('RETURN');  // 進行
  for (const year of FIRST_SET) await d.keys(...[...year].map((c) => `KP${c}`), 'RETURN');
  await d.keys('RIGHT', 'RETURN');  // メニューへ
}

// 記録消去 on the top menu: the result file written again, all counts 0.
const clearRecord = (d) => d.keys('DOWN', 'DOWN', 'DOWN', 'DOWN', 'DOWN', 'DOWN', 'DOWN', 'RETURN');

// A student whose exam mode and record are on the server, from a headless run; the student's
// client.
async function seededStudent(code) {
  headless('exam-set.txt', 0);
  const student = client();
  await must(await student('POST', '/api/v1/join', { json: { class_code: code, ...STUDENT } }), 'join');
  for (const name of ['jnp.sys', 'recabc.rec']) {
    await must(await student('PUT', `/api/v1/files/${name}`, { body: fs.readFileSync(path.join(learner, name)),
      headers: { 'If-None-Match': '*', 'Content-Type': 'application/octet-stream' } }), `seed ${name}`);
  }
  return student;
}

// A device at the top menu of the seeded record, from the page without a script.
async function atMenu(name, code) {
  const d = await device(name);
  await d.go(`${origin}/index.html?scale=1`);
  await signIn(d, code, false);
  await d.until(`!!window.koyomi && koyomi.firstFrame() > 0 && koyomiServer.state().signedIn`, 'the program');
  await sleep(300);
  await d.keys('RETURN');  // the record
  return d;
}

const fileOnServer = async (student, name) =>
  Buffer.from(await must(await student('GET', `/api/v1/files/${name}`), name)).toString('latin1');

// A hang anywhere fails the case with where it was, before ctest's own limit ends it unheard.
const WATCHDOG_MS = 100000;
let step = 'the start';
const at = (what) => { step = what; };
const watchdog = setTimeout(() => {
  console.error(`${which}: stuck at ${step}\n--- the server:\n${serverLog}`);
  for (const d of devices) console.error(`--- ${d.name}:\n${d.console.slice(-15).join('\n')}`);
  process.exit(1);
}, WATCHDOG_MS).unref();

try {
  await startServer();
  console.log(`${which}: the server at ${origin}`);
  if (which === 'devices') {
    const { code } = await classReady();
    const a = await device('device-a');
    await a.go(testPage('exam-set.txt'));
    await signIn(a, code, true);
    await title(a, ENDED, 60);
    if (await pendingText(a)) throw new Error(`device A: ${await pendingText(a)} after the set: ${await a.evaluate("JSON.stringify(koyomiServer.state())")}`);
    headless('exam-set.txt', 0);
    headless('record-menu.txt', 3);
    headless('chart.txt', 3);
    const b = await device('device-b');
    await b.go(testPage('record-menu.txt'));
    await typeSignIn(b, code);
    await title(b, SCRIPT_ENDED);
    await b.shot(path.join(work, 'record-menu.png'));
    same(path.join(work, 'record-menu.png'), 'record-menu.png');
    await b.go(testPage('chart.txt'));
    await title(b, SCRIPT_ENDED);
    await b.shot(path.join(work, 'chart.png'));
    same(path.join(work, 'chart.png'), 'chart.png');
    console.log('devices: device B shows the record and the chart of device A, as the headless host does');
  } else if (which === 'offline') {
    const { code } = await classReady();
    const student = await seededStudent(code);
    at('the menu');
    const d = await atMenu('device', code);
    at('the server stopping');
    await stopServer();
    at('the set');
    await examSet(d);
    await d.until(`document.getElementById('class-pending')?.textContent === '未送信 1 件' &&
                   !document.getElementById('class-pending').hidden`, 'the notice of one file not sent');
    await d.shot(path.join(work, 'pending.png'), null);
    const listen = new URL(origin).host;
    at('the server starting again');
    await startServer(listen);
    at('the pending file sent');
    await d.until(`document.getElementById('class-pending').hidden`, 'the notice gone', 20);
    at('the file on the server');
    const results = await fileOnServer(student, 'arabc.rec');
    const passedOnce = results.split('\r\n').filter((l) => l === '1 1').length;
    if (passedOnce !== FIRST_SET.length) throw new Error(`arabc.rec on the server has ${passedOnce} items right once`);
    console.log('offline: the set done without the server reached it once it was back');
  } else if (which === 'conflict') {
    const { teacher, code } = await classReady();
    const student = await seededStudent(code);
    // Both devices start from the same result file, then save while the server is away.
    await must(await student('PUT', '/api/v1/files/arabc.rec', { body: Buffer.from('0 0\r\n'.repeat(257)),
      headers: { 'If-None-Match': '*', 'Content-Type': 'application/octet-stream' } }), 'seed arabc.rec');
    at('the menus');
    const a = await atMenu('device-a', code), b = await atMenu('device-b', code);
    at('the server stopping');
    await stopServer();
    at('the sets');
    await examSet(a);
    await clearRecord(b);  // a result file of its own, not the same as A's
    for (const d of [a, b]) await d.until(`document.getElementById('class-pending')?.textContent === '未送信 1 件'`, 'pending');
    at('the server starting again');
    await startServer(new URL(origin).host);
    at('the pending files sent');
    for (const d of [a, b]) await d.until(`document.getElementById('class-pending').hidden`, 'the notice gone', 20);
    const told = [];
    for (const d of [a, b]) {
      told.push(await d.evaluate(`(() => {
        const n = document.getElementById('class-notice'), t = document.querySelector('.class-told');
        return n ? 'conflict: ' + n.textContent : t ? 'sent: ' + t.textContent : ''; })()`));
    }
    console.log(`conflict: ${told.join(' | ')}`);
    for (const d of [a, b]) await d.shot(path.join(work, `${d.name}.png`), null);
    if (told.some((t) => !t)) throw new Error(`a device was not told: ${told.join(' | ')}`);
    if (told.filter((t) => t.startsWith('conflict')).length !== 1) throw new Error('not exactly one conflict');
    const copies = await must(await teacher('GET', `/api/v1/classes/${code}/students/${STUDENT.number}/conflicts`), 'conflicts');
    if (copies.conflicts.length !== 1 || copies.conflicts[0].name !== 'arabc.rec')
      throw new Error(`conflict copies: ${JSON.stringify(copies)}`);
    // The teacher gives the losing device's copy back through the teacher's page.
    at('the restore');
    const before = await fileOnServer(student, 'arabc.rec');
    const t = await device('teacher');
    await t.go(`${origin}/teacher/`);
    await t.until(`!document.getElementById('signin').hidden`, 'the sign-in');
    await t.evaluate(`(() => { const f = document.getElementById('signin');
      f.elements.name.value = ${JSON.stringify(TEACHER)}; f.password.value = ${JSON.stringify(TEACHER_PASSWORD)};
      f.requestSubmit(); })()`);
    await t.until(`!!document.querySelector('#class-rows tr[data-code] button')`, 'the class');
    await t.evaluate(`document.querySelector('#class-rows tr[data-code] button').click()`);
    const row = `#student-rows tr[data-number="${STUDENT.number}"]`;
    await t.until(`!!document.querySelector('${row} td:nth-child(5) button')`, 'the conflict count');
    const report = await t.evaluate(`document.getElementById('report-link').getAttribute('href')`);
    if (report !== `report.html?class=${code}`) throw new Error(`the class's report link: ${report}`);
    await t.evaluate(`document.querySelector('${row} td:nth-child(5) button').click()`);
    await t.until(`!!document.querySelector('#conflict-rows tr button')`, 'the conflict copy');
    await t.evaluate(`window.confirm = () => true; document.querySelector('#conflict-rows tr button').click()`);
    await t.until(`document.querySelector('#conflict-rows tr td:nth-child(4)')?.textContent !== '—'`, 'the restore');
    const after = await fileOnServer(student, 'arabc.rec');
    const copy = Buffer.from(await must(await teacher('GET',
      `/api/v1/classes/${code}/students/${STUDENT.number}/conflicts/${copies.conflicts[0].id}`), 'the copy')).toString('latin1');
    if (after === before || after !== copy) throw new Error('the restored file is not the conflict copy');
    console.log('conflict: one conflict copy kept, both devices told, the teacher restored it');
  } else if (which === 'teacher') {
    const once = teacherAdd();
    const t = await device('teacher', '1000x800');
    await t.go(`${origin}/teacher/`);
    const form = (id, values) => t.evaluate(`(() => {
      const f = document.getElementById('${id}'), v = ${JSON.stringify(values)};
      for (const k in v) f.elements[k].value = v[k];
      f.requestSubmit(); })()`);
    await t.until(`!document.getElementById('signin').hidden`, 'the sign-in');
    await form('signin', { name: TEACHER, password: once });
    await t.until(`!document.getElementById('password').hidden`, 'the first password change');
    await form('password', { old_password: once, new_password: TEACHER_PASSWORD, again: TEACHER_PASSWORD });
    await t.until(`!document.getElementById('classes').hidden`, 'the classes');
    await form('new-class', { name: '2年B組' });
    await t.until(`!!document.querySelector('#class-rows tr[data-code]')`, 'the new class');
    const code = await t.evaluate(`document.querySelector('#class-rows tr[data-code]').dataset.code`);
    const student = client();
    await must(await student('POST', '/api/v1/join', { json: { class_code: code, ...STUDENT } }), 'join');
    await t.evaluate(`document.querySelector('#class-rows tr[data-code] button').click()`);
    await t.until(`document.querySelector('#student-rows tr[data-number="${STUDENT.number}"]')?.textContent.includes(${JSON.stringify(STUDENT.name)})`,
                  'the student in the class');
    await t.shot(path.join(work, 'teacher-class.png'), null);
    // A reset: the one-time password on the page; the student signs in with it and chooses one.
    await t.evaluate(`window.confirm = () => true;
      document.querySelector('#student-rows tr[data-number="${STUDENT.number}"] button').click()`);
    await t.until(`document.getElementById('message').textContent.includes('一度だけ')`, 'the one-time password');
    const oneTime = /: (\S+)/.exec(await t.evaluate(`document.getElementById('message').textContent`))[1];
    const s = await device('student');
    await s.go(`${origin}/index.html`);
    await typeSignIn(s, code, oneTime);
    await s.until(`!!document.querySelector('#class-signin [name=new_password]')`, 'the choice of a password');
    await s.evaluate(`document.querySelector('#class-signin [name=new_password]').focus()`);
    const chosen = 'mine-again';
    await s.type(chosen);
    await s.keys('RETURN');
    await s.until(`koyomiServer.state().signedIn && koyomi.firstFrame() > 0`, 'the program after the new password');
    const again = client();
    await must(await again('POST', '/api/v1/login', { json: { class_code: code, number: STUDENT.number, password: chosen } }),
               'a sign-in with the chosen password');
    console.log('teacher: signed in, chose a password, made a class, sees the student, reset the password');
  } else {
    throw new Error(`no case ${which}`);
  }
} catch (err) {
  console.error(`${which}: ${err.message}`);
  for (const d of devices) console.error(`--- ${d.name}:\n${d.console.slice(-15).join('\n')}`);
  console.error(`--- the server:\n${serverLog}`);
  process.exitCode = 1;
} finally {
  for (const d of devices) await d.close();
  if (server) server.child.kill('SIGKILL');
  clearTimeout(watchdog);
}
