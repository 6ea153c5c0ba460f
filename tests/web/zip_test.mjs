// SPDX-License-Identifier: GPL-2.0-or-later
// The page's .zip export and import (web/zip.js): what it writes other readers read and it reads
// back, it reads what the desktop's zip tools write, and it takes only a learner's files.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

globalThis.window = globalThis;
await import('../../web/zip.js');
const zip = window.koyomiZip;
const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);

// One entry per file as the desktop's zip tools make them: deflated, or stored; a name ending in
// '/' is a folder. damage(entry bytes) may spoil the packed data.
function makeZip(files, { stored = false, damage = null } = {}) {
  const local = [], central = [];
  let offset = 0;
  for (const [name, content] of files) {
    const data = bytes(content ?? ''), n = bytes(name);
    const method = stored || name.endsWith('/') ? 0 : 8;
    let packed = method ? zlib.deflateRawSync(data) : Buffer.from(data);
    if (damage && name === damage.name) packed = damage.change(Buffer.from(packed));
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0); head.writeUInt16LE(method, 8);
    head.writeUInt32LE(zip.crc32(data), 14); head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(data.length, 22); head.writeUInt16LE(n.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0); entry.writeUInt16LE(method, 10);
    entry.writeUInt32LE(zip.crc32(data), 16); entry.writeUInt32LE(packed.length, 20);
    entry.writeUInt32LE(data.length, 24); entry.writeUInt16LE(n.length, 28); entry.writeUInt32LE(offset, 42);
    local.push(head, n, packed);
    central.push(entry, n);
    offset += 30 + n.length + packed.length;
  }
  const dir = Buffer.concat(central), end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(files.length, 8); end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(dir.length, 12); end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...local, dir, end]));
}

const HEADER = ['recabc.rec', 'taro\r\n22\r\n'];
const RESULTS = ['arabc.rec', '3 1\r\n'.repeat(257)];
const SETTINGS = ['jnp.sys', '1\r\n0\r\n'];

// name, archive, taken [name, length] or the reason of a refusal, the entries passed over.
const cases = [
  ['at the top, deflated', () => makeZip([HEADER, RESULTS, SETTINGS]),
   [['recabc.rec', 10], ['arabc.rec', 5 * 257], ['jnp.sys', 6]], []],
  ['in one folder, as zip -r makes it, with a backup and a lock inside',
   () => makeZip([['koyomi/'], ['koyomi/' + HEADER[0], HEADER[1]], ['koyomi/backup/'],
                  ['koyomi/backup/1/arabc.rec', 'old'], ['koyomi/.koyomi-lock', ''], ['koyomi/' + SETTINGS[0], SETTINGS[1]]]),
   [['recabc.rec', 10], ['jnp.sys', 6]], ['koyomi/backup/1/arabc.rec', 'koyomi/.koyomi-lock']],
  ['only a settings file, stored', () => makeZip([SETTINGS], { stored: true }), [['jnp.sys', 6]], []],
  ['a file named as a folder of the program, paths out, hidden names',
   () => makeZip([HEADER, ['backup', 'x'], ['../jnp.sys', 'x'], ['.koyomi-update', 'x'], ['notes.txt', 'hi']]),
   [['recabc.rec', 10], ['notes.txt', 2]], ['backup', '../jnp.sys', '.koyomi-update']],
  ['no record header and no settings file', () => makeZip([['notes.txt', 'hi'], RESULTS]), 'no-learner-files'],
  ['learner files in two folders', () => makeZip([['a/' + HEADER[0], HEADER[1]], ['b/' + SETTINGS[0], SETTINGS[1]]]),
   'no-learner-files'],
  ['the same name twice', () => makeZip([HEADER, SETTINGS, SETTINGS]), 'twice'],
  ['case twins', () => makeZip([HEADER, ['RECABC.REC', 'x']]), 'twice'],
  ['a deflate stream that does not inflate',
   () => makeZip([HEADER, SETTINGS], { damage: { name: 'jnp.sys', change: (b) => Buffer.from([0xff, 0xff, 0xff]) } }),
   'damaged'],
  ['contents changed after packing',
   () => makeZip([HEADER, SETTINGS], { stored: true, damage: { name: 'jnp.sys', change: (b) => { b[0] ^= 1; return b; } } }),
   'damaged'],
  ['no zip at all', () => bytes('PK no archive'), 'not-zip'],
];

for (const [name, archive, want, passedWant] of cases) {
  test(`import: ${name}`, async () => {
    if (typeof want === 'string') {
      await assert.rejects(zip.learnerFiles(archive()), (err) => err.reason === want);
      return;
    }
    const { files, passed } = await zip.learnerFiles(archive());
    assert.deepEqual(files.map((f) => [f.name, f.data.length]), want);
    assert.deepEqual(passed, passedWant);
  });
}

// The export must open in other tools too (its local headers are read by them, not the page).
test('an export is read whole by unzip and by Python, and back by the page, empty files too', async () => {
  const files = [{ name: 'recabc.rec', data: bytes('abc\r\n花子\r\n') }, { name: 'jnp.sys', data: bytes('') },
                 { name: 'arabc.rec', data: bytes('1 1\r\n'.repeat(257)) }];
  const archive = zip.write(files);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'koyomi-zip-'));
  try {
    const file = path.join(dir, 'export.zip');
    fs.writeFileSync(file, archive);
    const unzip = spawnSync('unzip', ['-t', file], { encoding: 'utf8' });
    assert.equal(unzip.status, 0, unzip.stdout + unzip.stderr);
    const python = spawnSync('python3', ['-c', `
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    with z.open(i) as f: print(i.filename, len(f.read()))`, file], { encoding: 'utf8' });
    assert.equal(python.status, 0, python.stderr);
    assert.equal(python.stdout, 'recabc.rec 13\njnp.sys 0\narabc.rec 1285\n');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const back = await zip.learnerFiles(archive);
  assert.deepEqual(back.files.map((f) => [f.name, text(f.data)]), files.map((f) => [f.name, text(f.data)]));
});
