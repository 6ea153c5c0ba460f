// SPDX-License-Identifier: GPL-2.0-or-later
// Drives Firefox (Debian's firefox-esr, headless) through WebDriver BiDi, with the same few calls
// as page.mjs gives for Chromium: go(path), evaluate(expression), waitFor(what, expression),
// close(). Every step has its own time limit and a failure names it.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve, sleep, within } from './page.mjs';

const WebSocket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');
const STEP_MS = 20000;

export const haveFirefox = () => spawnSync('sh', ['-c', 'command -v firefox-esr'], { encoding: 'utf8' }).status === 0;

export async function openFirefox(o) {
  const server = await serve({ site: path.resolve(o.site), files: o.files && path.resolve(o.files) });
  const origin = `http://127.0.0.1:${server.address().port}`;
  fs.mkdirSync(o.profile, { recursive: true });
  const ff = spawn('firefox-esr', ['--headless', '--no-remote', '--profile', path.resolve(o.profile),
    '--remote-debugging-port=0', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:', MOZ_CRASHREPORTER_DISABLE: '1' } });
  let log = '';
  const listening = new Promise((resolve) => {
    ff.stderr.on('data', (d) => {
      log = (log + d).slice(-6000);
      const m = log.match(/WebDriver BiDi listening on (ws:\/\/[0-9.:]+)/);
      if (m) resolve(m[1]);
    });
  });
  const exited = new Promise((r) => ff.on('exit', r));
  const fail = (err) => {
    if (ff.exitCode === null) ff.kill();
    server.close();
    err.message += `\n${log}`;
    return err;
  };
  let ws, context;
  let id = 0;
  const pending = new Map();
  const raw = (method, params = {}) => new Promise((resolve, reject) => {
    pending.set(++id, { method, resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  const send = (method, params, ms = STEP_MS) => within(ms, method, raw(method, params));
  try {
    const url = await within(STEP_MS, 'Firefox listening', listening);
    ws = new WebSocket(`${url}/session`);
    ws.addEventListener('message', (ev) => {
      const m = JSON.parse(ev.data);
      if (m.id && pending.has(m.id)) {
        const { resolve, reject } = pending.get(m.id);
        pending.delete(m.id);
        if (m.type === 'error') reject(new Error(`${m.error}: ${m.message}`)); else resolve(m.result);
      }
    });
    ws.addEventListener('close', () => {
      for (const [, { method, reject }] of pending) reject(new Error(`${method}: the connection closed`));
      pending.clear();
    });
    await within(STEP_MS, 'the BiDi connection', new Promise((resolve, reject) => {
      ws.addEventListener('open', resolve);
      ws.addEventListener('error', () => reject(new Error('cannot reach Firefox')));
    }));
    await send('session.new', { capabilities: {} });
    context = (await send('browsingContext.getTree', {})).contexts[0].context;
  } catch (err) {
    throw fail(err);
  }
  const evaluate = async (expression, ms = STEP_MS) => {
    const r = await send('script.evaluate', { expression, target: { context }, awaitPromise: true }, ms);
    if (r.type !== 'success') throw new Error(`${expression}: ${r.exceptionDetails?.text}`);
    return r.result.value;
  };
  const waitFor = async (what, expression, ms = 30000) => {
    const until = Date.now() + ms;
    for (;;) {
      if (await evaluate(expression).catch(() => false)) return;
      if (Date.now() > until) throw new Error(`${what}: not so after ${ms} ms`);
      await sleep(50);
    }
  };
  return {
    evaluate, waitFor, fail,
    go: (pagePath) => send('browsingContext.navigate', { context, url: `${origin}/${pagePath}`, wait: 'complete' }),
    async close() {
      raw('browser.close').catch(() => {});
      await within(STEP_MS, 'the end of Firefox', exited);
      server.close();
    },
  };
}
