// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the files of a folder into a .zip with the browser edition's own writer (web/zip.js),
// as its 記録を書き出す button does: node export_zip.mjs ZIP_JS OUT.zip DIR
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const [zipJs, out, dir] = process.argv.slice(2);
globalThis.window = globalThis;
createRequire(import.meta.url)(path.resolve(zipJs));
const files = fs.readdirSync(dir).sort().map((name) => ({ name, data: new Uint8Array(fs.readFileSync(path.join(dir, name))) }));
fs.writeFileSync(out, window.koyomiZip.write(files));
