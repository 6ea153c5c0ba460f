// SPDX-License-Identifier: GPL-2.0-or-later
// Two tabs of one browser profile on the site, as a learner who opens it twice: the second tab
// says that the program is open in another tab and starts nothing, so nothing of the first's is
// written over; taking it over stops the first tab and starts the program on the first's files.
//   node --experimental-websocket lock_test.mjs SITE WORK
import fs from 'node:fs';
import path from 'node:path';
import { connect, devtoolsPort, serve, sleep, startChromium, within } from './page.mjs';

// promise, or a failure naming what did not happen by the deadline.
const by = (deadline, what, promise) => within(Math.max(deadline - Date.now(), 0), what, promise);

const [site, work] = process.argv.slice(2);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const profile = path.join(work, 'profile');
const deadline = Date.now() + 90000;

// A new tab at url, driven through its own DevTools connection.
async function openTab(port, url) {
  const target = await by(deadline, 'a new tab', fetch(`http://127.0.0.1:${port}/json/new?${url}`, { method: 'PUT' })
    .then((r) => r.json()));
  const consoleLines = [];
  const raw = await by(deadline, 'the tab', connect(target.webSocketDebuggerUrl, consoleLines));
  const send = (method, params) => by(deadline, method, raw(method, params));
  await send('Runtime.enable');
  const evaluate = async (expression) =>
    (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  const key = async (code, key, vk) => {
    await send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, windowsVirtualKeyCode: vk });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: vk });
  };
  return { send, evaluate, key, consoleLines };
}

async function until(what, check) {
  while (Date.now() < deadline) {
    if (await check()) return;
    await sleep(50);
  }
  throw new Error(`${what}: not in time`);
}

const started = (tab) => tab.evaluate('window.koyomi ? koyomi.firstFrame() > 0 : false');
const files = (tab) => tab.evaluate("Module.FS && Module.FS.analyzePath('/koyomi').exists ? Module.FS.readdir('/koyomi') : []");
const lineOn = (tab) => tab.evaluate("document.activeElement && document.activeElement.id === 'line'");
const lockBox = (tab) => tab.evaluate("(() => { const b = document.getElementById('lock-box'); return b && !b.hidden ? b.textContent : ''; })()");

const server = await serve({ site: path.resolve(site) }, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
fs.mkdirSync(profile, { recursive: true });
const chrome = startChromium(profile, '800x600');
let log = '';
chrome.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
try {
  const port = await devtoolsPort(profile, Math.max(deadline - Date.now(), 0));

  // The first tab: a new record, the key and the name typed as a learner types them.
  const first = await openTab(port, `${origin}/index.html`);
  await until('the record-key screen in the first tab', () => lineOn(first));
  await first.send('Input.insertText', { text: 'abc' });
  await first.key('Enter', 'Enter', 13);
  await sleep(200);
  await first.send('Input.insertText', { text: 'taro' });
  await first.key('Enter', 'Enter', 13);
  await until('the record of the first tab', async () => (await files(first)).includes('crabc.rec'));
  const header = await first.evaluate("new TextDecoder().decode(Module.FS.readFile('/koyomi/recabc.rec'))");

  // The second tab is told and starts nothing.
  const second = await openTab(port, `${origin}/index.html`);
  await until('the message of the second tab', async () => (await lockBox(second)).includes('コヨミマスターは別のタブで開いています。'));
  await sleep(1000);
  if (await started(second)) throw new Error('the second tab started the program beside the first');
  if ((await files(second)).length) throw new Error('the second tab opened the learner\'s files');
  if (!(await started(first)) || await first.evaluate('koyomiLock.lost()'))
    throw new Error('the first tab did not keep the program');
  console.log('two-tabs: the second tab is told, and starts nothing');

  // Taken over: the first stops at its next wait, the second starts on the first's files.
  const asked = Date.now();
  await second.evaluate("document.querySelector('#lock-box button').click()");
  await until('the first tab stopping', async () => (await first.evaluate('document.title')) === 'koyomi: taken over');
  await until('the program in the second tab', () => started(second));
  await until('the first tab\'s files in the second', async () => (await files(second)).includes('recabc.rec'));
  const seen = await second.evaluate("new TextDecoder().decode(Module.FS.readFile('/koyomi/recabc.rec'))");
  if (seen !== header) throw new Error(`the second tab has another record header:\n${seen}\nnot\n${header}`);
  if (!(await lockBox(first)).includes('コヨミマスターは別のタブに移りました。'))
    throw new Error('the first tab does not say where the program went');
  console.log(`two-tabs: taken over in ${Date.now() - asked} ms, with the first tab's record`);
} catch (err) {
  console.error(`two-tabs: ${err.message}\n${log}`);
  process.exitCode = 1;
} finally {
  chrome.kill();
  server.close();
}
