// Loads a page of the built site in headless Chromium through the DevTools protocol, waits for its
// title, and captures a screenshot. Chromium's own --screenshot does not wait for the page's
// asynchronous start (IndexedDB), so this drives it instead. Serves the site itself on 127.0.0.1.
//
//   node --experimental-websocket page.mjs --site DIR --profile DIR --path 'index.html?...'
//        --title TEXT --shot FILE [--files DIR] [--clip 640x400] [--window 800x600] [--timeout S]
//        [--eval EXPR] [--console 1] [--port N]
//
// --files DIR is served under /files/ (key scripts). Prints one line of JSON: the title reached,
// the milliseconds from navigation to the title and to the first frame, and with --eval EXPR the
// value of EXPR in the page at the end. loadPage() does the same for a test. The page's storage
// belongs to its origin: a later load that is to find it again passes the port of the first
// (--port). loadPage's actions(send, evaluate), when given, runs once the page is asked for, before
// the wait for the title (a person's keys and touches).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

// Node 20 has a WebSocket behind --experimental-websocket; an older Node takes Debian's node-ws.
const WebSocket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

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

// Files of root only: no path leaves it.
function serve(roots, port) {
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// promise, or a failure naming what did not happen by the deadline.
function by(deadline, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in time`)), Math.max(deadline - Date.now(), 0));
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function devtoolsPort(profile, deadline) {
  const file = path.join(profile, 'DevToolsActivePort');
  while (Date.now() < deadline) {
    try {
      const [port, ws] = fs.readFileSync(file, 'utf8').split('\n');
      if (port && ws) return port;
    } catch (_) { /* not there yet */ }
    await sleep(50);
  }
  throw new Error('Chromium did not open its DevTools port');
}

// consoleLines collects the page's console, for the report of a failed load.
function connect(url, consoleLines) {
  const ws = new WebSocket(url);
  let id = 0;
  const pending = new Map();
  ws.addEventListener('message', (ev) => {
    const m = JSON.parse(ev.data);
    if (m.method === 'Runtime.consoleAPICalled')
      consoleLines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    else if (m.method === 'Runtime.exceptionThrown')
      consoleLines.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
    if (m.id && pending.has(m.id)) {
      const { resolve, reject } = pending.get(m.id);
      pending.delete(m.id);
      if (m.error) reject(new Error(`${m.error.message}`)); else resolve(m.result);
    }
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    pending.set(++id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  return new Promise((resolve, reject) => {
    ws.addEventListener('open', () => resolve(send));
    ws.addEventListener('error', () => reject(new Error('cannot reach the page')));
  });
}

// Resolves to the result above; rejects when the page does not reach the title.
export async function loadPage(o) {
  o = { clip: '640x400', window: '800x600', timeout: '60', ...o };
  const [clipW, clipH] = o.clip.split('x').map(Number);
  const server = await serve({ site: path.resolve(o.site), files: o.files && path.resolve(o.files) },
                             Number(o.port || 0));
  const origin = `http://127.0.0.1:${server.address().port}`;
  fs.mkdirSync(o.profile, { recursive: true });
  fs.rmSync(path.join(o.profile, 'DevToolsActivePort'), { force: true });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', '--force-device-scale-factor=1', '--force-color-profile=srgb',
    '--password-store=basic', `--user-data-dir=${path.resolve(o.profile)}`, '--remote-debugging-port=0',
    `--window-size=${o.window.replace('x', ',')}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // No session bus: a browser that looks for one (a keyring, portals) waits for it in vain.
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' };
  const chrome = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], env });
  let log = '';
  chrome.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const exited = new Promise((r) => chrome.on('exit', r));
  const launched = Date.now();
  const deadline = launched + Number(o.timeout) * 1000;
  const stages = [];  // how long each step took, for the report of a slow or failed load
  const reached = (what) => stages.push(`${what} at ${Date.now() - launched} ms`);
  try {
    const port = await devtoolsPort(o.profile, deadline);
    reached('DevTools port');
    const targets = await by(deadline, 'the list of pages',
                             fetch(`http://127.0.0.1:${port}/json/list`).then((r) => r.json()));
    const consoleLines = [];
    const raw = await by(deadline, 'the page', connect(targets.find((t) => t.type === 'page').webSocketDebuggerUrl, consoleLines));
    const send = (method, params) => by(deadline, method, raw(method, params));
    await send('Page.enable');
    await send('Runtime.enable');
    const start = Date.now();
    await send('Page.navigate', { url: `${origin}/${o.path}` });
    reached('page asked for');
    let title = '';
    const evaluate = async (expression) =>
      (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
    if (o.actions) await o.actions(send, evaluate);
    while (Date.now() < deadline) {
      title = (await evaluate('document.title')) || '';
      if (title === o.title) break;
      await sleep(25);
    }
    const toTitle = Date.now() - start;
    reached('title');
    const firstFrame = await evaluate('window.koyomi ? koyomi.firstFrame() : 0');
    const shot = await send('Page.captureScreenshot', {
      format: 'png', clip: { x: 0, y: 0, width: clipW, height: clipH, scale: 1 } });
    fs.writeFileSync(o.shot, Buffer.from(shot.data, 'base64'));
    const result = { title, ms_to_title: toTitle, ms_to_first_frame: Math.round(firstFrame),
                     port: server.address().port, console: consoleLines, stages };
    if (o.eval) result.eval = await evaluate(o.eval);
    await send('Browser.close').catch(() => {});
    // The profile, IndexedDB with it, is written out when the browser ends.
    await by(Date.now() + 10000, 'the end of Chromium', exited);
    reached('Chromium ended');
    if (title !== o.title)
      throw new Error(`the title is '${title}', not '${o.title}'\n${consoleLines.join('\n')}`);
    return result;
  } catch (err) {
    if (chrome.exitCode === null) chrome.kill();
    err.message += `\n${stages.join(', ')}\n${log}`;
    throw err;
  } finally {
    server.close();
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
