// SPDX-License-Identifier: GPL-2.0-or-later
// Opens a page in headless Chromium through the DevTools protocol, waits until the report on it
// is drawn (data-drawn on <html>), and prints one line of JSON: the milliseconds from navigation
// to drawn, and every address the page asked for. --shot FILE takes a screenshot of the whole
// page (at most --height pixels). --before runs in the page, once loaded, before it is loaded
// again to be measured (a sign-in, say).
//
//   node --experimental-websocket chrome.mjs --url URL --profile DIR [--shot FILE]
//        [--width 1100] [--height 3000] [--before JS] [--timeout S]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const o = { width: '1100', height: '3000', timeout: '30' };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) o[argv[i].slice(2)] = argv[i + 1];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const deadline = Date.now() + Number(o.timeout) * 1000;

fs.mkdirSync(o.profile, { recursive: true });
fs.rmSync(path.join(o.profile, 'DevToolsActivePort'), { force: true });
const chrome = spawn('chromium', ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--hide-scrollbars',
  '--force-device-scale-factor=1', `--window-size=${o.width},800`, `--user-data-dir=${o.profile}`,
  '--remote-debugging-port=0', 'about:blank'], { stdio: 'ignore' });

let port;
while (!port && Date.now() < deadline) {
  try { port = fs.readFileSync(path.join(o.profile, 'DevToolsActivePort'), 'utf8').split('\n')[0]; } catch (_) { await sleep(50); }
}
const targets = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
const ws = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
await new Promise((r) => ws.addEventListener('open', r));
let id = 0;
const pending = new Map(), requests = [], errors = [];
ws.addEventListener('message', (ev) => {
  const m = JSON.parse(ev.data);
  if (m.method === 'Network.requestWillBeSent') requests.push(m.params.request.url);
  if (m.method === 'Runtime.exceptionThrown') errors.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
  if (m.id && pending.has(m.id)) { pending.get(m.id)(m); pending.delete(m.id); }
});
const send = (method, params = {}) => new Promise((r) => { pending.set(++id, r); ws.send(JSON.stringify({ id, method, params })); });
const value = async (expr) => (await send('Runtime.evaluate', { expression: expr, awaitPromise: true, returnByValue: true })).result?.result?.value;

let result = {};
try {
  await send('Network.enable');
  await send('Runtime.enable');
  await send('Page.enable');
  if (o.before) {
    await send('Page.navigate', { url: o.url });
    await sleep(300);
    await value(o.before);
  }
  await send('Page.navigate', { url: o.url });
  let drawn;
  while (!drawn && Date.now() < deadline) {
    await sleep(50);
    drawn = await value('document.documentElement.dataset.drawn');
  }
  if (!drawn) throw new Error(`not drawn in time: ${errors.join(' | ')}`);
  if (o.shot) {
    const h = Math.min(Number(o.height), await value('document.documentElement.scrollHeight'));
    const shot = await send('Page.captureScreenshot', { format: 'png', clip: { x: 0, y: 0, width: Number(o.width), height: h, scale: 1 }, captureBeyondViewport: true });
    fs.writeFileSync(o.shot, Buffer.from(shot.result.data, 'base64'));
  }
  result = { drawn_ms: Number(drawn), requests, errors };
} catch (e) {
  result = { error: String(e.message || e), requests, errors };
}
console.log(JSON.stringify(result));
chrome.kill();
process.exit(result.error ? 1 : 0);
