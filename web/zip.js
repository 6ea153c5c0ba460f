// SPDX-License-Identifier: GPL-2.0-or-later
// .zip files of the learner's files: written stored (they are small), read stored or deflated,
// so that an archive made by the desktop's own zip tools (zip -r of a learner directory) opens
// too.
'use strict';

window.koyomiZip = (() => {
  const LOCAL = 0x04034b50, CENTRAL = 0x02014b50, END = 0x06054b50;
  const STORED = 0, DEFLATED = 8;
  const MAX_FILES = 256, MAX_FILE = 4 << 20, MAX_TOTAL = 16 << 20;
  // The names the program writes all have an extension (records, settings, chronology).
  const PROGRAM_NAME = /^[A-Za-z0-9_\-]{1,8}\.[A-Za-z0-9_\-]{1,3}$/;
  const RECORD_HEADER = /^rec[a-z0-9_\-]{1,3}\.rec$/;  // rec + key + .rec, case folded
  const SETTINGS = 'jnp.sys';

  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  function crc32(data) {
    let c = 0xffffffff;
    for (let i = 0; i < data.length; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  function dosTime(d) {
    return {
      time: (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
      date: ((d.getFullYear() - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate(),
    };
  }

  // files: [{name, data: Uint8Array}] -> Uint8Array of the archive.
  function write(files, when = new Date()) {
    const { time, date } = dosTime(when);
    const enc = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const f of files) {
      const name = enc.encode(f.name);
      const crc = crc32(f.data);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, LOCAL, true);
      local.setUint16(4, 20, true);
      local.setUint16(8, STORED, true);
      local.setUint16(10, time, true);
      local.setUint16(12, date, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.data.length, true);
      local.setUint32(22, f.data.length, true);
      local.setUint16(26, name.length, true);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, CENTRAL, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 20, true);
      entry.setUint16(10, STORED, true);
      entry.setUint16(12, time, true);
      entry.setUint16(14, date, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, f.data.length, true);
      entry.setUint32(24, f.data.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      parts.push(new Uint8Array(local.buffer), name, f.data);
      central.push(new Uint8Array(entry.buffer), name);
      offset += 30 + name.length + f.data.length;
    }
    const centralSize = central.reduce((n, p) => n + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, END, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    const all = [...parts, ...central, new Uint8Array(end.buffer)];
    const out = new Uint8Array(all.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of all) { out.set(p, at); at += p.length; }
    return out;
  }

  // Why an archive is refused: a reason the page words in its language, and the entry.
  class ZipError extends Error {
    constructor(reason, name = '') {
      super(name ? `${name}: ${reason}` : reason);
      this.reason = reason;
      this.entry = name;
    }
  }

  // Stops as soon as more comes out than the archive said, so a forged size cannot fill memory.
  // A stream that does not inflate is a damaged archive, whatever the browser calls it.
  async function inflate(data, size, name) {
    if (typeof DecompressionStream !== 'function') throw new ZipError('no-inflate', name);
    const reader = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const out = new Uint8Array(size);
    let at = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (at + value.length > size) { reader.cancel().catch(() => {}); return null; }
        out.set(value, at);
        at += value.length;
      }
    } catch (_) {
      return null;
    }
    return at === size ? out : null;
  }

  // The entries of the central directory: name, method, sizes, CRC and where the data is.
  function directory(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= 0 && i >= bytes.length - 22 - 0xffff; --i)
      if (view.getUint32(i, true) === END) { end = i; break; }
    if (end < 0) throw new ZipError('not-zip');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    if (count > MAX_FILES) throw new ZipError('too-many');
    const dec = new TextDecoder();
    const entries = [];
    for (let k = 0; k < count; ++k) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== CENTRAL) throw new ZipError('damaged');
      const nameLen = view.getUint16(at + 28, true);
      entries.push({
        method: view.getUint16(at + 10, true),
        crc: view.getUint32(at + 16, true),
        packed: view.getUint32(at + 20, true),
        size: view.getUint32(at + 24, true),
        local: view.getUint32(at + 42, true),
        name: dec.decode(bytes.subarray(at + 46, at + 46 + nameLen)),
      });
      at += 46 + nameLen + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    }
    return { view, entries };
  }

  // One entry's contents, checked against both its headers and its CRC.
  async function contents(bytes, view, e) {
    const { local, name } = e;
    if (local + 30 > bytes.length || view.getUint32(local, true) !== LOCAL) throw new ZipError('damaged', name);
    const flags = view.getUint16(local + 6, true);
    const sizesLater = (flags & 8) !== 0;  // a streamed entry keeps them after its data
    if (view.getUint16(local + 8, true) !== e.method ||
        (!sizesLater && (view.getUint32(local + 14, true) !== e.crc ||
                         view.getUint32(local + 18, true) !== e.packed ||
                         view.getUint32(local + 22, true) !== e.size)))
      throw new ZipError('damaged', name);
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + e.packed > bytes.length) throw new ZipError('damaged', name);
    const raw = bytes.subarray(start, start + e.packed);
    let data;
    if (e.method === STORED) data = raw.slice();
    else if (e.method === DEFLATED) data = await inflate(raw, e.size, name);
    else throw new ZipError('method', name);
    if (!data || data.length !== e.size || crc32(data) !== e.crc) throw new ZipError('damaged', name);
    return data;
  }

  // The learner's files of an archive as people make them: at its top, or inside one folder (a
  // zipped learner directory). Only the program's own names are taken (DOS names with an
  // extension, so never a folder of the program such as backup); what lies deeper (backups),
  // hidden files and other names are passed over and listed. Refused whole, before anything is
  // written: two entries whose names differ only in case, a damaged entry, an archive with
  // neither a record header nor a settings file.
  // -> { files: [{name, data}], passed: [names] }
  async function learnerFiles(bytes) {
    const { view, entries } = directory(bytes);
    const items = entries.filter((e) => !e.name.endsWith('/'));
    const tops = new Set(items.map((e) => (e.name.includes('/') ? e.name.split('/')[0] : '')));
    const base = tops.size === 1 && !tops.has('') ? [...tops][0] + '/' : '';
    const files = [], passed = [], seen = new Set();
    let total = 0;
    for (const e of items) {
      const name = e.name.startsWith(base) ? e.name.slice(base.length) : e.name;
      if (name.includes('/') || name.includes('\\') || !PROGRAM_NAME.test(name)) {
        passed.push(e.name);
        continue;
      }
      const folded = name.toLowerCase();
      if (seen.has(folded)) throw new ZipError('twice', name);
      seen.add(folded);
      if (e.size > MAX_FILE || (total += e.size) > MAX_TOTAL) throw new ZipError('too-big', name);
      files.push({ name, entry: e });
    }
    if (!files.some((f) => RECORD_HEADER.test(f.name.toLowerCase()) || f.name.toLowerCase() === SETTINGS))
      throw new ZipError('no-learner-files');
    for (const f of files) {
      f.data = await contents(bytes, view, f.entry);
      delete f.entry;
    }
    return { files, passed };
  }

  return { write, learnerFiles, crc32, ZipError };
})();
