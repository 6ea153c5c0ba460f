// SPDX-License-Identifier: GPL-2.0-or-later
// Drives the built site in headless Chromium through the DevTools protocol: serves the site on
// 127.0.0.1, opens a page, waits for its title, and captures a screenshot. Chromium's own
// --screenshot does not wait for the page's asynchronous start (IndexedDB), so this drives it.
//
//   node --experimental-websocket page.mjs --site DIR --profile DIR --path 'index.html?...'
//        --title TEXT --shot FILE [--files DIR] [--clip 640x400] [--window 800x600] [--timeout S]
//        [--eval EXPR] [--console 1] [--port N] [--device WxHxDPR]
//
// --device emulates a touch device of that CSS size and pixel density; the shot is then its
// whole screen.
// --files DIR is served under /files/ (key scripts). Prints one line of JSON: the title reached,
// the milliseconds from navigation to the title and to the first frame, and with --eval EXPR the
// value of EXPR in the page at the end. loadPage() does the same for a test; openBrowser() gives
// a test the browser itself. The page's storage belongs to its origin: a later load that is to
// find it again passes the port of the first (--port).
//
// Every step has its own time limit and a failure names the step, so a step that hangs fails at
// once instead of waiting out the whole run.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

// Node 20 has a WebSocket behind --experimental-websocket; an older Node takes Debian's node-ws.
const WebSocket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

const STEP_MS = 20000;  // a step of the protocol; the program's own waits are longer

function options(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ['site', 'profile', 'path', 'title', 'shot'])
    if (!o[need]) throw new Error(`--${need} is needed`);
  return o;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
                '.png': 'image/png', '.zip': 'application/zip' };

// Files of the site's folder and of files (under /files/) only: no path leaves them. The site's
// folder may change between requests (a new build served).
export function serve(roots, port = 0) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let root = roots.site, rel = decodeURIComponent(url.pathname);
    if (roots.files && rel.startsWith('/files/')) { root = roots.files; rel = rel.slice('/files'.length); }
    const file = path.join(root, path.normalize(rel === '/' ? '/index.html' : rel));
    if (!file.startsWith(path.resolve(root) + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// promise, or a failure naming what did not happen in ms.
export function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

export async function devtoolsPort(profile, ms) {
  const file = path.join(profile, 'DevToolsActivePort');
  const until = Date.now() + ms;
  while (Date.now() < until) {
    try {
      const [port, ws] = fs.readFileSync(file, 'utf8').split('\n');
      if (port && ws) return port;
    } catch (_) { /* not there yet */ }
    await sleep(50);
  }
  throw new Error(`Chromium did not open its DevTools port in ${ms} ms`);
}

// One connection to a page. A closed connection fails every command still waiting, so a step
// whose answer cannot come fails at once. events: the page's console and protocol events.
export function connect(url, consoleLines, events = []) {
  const ws = new WebSocket(url);
  let id = 0, closed = false;
  const pending = new Map();
  ws.addEventListener('message', (ev) => {
    const m = JSON.parse(ev.data);
    if (m.method === 'Runtime.consoleAPICalled')
      consoleLines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    else if (m.method === 'Runtime.exceptionThrown')
      consoleLines.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
    if (m.method) for (const fn of events) fn(m);
    if (m.id && pending.has(m.id)) {
      const { resolve, reject } = pending.get(m.id);
      pending.delete(m.id);
      if (m.error) reject(new Error(`${m.error.message}`)); else resolve(m.result);
    }
  });
  ws.addEventListener('close', () => {
    closed = true;
    for (const [, { method, reject }] of pending) reject(new Error(`${method}: the connection closed`));
    pending.clear();
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    if (closed) { reject(new Error(`${method}: the connection is closed`)); return; }
    pending.set(++id, { method, resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  return new Promise((resolve, reject) => {
    ws.addEventListener('open', () => resolve(send));
    ws.addEventListener('error', () => reject(new Error('cannot reach the page')));
  });
}

// Headless Chromium on the profile, its DevTools port written into the profile's folder.
export function startChromium(profile, window) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', '--force-device-scale-factor=1', '--force-color-profile=srgb',
    '--password-store=basic', `--user-data-dir=${path.resolve(profile)}`, '--remote-debugging-port=0',
    `--window-size=${window.replace('x', ',')}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // No session bus: a browser that looks for one (a keyring, portals) waits for it in vain.
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' };
  return spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], env });
}

// A headless Chromium on profile with the site served: send(method, params) to its page,
// evaluate(expression), waitFor(what, expression, ms), go(path), close().
export async function openBrowser(o) {
  o = { window: '800x600', ...o };
  const server = o.server ?? await serve({ site: path.resolve(o.site), files: o.files && path.resolve(o.files) },
                                         Number(o.port || 0));
  const origin = `http://127.0.0.1:${server.address().port}`;
  fs.mkdirSync(o.profile, { recursive: true });
  fs.rmSync(path.join(o.profile, 'DevToolsActivePort'), { force: true });
  const chrome = startChromium(o.profile, o.window);
  let log = '';
  chrome.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const exited = new Promise((r) => chrome.on('exit', r));
  const launched = Date.now();
  const stages = [];  // how long each step took, for the report of a slow or failed run
  const reached = (what) => stages.push(`${what} at ${Date.now() - launched} ms`);
  const consoleLines = [], events = [];
  const fail = (err) => {
    if (chrome.exitCode === null) chrome.kill();
    if (!o.server) server.close();
    err.message += `\n${stages.join(', ')}\n${consoleLines.join('\n')}\n${log}`;
    return err;
  };
  let raw;
  try {
    const port = await devtoolsPort(o.profile, STEP_MS);
    reached('DevTools port');
    const targets = await within(STEP_MS, 'the list of pages',
                                 fetch(`http://127.0.0.1:${port}/json/list`).then((r) => r.json()));
    raw = await within(STEP_MS, 'the page', connect(targets.find((t) => t.type === 'page').webSocketDebuggerUrl,
                                                    consoleLines, events));
  } catch (err) {
    throw fail(err);
  }
  const send = (method, params, ms = STEP_MS) => within(ms, method, raw(method, params));
  const evaluate = async (expression, ms = STEP_MS) => {
    const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, ms);
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  };
  // Polls expression until it is true; fails naming what was awaited.
  const waitFor = async (what, expression, ms = 30000) => {
    const until = Date.now() + ms;
    for (;;) {
      const value = await evaluate(expression).catch(() => false);
      if (value) { reached(what); return value; }
      if (Date.now() > until) throw new Error(`${what}: not so after ${ms} ms`);
      await sleep(25);
    }
  };
  await send('Page.enable');
  await send('Runtime.enable');
  const browser = {
    origin, server, send, evaluate, waitFor, events, consoleLines, stages, reached,
    async go(pagePath) {
      await send('Page.navigate', { url: `${origin}/${pagePath}` });
      reached(`${pagePath.split('?')[0]} asked for`);
    },
    // The profile, IndexedDB with it, is written out when the browser ends. Chromium may close
    // the connection without answering Browser.close: its end is what counts.
    async close() {
      raw('Browser.close').catch(() => {});
      await within(STEP_MS, 'the end of Chromium', exited);
      reached('Chromium ended');
      if (!o.server) server.close();
    },
    fail,
  };
  return browser;
}

// Loads o.path, waits for o.title and writes a screenshot of o.clip to o.shot.
export async function loadPage(o) {
  o = { clip: '640x400', timeout: '60', ...o };
  const [clipW, clipH] = o.clip.split('x').map(Number);
  const b = await openBrowser(o);
  try {
    if (o.device) {
      const [width, height, deviceScaleFactor] = o.device.split('x').map(Number);
      await b.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: true });
      await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    const start = Date.now();
    await b.go(o.path);
    if (o.actions) await o.actions(b.send, b.evaluate);
    await b.waitFor(`the title '${o.title}'`, `document.title === ${JSON.stringify(o.title)}`,
                    Number(o.timeout) * 1000);
    const toTitle = Date.now() - start;
    const firstFrame = await b.evaluate('window.koyomi ? koyomi.firstFrame() : 0');
    const shot = await b.send('Page.captureScreenshot', o.device ? { format: 'png' } : {
      format: 'png', clip: { x: 0, y: 0, width: clipW, height: clipH, scale: 1 } });
    fs.writeFileSync(o.shot, Buffer.from(shot.data, 'base64'));
    const result = { title: o.title, ms_to_title: toTitle, ms_to_first_frame: Math.round(firstFrame),
                     port: b.server.address().port, console: b.consoleLines, stages: b.stages };
    if (o.eval) result.eval = await b.evaluate(o.eval);
    await b.close();
    return result;
  } catch (err) {
    throw b.fail(err);
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    const o = options(process.argv.slice(2));
    const result = await loadPage(o);
    if (o.console) console.error(result.console.join('\n'));
    delete result.console;
    delete result.stages;
    console.log(JSON.stringify(result));
  } catch (err) {
    console.error(`page.mjs: ${err.message}`);
    process.exitCode = 1;
  }
}
