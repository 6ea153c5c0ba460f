// SPDX-License-Identifier: GPL-2.0-or-later
// The browser edition against the headless host: the same key script must give the same screen,
// pixel for pixel, and a record made in one page load must be in the record menu of the next.
//   node --experimental-websocket site_test.mjs CASE SITE KOYOMI WORK
// CASE: first-start or record-kept; SITE: the built site; KOYOMI: the native program; WORK: a
// folder of its own (emptied first).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { loadPage } from './page.mjs';
import { difference, readPng } from './png.mjs';

const CLOCK = 1700000000;
const [which, site, koyomi, work] = process.argv.slice(2);
const scripts = path.join(path.dirname(new URL(import.meta.url).pathname), 'scripts');

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const learner = path.join(work, 'learner');  // the headless host's learner directory
const snaps = path.join(work, 'snaps');
const profile = path.join(work, 'profile');  // the browser's, IndexedDB in it

// A run of the headless host in its learner directory; the script's snap commands write snaps/.
function headless(script, wantExit) {
  const started = Date.now();
  const r = spawnSync(koyomi, ['--headless', '--dir', learner, '--script', path.join(scripts, script),
    '--snap-dir', snaps, '--clock', String(CLOCK)], { encoding: 'utf8' });
  if (r.status !== wantExit) throw new Error(`headless ${script}: exit ${r.status}\n${r.stderr}`);
  console.log(`${script}: the headless host in ${Date.now() - started} ms`);
}

// A load of the page with the same script in test mode; the screenshot of its canvas. Every load
// has the first one's address, so that the page finds its storage again.
let port = 0;
async function page(script, title, shot) {
  const result = await loadPage({
    site, profile, files: scripts, title, shot: path.join(work, shot), port,
    path: `index.html?script=files/${script}&clock=${CLOCK}&scale=1`,
  });
  port = result.port;
  console.log(`${script}: ${title} after ${result.ms_to_title} ms, first frame at ${result.ms_to_first_frame} ms ` +
              `(${result.stages.join(', ')})`);
}

function same(shot, snap) {
  const diff = difference(readPng(path.join(work, shot)), readPng(path.join(snaps, snap)));
  if (diff) throw new Error(`${shot} is not the headless host's ${snap}: ${diff}`);
}

const ENDED = 'koyomi: script ended';
try {
  if (which === 'first-start') {
    headless('first-start.txt', 3);
    await page('first-start.txt', ENDED, 'menu.png');
    same('menu.png', 'menu.png');
  } else if (which === 'record-kept') {
    headless('make-record.txt', 0);
    headless('record-menu.txt', 3);
    await page('make-record.txt', 'koyomi: ended', 'farewell.png');
    await page('record-menu.txt', ENDED, 'record-menu.png');
    same('record-menu.png', 'record-menu.png');
  } else {
    throw new Error(`no case ${which}`);
  }
  console.log(`${which}: the same as the headless host`);
} catch (err) {
  console.error(`${which}: ${err.message}`);
  process.exitCode = 1;
}
