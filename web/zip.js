// .zip files of the learner's files: written stored (they are small), read stored or deflated,
// so that an archive made by the desktop's own zip tools opens too.
'use strict';

window.koyomiZip = (() => {
  const LOCAL = 0x04034b50, CENTRAL = 0x02014b50, END = 0x06054b50;
  const STORED = 0, DEFLATED = 8;
  const MAX_FILES = 256, MAX_FILE = 4 << 20, MAX_TOTAL = 16 << 20;
  // The learner's files have DOS names: no folders, nothing hidden.
  const NAME = /^[A-Za-z0-9_\-]{1,8}(\.[A-Za-z0-9_\-]{1,3})?$/;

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

  // Stops as soon as more comes out than the archive said, so a forged size cannot fill memory.
  async function inflate(data, size) {
    if (typeof DecompressionStream !== 'function') throw new Error('このブラウザーは圧縮された .zip を開けません。');
    const reader = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const out = new Uint8Array(size);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > size) { reader.cancel(); return null; }
      out.set(value, at);
      at += value.length;
    }
    return at === size ? out : null;
  }

  // The archive's files with DOS names, from its central directory; throws on a broken or
  // oversized archive. Folders and other names are passed over.
  async function read(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= 0 && i >= bytes.length - 22 - 0xffff; --i)
      if (view.getUint32(i, true) === END) { end = i; break; }
    if (end < 0) throw new Error('.zip ファイルではありません。');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    if (count > MAX_FILES) throw new Error('ファイルが多すぎます。');
    const dec = new TextDecoder();
    const files = [];
    let total = 0;
    for (let k = 0; k < count; ++k) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== CENTRAL) throw new Error('.zip ファイルが壊れています。');
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packed = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLen = view.getUint16(at + 28, true);
      const extraLen = view.getUint16(at + 30, true);
      const commentLen = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      const name = dec.decode(bytes.subarray(at + 46, at + 46 + nameLen));
      at += 46 + nameLen + extraLen + commentLen;
      if (!NAME.test(name)) continue;
      if (size > MAX_FILE || (total += size) > MAX_TOTAL) throw new Error('ファイルが大きすぎます。');
      if (local + 30 > bytes.length || view.getUint32(local, true) !== LOCAL) throw new Error('.zip ファイルが壊れています。');
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + packed > bytes.length) throw new Error('.zip ファイルが壊れています。');
      const raw = bytes.subarray(start, start + packed);
      let data;
      if (method === STORED) data = raw.slice();
      else if (method === DEFLATED) data = await inflate(raw, size);
      else throw new Error(`${name}: この圧縮方式は読めません。`);
      if (!data || data.length !== size || crc32(data) !== crc) throw new Error(`${name}: 中身が壊れています。`);
      files.push({ name, data });
    }
    return files;
  }

  return { write, read, crc32 };
})();
