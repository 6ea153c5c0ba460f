// SPDX-License-Identifier: GPL-2.0-or-later
// One headless Chromium with a profile of its own (a device), driven through the DevTools protocol
// for as long as a test needs it: pages of any origin, the page's values, keys as a person types
// them, screenshots. NODE_PATH must reach Debian's node-ws on an older Node.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { devtoolsPort, startChromium } from './page.mjs';

const WebSocket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The KeyboardEvent code and key of a key as the scripts name it.
const KEYS = { RETURN: ['Enter', 'Enter', 13], ESC: ['Escape', 'Escape', 27], RIGHT: ['ArrowRight', 'ArrowRight', 39],
               LEFT: ['ArrowLeft', 'ArrowLeft', 37], UP: ['ArrowUp', 'ArrowUp', 38], DOWN: ['ArrowDown', 'ArrowDown', 40] };
function keyOf(name) {
  if (KEYS[name]) return KEYS[name];
  const digit = /^KP(\d)$/.exec(name);
  if (digit) return [`Numpad${digit[1]}`, digit[1], 96 + Number(digit[1])];
  throw new Error(`no key ${name}`);
}

export async function launch({ profile, window = '800x600', name = path.basename(profile) }) {
  fs.mkdirSync(profile, { recursive: true });
  fs.rmSync(path.join(profile, 'DevToolsActivePort'), { force: true });
  const chrome = startChromium(profile, window);
  let log = '';
  chrome.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const exited = new Promise((r) => chrome.on('exit', r));
  const port = await devtoolsPort(profile, 20000);
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const ws = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    ws.addEventListener('open', resolve);
    ws.addEventListener('error', () => reject(new Error('cannot reach the page')));
  });
  const consoleLines = [];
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
      if (m.error) reject(new Error(m.error.message)); else resolve(m.result);
    }
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    pending.set(++id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  await send('Page.enable');
  await send('Runtime.enable');

  const device = {
    name,
    console: consoleLines,
    async go(url) { await send('Page.navigate', { url }); },
    async evaluate(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${name}: ${expression}: ${r.exceptionDetails.exception?.description}`);
      return r.result.value;
    },
    // Waits until expression is true in the page.
    async until(expression, what, seconds = 30) {
      const deadline = Date.now() + seconds * 1000;
      while (Date.now() < deadline) {
        try {
          if (await device.evaluate(expression)) return;
        } catch (_) { /* the page is between loads */ }
        await sleep(50);
      }
      throw new Error(`${name}: ${what}: not in ${seconds} s\n${consoleLines.slice(-20).join('\n')}`);
    },
    // Keys as a person presses them, by the scripts' names.
    async keys(...names) {
      for (const n of names) {
        const [code, key, keyCode] = keyOf(n);
        const common = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
        // Return types a carriage return too, which is what sends a form.
        const text = key === 'Enter' ? { text: '\r' } : {};
        await send('Input.dispatchKeyEvent', { type: 'keyDown', ...common, ...text });
        await send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
        await sleep(30);
      }
    },
    // Text typed key by key into what has the focus (ASCII), as a person types it.
    async type(text) {
      for (const ch of text) {
        await send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
        await send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      }
    },
    async viewport(width, height, mobile = false) {
      await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile });
    },
    async shot(file, clip = { x: 0, y: 0, width: 640, height: 400 }) {
      const params = { format: 'png' };
      if (clip) params.clip = { ...clip, scale: 1 };
      const r = await send('Page.captureScreenshot', params);
      fs.writeFileSync(file, Buffer.from(r.data, 'base64'));
    },
    // A browser that does not answer the close in time is killed.
    async close() {
      const timer = setTimeout(() => chrome.kill('SIGKILL'), 10000);
      send('Browser.close').catch(() => {});
      await exited;
      clearTimeout(timer);
      ws.close();
    },
    log: () => log,
  };
  return device;
}
