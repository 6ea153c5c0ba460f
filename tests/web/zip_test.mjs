// The page's .zip export and import (web/zip.js): what it writes it reads back, it reads what other
// zip tools write (deflated), and it takes only flat learner's files.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import zlib from 'node:zlib';

globalThis.window = globalThis;
await import('../../web/zip.js');
const zip = window.koyomiZip;
const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);

// One deflated entry per file, as the desktop's zip tools make them.
function deflatedZip(files) {
  const local = [], central = [];
  let offset = 0;
  for (const [name, content] of files) {
    const data = bytes(content), packed = zlib.deflateRawSync(data), n = bytes(name);
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0); head.writeUInt16LE(8, 8);
    head.writeUInt32LE(zip.crc32(data), 14); head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(data.length, 22); head.writeUInt16LE(n.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0); entry.writeUInt16LE(8, 10);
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

test('an export reads back whole, empty files too', async () => {
  const files = [{ name: 'recabc.rec', data: bytes('abc\r\n花子\r\n') }, { name: 'jnp.sys', data: bytes('') }];
  const back = await zip.read(zip.write(files));
  assert.deepEqual(back.map((f) => [f.name, text(f.data)]), [['recabc.rec', 'abc\r\n花子\r\n'], ['jnp.sys', '']]);
});

test('a deflated archive is read; folders, paths and names that are no DOS names are passed over', async () => {
  const archive = deflatedZip([['arabc.rec', '3 1\r\n'.repeat(257)], ['backup/x/arabc.rec', 'old'],
                               ['../jnp.sys', 'x'], ['.koyomi-update', 'x'], ['jnp.sys', '0\r\n']]);
  const back = await zip.read(archive);
  assert.deepEqual(back.map((f) => [f.name, f.data.length]), [['arabc.rec', 5 * 257], ['jnp.sys', 3]]);
});

test('a broken archive is refused with a reason', async () => {
  const good = zip.write([{ name: 'jnp.sys', data: bytes('1\r\n') }]);
  await assert.rejects(zip.read(good.subarray(0, 20)), /\.zip ファイルではありません/);
  const changed = good.slice();
  changed[30 + 'jnp.sys'.length] ^= 1;  // the first byte of the contents
  await assert.rejects(zip.read(changed), /中身が壊れています/);
});
