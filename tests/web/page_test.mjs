// SPDX-License-Identifier: GPL-2.0-or-later
// The page as learners use it, in headless Chromium with emulated devices, real key, mouse and
// touch events, against the headless host's snapshots where a screen is compared.
//   node --experimental-websocket page_test.mjs CASE SITE KOYOMI WORK
// CASE: one of the cases below; SITE: the built site; KOYOMI: the native program; WORK: a folder
// of its own (emptied first).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { haveFirefox, openFirefox } from './firefox.mjs';
import { openBrowser, serve, sleep } from './page.mjs';
import { readPng } from './png.mjs';

const CLOCK = 1700000000;
const W = 640, H = 400;
const [which, site, koyomi, work] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
// Served under /files/: the key scripts, and in snaps/ the headless host's snapshots (a snapshot
// writes NAME.png and NAME.txt, which must not be a script).
const files = path.join(work, 'files');
fs.cpSync(path.join(here, 'scripts'), files, { recursive: true });
fs.mkdirSync(path.join(files, 'snaps'));

function write(name, text) { fs.writeFileSync(path.join(files, name), text); }

// The headless host on a script in its own learner directory; its snapshots go to files/snaps.
function headless(script, dir = path.join(work, 'learner')) {
  const r = spawnSync(koyomi, ['--headless', '--dir', dir, '--script', path.join(files, script),
    '--snap-dir', path.join(files, 'snaps'), '--clock', String(CLOCK)], { encoding: 'utf8' });
  if (r.status !== 0 && r.status !== 3) throw new Error(`headless ${script}: exit ${r.status}\n${r.stderr}`);
}

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

const live = (script, extra = '') => `index.html?script=files/${script}&clock=${CLOCK}&then=live${extra}`;
const LIVE = "document.title === 'koyomi: live'";
const ENDED = "document.title === 'koyomi: ended'";

// The canvas's box in CSS pixels.
const canvasBox = (b) => b.evaluate('(() => { const r = document.getElementById("screen").getBoundingClientRect(); ' +
                                    'return { x: r.left, y: r.top, w: r.width, h: r.height }; })()');

// Where the frame pixel fx, fy is in the page.
async function at(b, fx, fy) {
  const r = await canvasBox(b);
  return { x: r.x + (fx + 0.5) * r.w / W, y: r.y + (fy + 0.5) * r.h / H };
}

async function tap(b, p) {
  await b.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const tapFrame = async (b, fx, fy) => tap(b, await at(b, fx, fy));
async function tapElement(b, selector) {
  const p = await b.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); ` +
                             'return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()');
  await tap(b, p);
}
async function click(b, p) {
  await b.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y });
  await b.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: p.x, y: p.y, button: 'left', clickCount: 1 });
  await b.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: p.x, y: p.y, button: 'left', clickCount: 1 });
}

const KEYS = {
  ArrowDown: { key: 'ArrowDown', windowsVirtualKeyCode: 40 },
  Enter: { key: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
  Digit1: { key: '1', windowsVirtualKeyCode: 49, text: '1' },
  Digit5: { key: '5', windowsVirtualKeyCode: 53, text: '5' },
  Digit7: { key: '7', windowsVirtualKeyCode: 55, text: '7' },
  Minus: { key: '-', windowsVirtualKeyCode: 189, text: '-' },
};
async function press(b, code) {
  await b.send('Input.dispatchKeyEvent', { type: 'keyDown', code, ...KEYS[code] });
  await b.send('Input.dispatchKeyEvent', { type: 'keyUp', code, ...KEYS[code], text: undefined });
}

const screenText = (b) => b.evaluate('koyomi.screenText()');
const settings = (b) => b.evaluate("new TextDecoder().decode(Module.FS.readFile('/koyomi/jnp.sys'))");

// Pixels of the canvas that differ from the snapshot files/snaps/NAME.
async function differs(b, name) {
  return b.evaluate(`(async () => {
    const img = new Image();
    img.src = 'files/snaps/${name}';
    await img.decode();
    const c = new OffscreenCanvas(${W}, ${H}), g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, ${W}, ${H}).data;
    const have = document.getElementById('screen').getContext('2d').getImageData(0, 0, ${W}, ${H}).data;
    let n = 0;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++n;
    return n;
  })()`);
}

// Waits until the canvas is the snapshot (the program draws after the input arrives).
async function shows(b, name, what) {
  const until = Date.now() + 10000;
  let n = -1;
  while (Date.now() < until) {
    n = await differs(b, name);
    if (n === 0) break;
    await sleep(50);
  }
  check(n === 0, `${what} (${n} pixels differ from ${name})`);
}

async function withBrowser(o, fn) {
  const b = await openBrowser({ site, files, profile: path.join(work, 'profile'), ...o });
  try {
    await fn(b);
    await b.close();
  } catch (err) {
    throw b.fail(err);
  }
}

const cases = {
  // A phone upright, then held across: the screen takes the full width, then the full height.
  async phone() {
    await withBrowser({}, async (b) => {
      await b.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
      await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await b.go(live('first-start.txt'));
      await b.waitFor('the page live', LIVE);
      let r = await canvasBox(b);
      check(r.w >= 360 && Math.abs(r.w / r.h - 1.6) < 0.01, `upright: the screen is ${r.w} x ${r.h} CSS pixels`);
      check(!(await b.evaluate("document.getElementById('pad').hidden")), 'a touch screen shows the pad');
      await b.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
      await b.waitFor('the layout held across', "document.body.classList.contains('side')");
      r = await canvasBox(b);
      check(r.h >= 380, `held across: the screen is ${r.w} x ${r.h} CSS pixels`);
    });
  },

  // 1280 x 657 with the pad: every pixel row of the frame is on the screen (each frame pixel's
  // centre shows that pixel of the headless host's snapshot).
  async rows() {
    headless('first-start.txt');
    await withBrowser({}, async (b) => {
      await b.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 657, deviceScaleFactor: 1, mobile: false });
      await b.go(`index.html?script=files/first-start.txt&clock=${CLOCK}&pad=1`);
      await b.waitFor('the script ended', "document.title === 'koyomi: script ended'");
      const r = await canvasBox(b);
      const shot = await b.send('Page.captureScreenshot', { format: 'png', clip: { x: r.x, y: r.y, width: r.w, height: r.h, scale: 1 } });
      const file = path.join(work, 'rows.png');
      fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
      const got = readPng(file), want = readPng(path.join(files, 'snaps', 'menu.png'));
      let bad = 0, firstBad = -1;
      for (let y = 0; y < H; ++y) {
        const sy = Math.min(got.height - 1, Math.floor((y + 0.5) * got.height / H));
        for (let x = 0; x < W; ++x) {
          const sx = Math.min(got.width - 1, Math.floor((x + 0.5) * got.width / W));
          const g = (sy * got.width + sx) * 3, w = (y * W + x) * 3;
          if (got.rgb[g] !== want.rgb[w] || got.rgb[g + 1] !== want.rgb[w + 1] || got.rgb[g + 2] !== want.rgb[w + 2]) {
            if (firstBad < 0) firstBad = y;
            ++bad;
          }
        }
      }
      check(got.width >= W && got.height >= H, `the screen is ${got.width} x ${got.height}, not below 1:1`);
      check(bad === 0, `every frame row is shown (${bad} pixels wrong, the first in row ${firstBad})`);
    });
  },

  // Taps act on the item under the finger: an era, 終了.
  async taps() {
    write('era-keys.txt', fs.readFileSync(path.join(files, 'first-start.txt'), 'utf8') +
          'key DOWN DOWN RETURN\nkey DOWN DOWN DOWN DOWN DOWN SPACE\nsnap era-toggled\n');
    headless('era-keys.txt');
    await withBrowser({}, async (b) => {
      await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await b.go(live('first-start.txt'));
      await b.waitFor('the page live', LIVE);
      await tapFrame(b, 580, 108);  // 時代範囲
      await tapFrame(b, 50, 170);   // the sixth era, 室町
      await shows(b, 'era-toggled.png', 'a tap on 時代範囲 and one on the sixth era toggle that era');
      await tapElement(b, '#pad button[data-code="1c"]');  // RET: the choice confirmed
      await b.waitFor('the top menu again', "koyomi.screenText().includes('現在の設定で')");
      await tapFrame(b, 580, 68);   // 終了
      await tapElement(b, '#pad button[data-code="1c"]');  // the farewell's key
      await b.waitFor('the end of the run', ENDED);
      check(!(await b.evaluate("document.getElementById('ended').hidden")), 'a tap on 終了 ends the run');
    });
  },

  // Keys through the host's event path: main-row digits and minus are the ten-key pad's unless
  // the page asks for the PC-98's own.
  async keys() {
    const question = fs.readFileSync(path.join(files, 'year-entry.txt'), 'utf8').split('\n').slice(0, 6).join('\n') + '\n';
    write('question.txt', question + 'snap question\n');
    write('typed.txt', question + 'key KP1 KP5 KP7\nsnap typed\n');  // minus does nothing here
    headless('question.txt');
    fs.rmSync(path.join(work, 'learner'), { recursive: true, force: true });
    headless('typed.txt');
    write('to-question.txt', question);
    const K = { KP1: 0x4a, KP_MINUS: 0x40, K1: 0x01, MINUS: 0x0b };
    for (const [digits, one, minus, shot] of [['', K.KP1, K.KP_MINUS, 'typed.png'], ['&digits=pc98', K.K1, K.MINUS, 'question.png']]) {
      await withBrowser({ profile: path.join(work, `profile${digits ? '-pc98' : ''}`) }, async (b) => {
        await b.go(live('to-question.txt', digits));
        await b.waitFor('the page live', LIVE);
        await press(b, 'Digit1');
        await b.waitFor('Digit1 given', `koyomi.lastKey() === ${one}`);
        await press(b, 'Minus');
        await b.waitFor('Minus given', `koyomi.lastKey() === ${minus}`);
        await press(b, 'Digit5');
        await press(b, 'Digit7');
        await shows(b, shot, `Digit1, Minus, Digit5, Digit7${digits ? ' with the PC-98 digits' : ''} give 0x${one.toString(16)}, 0x${minus.toString(16)}, and the year ${digits ? 'stays empty' : 'reads 157'}`);
      });
    }
  },

  // After a click on each page button, keys reach the program again; the last one, RETURN,
  // changes a setting, which is in the settings file at once.
  async focus() {
    await withBrowser({ window: '1000x800' }, async (b) => {
      await b.send('Page.setInterceptFileChooserDialog', { enabled: true });
      await b.go(live('first-start.txt'));
      await b.waitFor('the page live', LIVE);
      const notes = ['システムを終了します', '時代で学習範囲を指定します', '年号の重要度で範囲指定します',
                     '試験(成績で管理)練習(記録オフ)の選択'];
      const buttons = ['#pad-toggle', '#bar .fullscreen', '#export', '#import-label'];
      for (let i = 0; i < buttons.length; ++i) {
        const p = await b.evaluate(`(() => { const r = document.querySelector('${buttons[i]}').getBoundingClientRect(); ` +
                                   'return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()');
        await click(b, p);
        await sleep(100);
        await press(b, 'ArrowDown');
        await b.waitFor(`ArrowDown after a click on ${buttons[i]}`, `koyomi.screenText().includes(${JSON.stringify(notes[i])})`, 5000);
      }
      await click(b, await at(b, 300, 380));  // the screen: the focus stays with the program
      await press(b, 'Enter');  // 問題ﾓｰﾄﾞ: practice to exam
      await b.waitFor('RETURN reaches the program', "new TextDecoder().decode(Module.FS.readFile('/koyomi/jnp.sys')).startsWith('1')", 5000);
      check(true, 'after a click on each page button the keys reach the program');
    });
  },

  // A format changed, the tab closed without 終了: the next load has it.
  async settings() {
    const o = { profile: path.join(work, 'profile') };
    let port = 0;
    await withBrowser(o, async (b) => {
      port = b.server.address().port;
      await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await b.go(live('first-start.txt'));
      await b.waitFor('the page live', LIVE);
      await b.evaluate("koyomi.onSaved((dir) => { window.saved = dir; })");
      await tapFrame(b, 580, 228);  // 設問形式
      await b.waitFor('the format written', "new TextDecoder().decode(Module.FS.readFile('/koyomi/jnp.sys')).split(/\\s+/)[4] === '1'", 5000);
      await b.waitFor('the save told to whoever listens', "window.saved === '/koyomi'", 5000);
    });
    await withBrowser({ ...o, port }, async (b) => {
      await b.go('index.html');
      await b.waitFor('the program started', "window.Module && Module.FS && koyomi.firstFrame() > 0");
      const s = await settings(b);
      check(s.split(/\s+/)[4] === '1', `the format is kept after a tab closed without 終了 (${JSON.stringify(s)})`);
    });
  },

  // A desktop learner directory zipped whole (zip -r) imports, and the page says what it took.
  async zip() {
    const dir = path.join(work, 'koyomi');
    headless('make-record.txt', dir);
    const archive = path.join(work, 'learner.zip');
    const z = spawnSync('zip', ['-r', '-q', archive, 'koyomi'], { cwd: work, encoding: 'utf8' });
    if (z.status !== 0) throw new Error(`zip: ${z.stderr}`);
    await withBrowser({}, async (b) => {
      b.events.push((m) => {
        if (m.method === 'Page.javascriptDialogOpening') b.send('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
      });
      await b.go('index.html');
      await b.waitFor('the program started', "window.Module && Module.FS && koyomi.firstFrame() > 0");
      const { root } = await b.send('DOM.getDocument');
      const { nodeId } = await b.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#import' });
      await b.send('DOM.setFileInputFiles', { nodeId, files: [archive] });
      await b.waitFor('the page loaded again with what it took', "document.getElementById('status').textContent.includes('rechnk.rec')");
      await b.waitFor('the program started again', "window.Module && Module.FS && koyomi.firstFrame() > 0");
      const header = await b.evaluate("new TextDecoder().decode(Module.FS.readFile('/koyomi/rechnk.rec'))");
      check(header === fs.readFileSync(path.join(dir, 'rechnk.rec'), 'utf8'), 'the record header is in the browser');
      check(true, `a zip -r of a learner directory imports: ${await b.evaluate("document.getElementById('status').textContent")}`);
    });
  },

  // After one visit the page starts with no network; a new build served is picked up.
  async offline() {
    const copy = path.join(work, 'site');
    fs.cpSync(site, copy, { recursive: true });
    const server = await serve({ site: copy, files });
    const version = () => fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').match(/VERSION = '([^']+)'/)[1];
    const started = "window.Module && Module.FS && koyomi.firstFrame() > 0";
    const keptIs = (v) => `caches.keys().then((k) => k.length === 1 && k[0] === 'koyomi-${v}')`;
    try {
      await withBrowser({ server }, async (b) => {
        await b.go('index.html');
        await b.waitFor('the program started', started);
        await b.waitFor('the worker in control', "navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)");
        await b.waitFor('the site kept', keptIs(version()));
        await b.send('Network.enable');
        await b.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        await b.send('Page.reload');
        await b.waitFor('the program started with no network', started);
        check(true, 'the page starts offline after one visit');
        // A new build: another page and another version.
        await b.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        fs.appendFileSync(path.join(copy, 'koyomi.js'), '\nwindow.koyomiBuild = 2;\n');
        const old = version();
        fs.writeFileSync(path.join(copy, 'sw.js'), fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').replace(old, 'next-build'));
        await b.send('Page.reload');
        await b.waitFor('the new build running', 'window.koyomiBuild === 2');
        await b.waitFor('the new build kept, the old one dropped', keptIs('next-build'));
        await b.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        await b.send('Page.reload');
        await b.waitFor('the new build offline', 'window.koyomiBuild === 2');
        check(true, 'an update of the site is picked up, and kept for offline starts');
      });
    } finally {
      server.close();
    }
  },
};

// A page that cannot start says why and what to do: opened from the disk, the program missing.
cases.messages = async () => {
  const copy = path.join(work, 'site');
  fs.cpSync(site, copy, { recursive: true });
  fs.rmSync(path.join(copy, 'koyomi-wasm.wasm'));
  const server = await serve({ site: copy, files });
  try {
    await withBrowser({ server }, async (b) => {
      await b.send('Page.navigate', { url: `file://${path.resolve(site)}/index.html?lang=ja` });
      await b.waitFor('the message for file://', "document.title === 'koyomi: file'");
      const said = await b.evaluate("document.getElementById('notice').textContent");
      check(said.includes('scripts/web.sh serve') && said.includes('ディスク'), `file://: ${said.slice(0, 40)}…`);
      await b.go('index.html?lang=en');
      await b.waitFor('the message for a program that does not load', "document.title === 'koyomi: wasm'");
      const en = await b.evaluate("document.getElementById('notice').textContent");
      check(en.startsWith('The program could not be loaded'), `no wasm, in English with ?lang=en: ${en.slice(0, 40)}…`);
    });
  } finally {
    server.close();
  }
};

// Firefox ESR: the page loads, and a record made in one load is in the record menu of the next.
cases.firefox = async () => {
  if (!haveFirefox()) {
    console.log('skipped: firefox-esr is not installed (test.sh installs it)');
    process.exit(77);
  }
  headless('make-record.txt');
  headless('record-menu.txt');
  const b = await openFirefox({ site, files, profile: path.join(work, 'firefox') });
  try {
    await b.go(`index.html?script=files/make-record.txt&clock=${CLOCK}&scale=1`);
    await b.waitFor('the record made', ENDED, 60000);
    await b.go(`index.html?script=files/record-menu.txt&clock=${CLOCK}&scale=1`);
    await b.waitFor('the record menu', "document.title === 'koyomi: script ended'", 60000);
    await shows(b, 'record-menu.png', 'Firefox: the record made in one load is in the record menu of the next');
    await b.close();
  } catch (err) {
    throw b.fail(err);
  }
};

try {
  if (!cases[which]) throw new Error(`no case ${which}`);
  await cases[which]();
} catch (err) {
  console.error(`${which}: ${err.message}`);
  process.exitCode = 1;
}
