// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the web host: the canvas, input from keys, mouse, touch and the on-screen
// pad, tones through Web Audio, the learner's files in IndexedDB and their .zip export and import,
// the page's own messages. The program calls into `koyomi` (src/pc98/web/web_host.cpp); it
// starts from `Module` below, once start() has loaded it. Other scripts of the page hook in
// through koyomi.onSaved (every save) and koyomi.beforeStart (before the program loads).
'use strict';

const W = 640, H = 400;
const LEARNER_DIR = '/koyomi';
const params = new URLSearchParams(location.search);
const testScale = params.get('scale') === '1';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const lineField = $('line');
const padBox = $('pad');

// ---- The page's words --------------------------------------------------------------------
// Japanese, or English with ?lang=en or a browser that asks for English first.
const TEXTS = {
  ja: {
    pad: 'キーパッド', full: '全画面', 'full-short': '全画面', export: '記録を書き出す (.zip)',
    import: '記録を読み込む (.zip)', ended: '終わりました。', again: 'もう一度始める',
    file: 'このページはディスクから (file://) は開けません。ブラウザーはプログラムを http か https でしか読み込みません。' +
      '<code>scripts/web.sh serve</code> で配信するか、フォルダーをウェブスペースに置いて、そのアドレスを開いてください。',
    wasm: 'プログラムを読み込めませんでした。ページを読み込み直してください。続くときは、サイトの' +
      'ファイル (koyomi-wasm.wasm など) がそろっているか、サーバーが .wasm を送れるかを確かめてください。',
    'no-wasm': 'このブラウザーは WebAssembly が使えないため、コヨミマスターを動かせません。新しいブラウザーで開いてください。',
    storage: 'ブラウザーが保存場所 (IndexedDB) を使わせてくれません。記録は残りません。' +
      'プライベートウィンドウでなく通常のウィンドウで開くか、このサイトのデータ保存を許可してください。',
    'not-zip': '.zip ファイルではありません。', 'too-many': 'ファイルが多すぎます。',
    'too-big': 'ファイルが大きすぎます。', damaged: '.zip ファイルが壊れています。読み込みませんでした。',
    method: 'この圧縮方式は読めません。', 'no-inflate': 'このブラウザーは圧縮された .zip を開けません。',
    twice: '同じ名前のファイルが二つあります (大文字と小文字の違いだけのものも)。読み込みませんでした。',
    'no-learner-files': '記録のファイル (rec で始まる .rec) も設定ファイル (jnp.sys) もありません。読み込みませんでした。',
    confirm: (names, passed) => `${names}\nを読み込みます。同じ名前のファイルは置き換わります。` +
      (passed ? `\n(読み込まないもの: ${passed})` : '') + '\nよろしいですか?',
    took: (names) => `読み込みました: ${names}`,
    'not-saved': '記録をブラウザーに保存できませんでした。',
    script: (what) => `スクリプト: ${what}`,
  },
  en: {
    pad: 'Keypad', full: 'Full screen', 'full-short': 'Full', export: 'Export records (.zip)',
    import: 'Import records (.zip)', ended: 'Finished.', again: 'Start again',
    file: 'This page cannot be opened from the disk (file://): browsers load the program over http or https only. ' +
      'Serve it with <code>scripts/web.sh serve</code>, or put the folder on a web space and open its address.',
    wasm: 'The program could not be loaded. Reload the page. If it goes on, check that the site\'s files ' +
      '(koyomi-wasm.wasm and the others) are all there and that the server can send .wasm files.',
    'no-wasm': 'This browser has no WebAssembly, so the program cannot run. Open it in a newer browser.',
    storage: 'The browser does not allow its storage (IndexedDB): records will not be kept. Open the page in a ' +
      'normal window, not a private one, or allow this site to store data.',
    'not-zip': 'This is not a .zip file.', 'too-many': 'Too many files.', 'too-big': 'A file is too big.',
    damaged: 'The .zip file is damaged; nothing was imported.', method: 'This compression method cannot be read.',
    'no-inflate': 'This browser cannot open compressed .zip files.',
    twice: 'Two files have the same name (or names that differ only in case); nothing was imported.',
    'no-learner-files': 'There is no record file (rec….rec) and no settings file (jnp.sys); nothing was imported.',
    confirm: (names, passed) => `Import ${names}?\nFiles of the same names are replaced.` +
      (passed ? `\n(Not imported: ${passed})` : ''),
    took: (names) => `Imported: ${names}`,
    'not-saved': 'The records could not be saved in the browser.',
    script: (what) => `script: ${what}`,
  },
};
function pageLanguage() {
  const asked = params.get('lang');
  if (asked === 'en' || asked === 'ja') return asked;
  const first = (navigator.languages && navigator.languages[0]) || navigator.language || 'ja';
  return first.toLowerCase().startsWith('en') ? 'en' : 'ja';
}
const lang = pageLanguage();
document.documentElement.lang = lang;
function text(key, ...args) {
  const t = TEXTS[lang][key] ?? TEXTS.ja[key] ?? key;
  return typeof t === 'function' ? t(...args) : t;
}
for (const el of document.querySelectorAll('[data-text]')) el.textContent = text(el.dataset.text);

function status(message, good = false) {
  const line = $('status');
  line.textContent = message;
  line.title = message;
  line.classList.toggle('good', good);
}
// A message that stops the page (it cannot start): in a box over it, with what to do.
function notice(key) {
  const box = $('notice');
  box.innerHTML = text(key);
  box.hidden = false;
  document.title = `koyomi: ${key}`;
}

// ---- Events for the program ---------------------------------------------------------------
// Kinds as web_host.cpp reads them.
const EV = { KEY: 1, TEXT: 2, BUTTON: 4, PAD: 5, POINT: 6 };
const queue = [];
let wake = null;

function send(type, a = 0, b = 0, str = '') {
  queue.push({ type, a, b, text: str });
  if (wake) wake();
}

// ---- Sound ----------------------------------------------------------------------------------
// A square wave like the PC-98 speaker. Browsers start audio only after a key or a touch; the
// context is suspended after a second of silence so that a quiet page costs nothing.
const LEVEL = 0.18, BELL_HZ = 2000, BELL_MS = 100, RAMP_S = 0.001, QUIET_MS = 1000;
const AT_ONCE_S = 0.0001;
let audio = null, tone = null, quietTimer = 0;

// A running context costs an audio thread: it is started here only to be allowed, and stopped
// again until something sounds.
function unlockAudio() {
  if (audio) return;
  const Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  audio = new Ctx();
  audio.resume().then(() => { if (!tone && !quietTimer) audio.suspend(); });
}

function square(hz) {
  const osc = audio.createOscillator();
  const gain = audio.createGain();
  osc.type = 'square';
  osc.frequency.value = hz;
  gain.gain.value = 0;
  osc.connect(gain).connect(audio.destination);
  osc.start();
  return { osc, gain };
}

function fade(voice, level, at) {
  voice.gain.gain.setValueAtTime(voice.gain.gain.value, at);
  voice.gain.gain.linearRampToValueAtTime(level, at + RAMP_S);
}

function stopLater(voice, at) { voice.osc.stop(at + RAMP_S * 2); }

function soundStarted() {
  clearTimeout(quietTimer);
  quietTimer = 0;
  if (audio.state === 'suspended') audio.resume();
}

function soundEnded(afterMs) {
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => {
    quietTimer = 0;
    if (!tone) audio.suspend();
  }, afterMs + QUIET_MS);
}

// ---- Saves ----------------------------------------------------------------------------------
// Every file the program writes reaches IndexedDB here: the fsync of its atomic replacement
// stores the learner directory before the program goes on. Whoever else keeps the files (a class
// server) listens with koyomi.onSaved(fn); fn gets the learner directory's path.
const saveListeners = [];
function watchSaves() {
  const store = IDBFS.syncfs;
  IDBFS.syncfs = (mount, populate, done) => store(mount, populate, (err) => {
    if (!populate && !err) for (const fn of saveListeners) fn(LEARNER_DIR);
    done(err);
  });
}

// ---- The page's side of the host -------------------------------------------------------------
const startGates = [];
let firstFrame = 0;
let textOn = false;

window.koyomi = {
  // The rectangle x, y, w, h of the RGB frame at heap[at], rows of W pixels.
  present(heap, at, x, y, w, h) {
    const image = context.createImageData(w, h);
    const d = image.data;
    for (let row = 0, j = 0; row < h; ++row) {
      for (let i = at + ((y + row) * W + x) * 3, end = i + w * 3; i < end; i += 3, j += 4) {
        d[j] = heap[i]; d[j + 1] = heap[i + 1]; d[j + 2] = heap[i + 2]; d[j + 3] = 255;
      }
    }
    context.putImageData(image, x, y);
    if (!firstFrame) firstFrame = performance.now();
  },
  wait(ms) {
    if (queue.length) return Promise.resolve();
    return new Promise((resolve) => {
      const done = () => { clearTimeout(timer); wake = null; resolve(); };
      const timer = setTimeout(done, ms);
      wake = done;
    });
  },
  take() { return queue.shift() || null; },
  interrupt() { if (wake) wake(); },  // ends a wait at once (lock.js: another tab takes over)
  textInput(on) {
    textOn = on;
    lineField.value = '';
    if (on) lineField.focus({ preventScroll: true });
    else canvas.focus({ preventScroll: true });
  },
  tone(hz) {
    if (!audio) return;
    const now = audio.currentTime;
    if (hz > 0) {
      soundStarted();
      if (!tone) tone = square(hz);
      if (hz !== tone.hz) Object.assign(tone, { replaced: tone.hz || 0, at: now, hz });
      tone.osc.frequency.setValueAtTime(hz, now);
      fade(tone, LEVEL, now);
    } else if (tone) {
      // A tone switched off the moment it was switched on (the end of every tone pattern) never
      // sounds: the one before it fades out instead.
      if (tone.replaced && now - tone.at < AT_ONCE_S) {
        tone.osc.frequency.setValueAtTime(tone.replaced, now);
      }
      fade(tone, 0, now);
      stopLater(tone, now);
      tone = null;
      soundEnded(0);
    }
  },
  bell() {
    if (!audio) return;
    soundStarted();
    const now = audio.currentTime;
    const voice = square(BELL_HZ);
    fade(voice, LEVEL, now);
    fade(voice, 0, now + BELL_MS / 1000 - RAMP_S);
    stopLater(voice, now + BELL_MS / 1000);
    soundEnded(BELL_MS);
  },
  // how: 'script' (a test script is used up), 'live' (it is, and the page's own input goes on),
  // 'ended' (the program ended).
  finished(how) {
    if (how === 'script') document.title = 'koyomi: script ended';
    else if (how === 'live') document.title = 'koyomi: live';
    else {
      document.title = 'koyomi: ended';
      $('ended').hidden = false;
    }
  },
  storageRefused() { status(text('storage')); },
  onSaved(fn) { saveListeners.push(fn); },
  // What must be done before the program starts (another tab's lock, say): fn returns a promise,
  // and the program loads once every one has resolved.
  beforeStart(fn) { startGates.push(fn); },
  firstFrame: () => firstFrame,
  // The text screen as the program shows it (for tests).
  screenText: () => Module.UTF8ToString(Module._koyomi_screen_text()),
  lastKey: () => Module._koyomi_last_key(),
};

// ---- Focus ----------------------------------------------------------------------------------
// Keys go to the program unless a text field of the page has focus. A click on a page button
// hands the focus back at once, so that the next key is the program's again.
function focusProgram() {
  if (textOn) lineField.focus({ preventScroll: true });
  else canvas.focus({ preventScroll: true });
}
function pageTextField(el) {
  if (!el || el === lineField) return false;
  if (el.isContentEditable || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') return true;
  return el.tagName === 'INPUT' && !['button', 'checkbox', 'file', 'radio', 'submit'].includes(el.type);
}
const pageButton = (el) => el && el.closest && el.closest('button, label') !== null;
for (const el of document.querySelectorAll('#controls button, #controls label, #ended button'))
  el.addEventListener('click', () => setTimeout(focusProgram, 0));

// ---- Keys -----------------------------------------------------------------------------------
// The key's place (KeyboardEvent.code) goes to the program's key map. While the program reads a
// line, keys that type text are left to the text field, so the device's input method works.
function typesText(e) { return [...e.key].length === 1 && !e.ctrlKey && !e.metaKey; }
const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);  // reload, full screen, developer tools

window.addEventListener('keydown', (e) => {
  unlockAudio();
  if (e.isComposing || e.keyCode === 229) return;  // the input method has it
  if (e.ctrlKey || e.metaKey || e.altKey || BROWSER_KEYS.has(e.code)) return;  // Ctrl+R too
  const el = document.activeElement;
  if (pageTextField(el)) return;
  if (e.code === 'Tab' && pageButton(el)) return;  // among the page's buttons
  if (textOn && typesText(e)) {
    if (el !== lineField) lineField.focus({ preventScroll: true });
    return;
  }
  e.preventDefault();
  send(EV.KEY, e.shiftKey ? 1 : 0, 0, e.code + '\t' + e.key);
});

function flushLine() {
  if (!lineField.value) return;
  if (textOn) send(EV.TEXT, 0, 0, lineField.value);
  lineField.value = '';
}
lineField.addEventListener('input', (e) => { if (!e.isComposing) flushLine(); });
// Soft keyboards often send Backspace with no key of its own (key code 229): the field is empty
// between characters, so it comes as the deletion of nothing.
const K_BS = 0x0e;
lineField.addEventListener('beforeinput', (e) => {
  if (!textOn || e.isComposing || lineField.value || e.inputType !== 'deleteContentBackward') return;
  e.preventDefault();
  send(EV.PAD, K_BS);
});
lineField.addEventListener('compositionend', flushLine);

// ---- Mouse and touch ------------------------------------------------------------------------
// The pointer and a finger point: the program is told the frame pixel under them, and chooses
// the item drawn there. A tap is a click where the finger came down.
const TAP_TRAVEL = 10, TAP_MS = 500;  // CSS pixels, milliseconds
let touch = null;  // the finger on the canvas: how far it went, when it came
let lastPoint = '';

function point(e) {
  const r = canvas.getBoundingClientRect();
  const x = Math.min(W - 1, Math.max(0, Math.floor((e.clientX - r.left) * W / r.width)));
  const y = Math.min(H - 1, Math.max(0, Math.floor((e.clientY - r.top) * H / r.height)));
  if (`${x},${y}` === lastPoint) return;
  lastPoint = `${x},${y}`;
  send(EV.POINT, x, y);
}

function button(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }

canvas.addEventListener('pointerdown', (e) => {
  unlockAudio();
  e.preventDefault();
  focusProgram();  // brings up a soft keyboard while a line is read
  point(e);
  if (e.pointerType !== 'mouse') {
    touch = { x: e.clientX, y: e.clientY, travel: 0, since: e.timeStamp };
    canvas.setPointerCapture(e.pointerId);
  } else if (button(e) >= 0) {
    send(EV.BUTTON, button(e), 1);
  }
});
canvas.addEventListener('pointermove', (e) => {
  if (e.pointerType !== 'mouse') {
    if (!touch) return;
    touch.travel += Math.abs(e.clientX - touch.x) + Math.abs(e.clientY - touch.y);
    touch.x = e.clientX; touch.y = e.clientY;
  }
  point(e);
});
canvas.addEventListener('pointerup', (e) => {
  if (e.pointerType === 'mouse') {
    if (button(e) >= 0) send(EV.BUTTON, button(e), 0);
  } else if (touch) {
    if (touch.travel < TAP_TRAVEL && e.timeStamp - touch.since < TAP_MS) {
      send(EV.BUTTON, 0, 1);
      send(EV.BUTTON, 0, 0);
    }
    touch = null;
  }
});
canvas.addEventListener('pointercancel', () => { touch = null; });
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// ---- The on-screen pad ----------------------------------------------------------------------
for (const key of padBox.querySelectorAll('button[data-code]')) {
  key.addEventListener('pointerdown', (e) => {
    unlockAudio();
    e.preventDefault();  // keeps the focus where it is (the text field while a line is read)
    send(EV.PAD, parseInt(key.dataset.code, 16));
  });
}

const PAD_SETTING = 'koyomi-pad';
function showPad(on) {
  padBox.hidden = !on;
  $('pad-toggle').setAttribute('aria-pressed', on ? 'true' : 'false');
  fit();
}
$('pad-toggle').addEventListener('click', () => {
  const on = padBox.hidden;
  try { localStorage.setItem(PAD_SETTING, on ? '1' : '0'); } catch (_) { /* private mode */ }
  showPad(on);
});

// ---- Full screen ----------------------------------------------------------------------------
for (const b of document.querySelectorAll('.fullscreen')) {
  if (!document.fullscreenEnabled) { b.hidden = true; continue; }
  b.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  });
}
document.addEventListener('fullscreenchange', () => fit());

// ---- Scaling --------------------------------------------------------------------------------
// The screen fills the space it has, in device pixels: a whole multiple of 640 x 400 when that
// fills nine tenths of it (even pixels), else the whole space, each frame pixel one or more
// whole device pixels (every row kept, some a pixel taller). Below 1:1 it is smoothed: a shrink by nearest pixels would drop rows
// (57 read 5/), and letting the page scroll would hide part of the question. The screen goes
// over the controls, or beside them when that makes it larger (a phone held across, a wide
// window): on a phone upright it takes the full width, held across the full height.
const WHOLE_ENOUGH = 0.9;
const SIDE_W = 236;  // the controls' column beside the screen (#controls in body.side)

function sizeFor(availW, availH) {
  const dpr = window.devicePixelRatio || 1;
  const fill = Math.min(availW * dpr / W, availH * dpr / H);
  const whole = Math.floor(fill);
  const s = whole >= 1 && whole >= fill * WHOLE_ENOUGH ? whole : fill;
  return { s, w: Math.floor(W * s) / dpr, h: Math.floor(H * s) / dpr };
}

function controlsHeight() {
  let h = 12;  // #controls' padding
  for (const el of $('controls').children) if (!el.hidden) h += el.offsetHeight;
  return h;
}

function fit() {
  const stage = $('stage');
  if (testScale) {
    canvas.style.width = W + 'px';
    canvas.style.height = H + 'px';
    return;
  }
  const vw = document.documentElement.clientWidth, vh = window.innerHeight;
  document.body.classList.remove('side');
  const over = sizeFor(vw, Math.max(vh - controlsHeight(), 1));
  const beside = sizeFor(Math.max(vw - SIDE_W, 1), vh);
  const side = beside.s > over.s * 1.05;
  document.body.classList.toggle('side', side);
  const size = side ? beside : over;
  canvas.style.width = size.w + 'px';
  canvas.style.height = size.h + 'px';
  canvas.classList.toggle('smooth', size.s < 1);
  stage.style.width = side ? (vw - SIDE_W) + 'px' : '100%';
  stage.style.height = side ? vh + 'px' : size.h + 'px';
}
window.addEventListener('resize', fit);
// A zoom changes the device pixel ratio, and on some browsers no size.
function watchZoom() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    fit();
    watchZoom();
  }, { once: true });
}
watchZoom();

// ---- Export and import of the learner's files ------------------------------------------------
function learnerFiles() {
  const FS = Module.FS;
  const files = [];
  for (const name of FS.readdir(LEARNER_DIR)) {
    if (name.startsWith('.')) continue;  // ., .. and unfinished temporary files
    const path = LEARNER_DIR + '/' + name;
    if (FS.isFile(FS.stat(path).mode)) files.push({ name, data: FS.readFile(path) });
  }
  return files;
}

$('export').addEventListener('click', () => {
  if (!Module.FS) return;
  const blob = new Blob([koyomiZip.write(learnerFiles())], { type: 'application/zip' });
  const a = document.createElement('a');
  const day = new Date().toISOString().slice(0, 10).replaceAll('-', '');
  a.href = URL.createObjectURL(blob);
  a.download = `koyomi-${day}.zip`;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
});

// Every entry is read and checked before the first file is written.
$('import').addEventListener('change', async (e) => {
  const file = e.target.files[0];
  e.target.value = '';
  if (!file || !Module.FS) return;
  let taken;
  try {
    taken = await koyomiZip.learnerFiles(new Uint8Array(await file.arrayBuffer()));
  } catch (err) {
    const why = err instanceof koyomiZip.ZipError ? text(err.reason) : text('damaged');
    status(`${file.name}: ${err.entry ? err.entry + ': ' : ''}${why}`);
    return;
  }
  const names = taken.files.map((f) => f.name).join(', ');
  if (!confirm(text('confirm', names, taken.passed.join(', ')))) return;
  for (const f of taken.files) Module.FS.writeFile(LEARNER_DIR + '/' + f.name, f.data);
  Module.FS.syncfs(false, (err) => {
    if (err) { status(text('not-saved')); return; }
    try { sessionStorage.setItem('koyomi-took', names); } catch (_) { /* private mode */ }
    location.reload();
  });
});

// ---- Start ----------------------------------------------------------------------------------
function programArguments() {
  const args = [];
  if (params.has('script')) args.push('--script', '/script.txt');
  if (params.has('clock')) args.push('--clock', params.get('clock'));
  if (params.get('then') === 'live') args.push('--then-live');
  if (params.get('digits') === 'pc98') args.push('--pc98-digits');
  if (params.get('mouse') === '0') args.push('--no-mouse');
  return args;
}

// A test script comes from the same site.
async function fetchScript() {
  const url = new URL(params.get('script'), location.href);
  if (url.origin !== location.origin) throw new Error('the script must come from this site');
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url.pathname}: ${response.status}`);
  return response.text();
}

var Module = {
  arguments: programArguments(),
  preRun: [watchSaves, () => {
    if (!params.has('script')) return;
    Module.addRunDependency('script');
    fetchScript().then((script) => {
      Module.FS.writeFile('/script.txt', script);
      Module.removeRunDependency('script');
    }, (err) => {
      status(text('script', err.message));
      document.title = 'koyomi: no script';
    });
  }],
  print: (line) => console.log(line),
  // The program's messages (a learner directory it cannot ready, say) go to the page too.
  printErr: (line) => {
    console.warn(line);
    if (line.startsWith('koyomi: ')) status(line.slice('koyomi: '.length));
  },
  onAbort: () => notice('wasm'),
};

async function start() {
  if (location.protocol === 'file:') { notice('file'); return; }
  if (typeof WebAssembly !== 'object') { notice('no-wasm'); return; }
  for (const gate of startGates) await gate();
  if ('serviceWorker' in navigator && !params.has('script'))
    navigator.serviceWorker.register('sw.js').catch(() => { /* the page runs without */ });
  const program = document.createElement('script');
  program.src = 'koyomi-wasm.js';
  program.onerror = () => notice('wasm');
  document.body.appendChild(program);
}

if (testScale) document.body.classList.add('test-scale');
let padSetting = null;
try { padSetting = localStorage.getItem(PAD_SETTING); } catch (_) { /* private mode */ }
showPad(params.get('pad') === '1' || (padSetting === null
  ? window.matchMedia('(pointer: coarse)').matches : padSetting === '1'));
try {
  const took = sessionStorage.getItem('koyomi-took');
  if (took) { status(text('took', took), true); sessionStorage.removeItem('koyomi-took'); }
} catch (_) { /* private mode */ }
$('again').addEventListener('click', () => location.reload());
canvas.focus({ preventScroll: true });
// After the page's other scripts, which may ask to act first (beforeStart).
document.addEventListener('DOMContentLoaded', start);
