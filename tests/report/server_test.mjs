// SPDX-License-Identifier: GPL-2.0-or-later
// The class report through the server's API: the fixture class (class_fixture.json) joins, each
// save is PUT at its time on the server's virtual clock, and every figure of the report comes
// back as JSON and as CSV; the teacher alone may ask. Then koyomi-dat report, given the same
// files as zips exported by the browser edition's writer and as desktop learner directories,
// must give the same per-item table as the server.
//
//   node server_test.mjs SERVER DAT_TOOL SOURCE_DIR SHIPPED_DAT WORK_DIR [SITE SHOTS_DIR]
//
// With the built site, the teacher's report page and the learner's panel are drawn in headless
// Chromium, asking for nothing from another origin; their screenshots go to SHOTS_DIR.
import { spawn, execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { test, after } from 'node:test';

const [serverBin, datBin, source, shippedDat, work, builtSite, shots] = process.argv.slice(2);
const fx = JSON.parse(fs.readFileSync(path.join(source, 'tests/report/class_fixture.json'), 'utf8'));
globalThis.window = globalThis;
createRequire(import.meta.url)(path.join(source, 'web/zip.js'));

fs.rmSync(work, { recursive: true, force: true });
const site = builtSite || path.join(work, 'site');
fs.mkdirSync(work, { recursive: true });
fs.mkdirSync(site, { recursive: true });
const clock = path.join(work, 'clock');
const setClock = (ms) => fs.writeFileSync(clock, String(ms / 1000));
// KOYOMI_REPORT_PG=1: on a throwaway PostgreSQL cluster (Debian's initdb and pg_ctl, as the
// postgres user when run as root, on a Unix socket in the work folder); else a fresh SQLite file.
function postgresql() {
  const bin = fs.readdirSync('/usr/lib/postgresql').sort().map((v) => `/usr/lib/postgresql/${v}/bin`).at(-1);
  const as = process.getuid() === 0 ? ['runuser', '-u', 'postgres', '--'] : [];
  const run = (...args) => execFileSync(as[0] || args[0], [...as.slice(1), ...(as.length ? args : args.slice(1))], { stdio: 'ignore' });
  const pg = path.join(work, 'pg');
  if (as.length) execFileSync('chown', ['postgres', work]);
  run(`${bin}/initdb`, '-D', pg, '-U', 'postgres', '--auth=trust', '-E', 'UTF8');
  run(`${bin}/pg_ctl`, '-D', pg, '-w', '-l', path.join(work, 'pg.log'), '-o', `-k ${work} -c listen_addresses=''`, 'start');
  process.on('exit', () => { try { run(`${bin}/pg_ctl`, '-D', pg, '-m', 'immediate', 'stop'); } catch (_) { /* gone */ } });
  return `postgresql:///postgres?host=${work}&user=postgres`;
}
const db = process.env.KOYOMI_REPORT_PG ? postgresql() : `sqlite:${path.join(work, 'server.db')}`;
const env = { ...process.env, KOYOMI_SERVER_CLOCK: clock };
setClock(fx.day1 - fx.hour);

function startServer() {
  const child = spawn(serverBin, ['serve', '--listen', '127.0.0.1:0', '--db', db, '--site', site],
    { env, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on (http:\/\/\S+)/);
      if (m) resolve({ child, base: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`server ended: ${code}`)));
  });
}

// One browser's cookies.
function client(base) {
  const jar = new Map();
  return async (method, url, body, headers = {}) => {
    const h = { 'X-Koyomi': '1', ...headers };
    if (jar.size) h.Cookie = [...jar].map(([k, v]) => `${k}=${v}`).join('; ');
    if (body !== undefined && typeof body !== 'string' && !(body instanceof Uint8Array)) {
      body = JSON.stringify(body);
      h['Content-Type'] = 'application/json';
    }
    const res = await fetch(base + url, { method, body, headers: h });
    for (const c of res.headers.getSetCookie()) {
      const [pair] = c.split(';');
      const [k, v] = pair.split('=');
      if (v) jar.set(k, v); else jar.delete(k);
    }
    // The byte-order mark is part of what is tested: not dropped as text() would.
    const text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(await res.arrayBuffer());
    let json = null;
    try { json = JSON.parse(text); } catch (_) { /* a file */ }
    return { status: res.status, text, json, headers: res.headers };
  };
}

function resultFile(counts) {
  let out = '';
  for (let i = 0; i < fx.items; ++i) { const c = counts[i] || [0, 0]; out += `${c[0]} ${c[1]}\r\n`; }
  return out;
}
const resultName = (s, f) => `${'abc'[f]}r${s.key}.rec`;
const header = (s) => Buffer.concat([Buffer.from(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: s.name })),
  Buffer.from(`\r\n22\r\nnenpyo\r\njnenpyo.dat\r\nar${s.key}.rec\r\nbr${s.key}.rec\r\ncr${s.key}.rec\r\n`)]);

const { child, base } = await startServer();
after(() => child.kill('SIGTERM'));

async function teacher(name) {
  const out = execFileSync(serverBin, ['teacher', 'add', name, '--db', db], { env }).toString().trim().split('\n');
  const t = client(base);
  assert.equal((await t('POST', '/api/v1/teacher/login', { name, password: out.at(-1) })).status, 200);
  assert.equal((await t('POST', '/api/v1/teacher/password', { old_password: out.at(-1), new_password: 'kyoushitsu-1' })).status, 204);
  return t;
}

// A teacher's session ends after 12 hours unused: each signs in again on the day of the report.
async function signIn(name) {
  const t = client(base);
  assert.equal((await t('POST', '/api/v1/teacher/login', { name, password: 'kyoushitsu-1' })).status, 200);
  return t;
}
let t1 = await teacher('tanaka');
let t2 = await teacher('suzuki');
const code = (await t1('POST', '/api/v1/classes', { name: '1年A組' })).json.code;
const students = {};
const versions = {};
async function put(number, name, bytes) {
  const s = students[number];
  const key = `${number}/${name}`;
  const r = await s('PUT', `/api/v1/files/${name}`, bytes,
    versions[key] ? { 'If-Match': `"${versions[key]}"` } : { 'If-None-Match': '*' });
  assert.ok(r.status === 200 || r.status === 201, `${name}: ${r.status} ${r.text}`);
  versions[key] = r.json.version;
}
for (const s of [...fx.students, ...fx.desktop]) {
  students[s.number] = client(base);
  assert.equal((await students[s.number]('POST', '/api/v1/join', { class_code: code, number: s.number, name: s.name, password: 'secret1' })).status, 201);
  await put(s.number, `rec${s.key}.rec`, header(s));
}
for (const save of fx.saves) {
  setClock(save.at);
  const s = fx.students.find((x) => x.number === save.number);
  await put(save.number, resultName(s, save.format), resultFile(save.counts));
}
// The two desktop learners bring their records on the day of the report.
setClock(fx.now - fx.hour);
for (const d of fx.desktop)
  for (let f = 0; f < 3; ++f) await put(d.number, resultName(d, f), resultFile(d.formats[f]));
setClock(fx.now);
t1 = await signIn('tanaka');
t2 = await signIn('suzuki');

test('the report as JSON holds the figures worked out by hand', async () => {
  const r = await t1('GET', `/api/v1/classes/${code}/report`);
  assert.equal(r.status, 200, r.text);
  const j = r.json;
  assert.equal(j.students_count, 7);
  assert.equal(j.class.code, code);
  assert.equal(j.days.progress.at(-1), '2027-01-05');
  const [aoki, inoue, ueda, eto, ono, kato] = j.students;
  assert.deepEqual(aoki.classes, [[254, 1, 1, 1], [256, 0, 1, 0], [257, 0, 0, 0]]);
  assert.deepEqual(ono.classes[0], [255, 2, 0, 0]);
  assert.deepEqual([aoki.days_active, inoue.days_active, ueda.days_active, eto.days_active, ono.days_active], [2, 1, 1, 0, 2]);
  assert.deepEqual(aoki.sets_per_day.slice(-2), [1, 2]);
  assert.deepEqual(inoue.sets_per_day.slice(-2), [2, 0]);
  assert.equal(aoki.last_activity, fx.day1 + 35 * fx.hour);
  assert.equal(eto.last_activity, fx.day1 - fx.hour);  // joined and sent its header, never a set
  assert.deepEqual(inoue.misses.map((m) => [m.pos, m.misses]), [[3, 2], [0, 1]]);
  assert.deepEqual(aoki.misses.map((m) => m.pos), [1, 2]);
  assert.equal(aoki.passed_per_day[0].at(-1), 1);
  assert.equal(aoki.passed_per_day[0].at(-2), 0);
  assert.equal(kato.passed_per_day[0].at(-1), 1);  // a desktop record: its first save counts from 0
  // Seven students: 3 missed item 3 (two in 年号, one in 並べかえ), 2 item 9, 1 item 1.
  assert.deepEqual(j.items.slice(0, 3).map((i) => [i.pos, i.missed, i.passed]),
    [[3, [2, 1, 0], [0, 0, 0]], [9, [0, 0, 2], [1, 0, 0]], [1, [1, 0, 0], [1, 0, 0]]]);
  assert.equal(j.items[0].era, '古墳以前');
  assert.deepEqual([j.eras[0].era, j.eras[0].items, j.eras[0].missed, j.eras[0].passed], ['古墳以前', 8, [3, 1, 0], [3, 0, 0]]);
  assert.ok(Math.abs(j.class_passed_per_day[0].at(-1) - 4 / 7) < 1e-9);  // 1 + 2 + 1 of 7
  assert.equal(j.class_passed_per_day[0].at(-2), 0);
});

test('the tables as CSV with its mark for Excel, and as TSV', async () => {
  const csv = await t1('GET', `/api/v1/classes/${code}/report/items.csv`);
  assert.equal(csv.status, 200);
  assert.match(csv.headers.get('content-type'), /^text\/csv/);
  assert.equal(csv.text.charCodeAt(0), 0xfeff);
  const rows = csv.text.slice(1).split('\r\n');
  assert.equal(rows[0], '順位,項目,年,出来事,時代,年号 残念(%),年号 合格(%),並べかえ 残念(%),並べかえ 合格(%),１問１答 残念(%),１問１答 合格(%)');
  assert.equal(rows[1], '1,4,391,倭が朝鮮半島に進出したとされる,古墳以前,28.6,0.0,14.3,0.0,0.0,0.0');
  assert.equal(rows[2], '2,10,603,冠位十二階の制定,飛鳥,0.0,14.3,0.0,0.0,28.6,0.0');
  assert.equal(rows.length, 1 + 257 + 1);
  const st = (await t1('GET', `/api/v1/classes/${code}/report/students.csv`)).text.slice(1).split('\r\n');
  assert.match(st[1], /^1,青木,2027-01-05 11:00,2,(0,){12}1,2,254,1,1,1,256,0,1,0,257,0,0,0$/);
  assert.match(st[4], /^4,江藤,2027-01-03 23:00,0,/);
  const eras = (await t1('GET', `/api/v1/classes/${code}/report/eras.tsv`)).text.slice(1).split('\r\n');
  assert.equal(eras[1], '古墳以前\t8\t5.4\t5.4\t1.8\t0.0\t0.0\t0.0');
  const progress = (await t1('GET', `/api/v1/classes/${code}/report/progress.csv`)).text.slice(1).split('\r\n');
  assert.equal(progress.at(-2), '2027-01-05,0.57,0.00,0.00');
  assert.equal((await t1('GET', `/api/v1/classes/${code}/report/secrets.csv`)).status, 404);
});

test('a learner sees their own progress, and only the teacher the class', async () => {
  const me = await students[1]('GET', '/api/v1/me/progress');
  assert.equal(me.status, 200);
  assert.equal(me.json.passed_per_day[0].at(-1), 1);
  assert.deepEqual(me.json.misses.map((m) => m.event), ['倭国王が後漢に生口を献上', '卑弥呼が魏に遣使']);
  assert.equal(me.json.students, undefined);
  const nobody = client(base);
  for (const url of [`/api/v1/classes/${code}/report`, `/api/v1/classes/${code}/report/items.csv`]) {
    assert.equal((await nobody('GET', url)).status, 401, url);
    assert.equal((await students[1]('GET', url)).status, 401, url);
    assert.equal((await t2('GET', url)).status, 404, url);
  }
  assert.equal((await nobody('GET', '/api/v1/me/progress')).status, 401);
});

test('koyomi-dat report gives the server\'s per-item table for the same files', async () => {
  const cls = path.join(work, 'class');
  fs.mkdirSync(cls, { recursive: true });
  const dat = new Uint8Array(fs.readFileSync(shippedDat));
  const last = (s, f) => {
    let c = {};
    for (const save of fx.saves) if (save.number === s.number && save.format === f) c = save.counts;
    return c;
  };
  for (const s of fx.students) {
    const files = [{ name: `rec${s.key}.rec`, data: new Uint8Array(header(s)) }, { name: 'jnenpyo.dat', data: dat }];
    for (let f = 0; f < 3; ++f) files.push({ name: resultName(s, f), data: new TextEncoder().encode(resultFile(last(s, f))) });
    fs.writeFileSync(path.join(cls, `${s.number}.zip`), window.koyomiZip.write(files));
  }
  for (const d of fx.desktop) {
    const dir = path.join(cls, `${d.number}-${d.key}`);
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, `rec${d.key}.rec`), header(d));
    fs.copyFileSync(shippedDat, path.join(dir, 'jnenpyo.dat'));
    for (let f = 0; f < 3; ++f) fs.writeFileSync(path.join(dir, resultName(d, f)), resultFile(d.formats[f]));
  }
  const out = path.join(work, 'class.tsv');
  execFileSync(datBin, ['report', '--tsv', out, cls], { env: { ...process.env, LANGUAGE: '', LC_ALL: 'C.UTF-8' }, stdio: ['ignore', 'ignore', 'ignore'] });
  const fromDat = fs.readFileSync(out, 'utf8').split('\r\n\r\n')[1];
  const fromServer = (await t1('GET', `/api/v1/classes/${code}/report/items.tsv`)).text.slice(1);
  assert.equal(fromDat, fromServer.replace(/\r\n$/, ''));
});

// The page in Chromium, signed in by `before`; what it asked for and when it was drawn.
function chrome(url, before, shot, extra = []) {
  const flags = ['--no-warnings'];
  if (!globalThis.WebSocket) flags.push('--experimental-websocket');
  const out = execFileSync(process.execPath, [...flags, path.join(source, 'tests/report/chrome.mjs'), '--url', url,
    '--profile', fs.mkdtempSync(path.join(work, 'profile-')), '--before', before, '--shot', shot, ...extra]);
  return JSON.parse(out.toString());
}
const signInJs = (url, body) => `fetch('${url}', {method: 'POST', headers: {'X-Koyomi': '1', 'Content-Type': 'application/json'}, body: JSON.stringify(${JSON.stringify(body)})}).then((r) => r.status)`;

test('the teacher\'s page and the learner\'s panel, drawn from the server alone', { skip: !builtSite }, () => {
  fs.mkdirSync(shots, { recursive: true });
  const page = chrome(`${base}/teacher/report.html?class=${code}`,
    signInJs('/api/v1/teacher/login', { name: 'tanaka', password: 'kyoushitsu-1' }), path.join(shots, 'report-server.png'));
  assert.deepEqual(page.errors, []);
  assert.ok(page.requests.length >= 5, page.requests.join(' '));
  for (const r of page.requests) assert.ok(r.startsWith(base + '/'), r);
  const panel = chrome(`${base}/`, signInJs('/api/v1/login', { class_code: code, number: 1, password: 'secret1' }),
    path.join(shots, 'progress.png'), ['--width', '800', '--height', '1300']);
  assert.deepEqual(panel.errors, []);
  for (const r of panel.requests) assert.ok(r.startsWith(base + '/') || r.startsWith('blob:') || r.startsWith('data:'), r);
  assert.ok(panel.requests.some((r) => r.endsWith('/api/v1/me/progress')));
});
