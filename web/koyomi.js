// The page's side of the web host: the canvas, input from keys, mouse, touch and the on-screen
// pad, tones through Web Audio, the learner's files in IndexedDB and their .zip export and import.
// The program calls into `koyomi` (src/pc98/web/web_host.cpp); it starts from `Module` below.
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

function status(text) { $('status').textContent = text; }

// ---- Events for the program ---------------------------------------------------------------
// Kinds as web_host.cpp reads them.
const EV = { KEY: 1, TEXT: 2, MOTION: 3, BUTTON: 4, PAD: 5 };
const queue = [];
let wake = null;

function send(type, a = 0, b = 0, text = '') {
  queue.push({ type, a, b, text });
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

// ---- The page's side of the host -------------------------------------------------------------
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
    else lineField.blur();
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
  finished(how) {
    if (how === 'script') {
      document.title = 'koyomi: script ended';
      return;
    }
    document.title = 'koyomi: ended';
    $('ended').hidden = false;
  },
  firstFrame: () => firstFrame,
};

// ---- Keys -----------------------------------------------------------------------------------
// The key's place (KeyboardEvent.code) goes to the program's key map. While the program reads a
// line, keys that type text are left to the text field, so the device's input method works.
function typesText(e) { return [...e.key].length === 1 && !e.ctrlKey && !e.metaKey; }
const BROWSER_KEYS = new Set(['F11', 'F12']);

window.addEventListener('keydown', (e) => {
  unlockAudio();
  if (e.isComposing || e.keyCode === 229) return;  // the input method has it
  if (e.ctrlKey || e.metaKey || e.altKey || BROWSER_KEYS.has(e.code)) return;
  if (e.target !== lineField && e.target.closest && e.target.closest('#bar')) return;
  if (textOn && typesText(e)) return;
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
// The line input keeps the field focused while it reads.
lineField.addEventListener('blur', () => {
  if (textOn) setTimeout(() => { if (textOn) lineField.focus({ preventScroll: true }); }, 0);
});

// ---- Mouse and touch ------------------------------------------------------------------------
// The PC-98 mouse moves by graphics pixels and is never drawn: the program reads its motion, not
// where it points. A finger moves it the same way (like a touchpad), and a tap is a click.
const TAP_TRAVEL = 10, TAP_MS = 500;  // CSS pixels, milliseconds
let restX = 0, restY = 0;
let touch = null;  // the finger on the canvas: where it was, how far it went, when it came

function move(dxCss, dyCss) {
  const k = W / canvas.getBoundingClientRect().width;
  restX += dxCss * k;
  restY += dyCss * k;
  const dx = Math.trunc(restX), dy = Math.trunc(restY);
  restX -= dx; restY -= dy;
  if (dx || dy) send(EV.MOTION, dx, dy);
}

function button(e) { return e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }

canvas.addEventListener('pointerdown', (e) => {
  unlockAudio();
  if (textOn) lineField.focus({ preventScroll: true });  // brings up a soft keyboard
  e.preventDefault();
  if (e.pointerType !== 'mouse') {
    touch = { x: e.clientX, y: e.clientY, travel: 0, since: e.timeStamp };
    canvas.setPointerCapture(e.pointerId);
  } else if (button(e) >= 0) {
    send(EV.BUTTON, button(e), 1);
  }
});
canvas.addEventListener('pointermove', (e) => {
  if (e.pointerType === 'mouse') {
    move(e.movementX, e.movementY);
  } else if (touch) {
    const dx = e.clientX - touch.x, dy = e.clientY - touch.y;
    touch.travel += Math.abs(dx) + Math.abs(dy);
    touch.x = e.clientX; touch.y = e.clientY;
    move(dx, dy);
  }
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

// ---- Scaling --------------------------------------------------------------------------------
// Whole multiples of 640 x 400 device pixels that fit; below 1:1 the shape is kept.
function fit() {
  if (testScale) {
    canvas.style.width = W + 'px';
    canvas.style.height = H + 'px';
    return;
  }
  const dpr = window.devicePixelRatio || 1;
  const below = $('below').getBoundingClientRect().height;
  const availW = window.innerWidth, availH = Math.max(window.innerHeight - below, H / 4);
  const s = Math.floor(Math.min(availW * dpr / W, availH * dpr / H));
  let cssW, cssH;
  if (s >= 1) {
    cssW = W * s / dpr; cssH = H * s / dpr;
  } else {
    const k = Math.min(availW / W, availH / H);
    cssW = W * k; cssH = H * k;
  }
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  $('stage').style.height = availH + 'px';
}
window.addEventListener('resize', fit);
window.addEventListener('load', fit);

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

$('import').addEventListener('change', async (e) => {
  const file = e.target.files[0];
  e.target.value = '';
  if (!file || !Module.FS) return;
  let files;
  try {
    files = await koyomiZip.read(new Uint8Array(await file.arrayBuffer()));
  } catch (err) {
    status(`${file.name}: ${err.message}`);
    return;
  }
  if (!files.length) {
    status(`${file.name}: 記録のファイルがありません。`);
    return;
  }
  const names = files.map((f) => f.name).join(', ');
  if (!confirm(`${names}\nを読み込みます。同じ名前のファイルは置き換わります。よろしいですか?`)) return;
  for (const f of files) Module.FS.writeFile(LEARNER_DIR + '/' + f.name, f.data);
  Module.FS.syncfs(false, (err) => {
    if (err) status('記録をブラウザーに保存できませんでした。');
    else location.reload();
  });
});

// ---- Start ----------------------------------------------------------------------------------
function programArguments() {
  const args = [];
  if (params.has('script')) args.push('--script', '/script.txt');
  if (params.has('clock')) args.push('--clock', params.get('clock'));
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
  preRun: [() => {
    if (!params.has('script')) return;
    Module.addRunDependency('script');
    fetchScript().then((text) => {
      Module.FS.writeFile('/script.txt', text);
      Module.removeRunDependency('script');
    }, (err) => {
      status(`script: ${err.message}`);
      document.title = 'koyomi: no script';
    });
  }],
  print: (text) => console.log(text),
  // The program's messages (a learner directory it cannot ready, say) go to the page too.
  printErr: (text) => {
    console.warn(text);
    if (text.startsWith('koyomi: ')) status(text.slice('koyomi: '.length));
  },
};

if (testScale) document.body.classList.add('test-scale');
let padSetting = null;
try { padSetting = localStorage.getItem(PAD_SETTING); } catch (_) { /* private mode */ }
showPad(params.get('pad') === '1' || (padSetting === null
  ? window.matchMedia('(pointer: coarse)').matches : padSetting === '1'));
