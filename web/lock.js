// SPDX-License-Identifier: GPL-2.0-or-later
// One tab at a time runs the program on the learner's files of this site: they live in the
// origin's storage, and two tabs would write over each other's records. The program starts only
// under an exclusive Web Lock; a second tab says that the program is open in another tab and
// offers to take it over. The tab that has it then stops at its next wait (every file it wrote
// is already stored whole) and lets go; the new tab loads the files after that.
'use strict';

(() => {
  const NAME = 'koyomi-learner-files';
  // A tab that does not let go in this time (frozen, say) has the lock taken from it.
  const TAKE_OVER_MS = 3000;
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel(NAME) : null;
  let letGo = null;  // ends the held lock
  let lost = false;

  function box(text, button, onClick) {
    let el = document.getElementById('lock-box');
    if (!el) {
      el = document.createElement('div');
      el.id = 'lock-box';
      el.style.cssText = 'position:absolute;left:0;right:0;top:35%;text-align:center;font-size:18px;' +
        'background:#000c;padding:16px 8px;line-height:1.6';
      document.body.appendChild(el);
    }
    el.textContent = '';
    for (const line of text) el.append(line, document.createElement('br'));
    const b = document.createElement('button');
    b.textContent = button;
    b.style.cssText = 'font-size:16px;padding:6px 16px;margin-top:8px';
    b.addEventListener('click', onClick);
    el.append(b);
    el.hidden = false;
  }

  function filesButtons(on) {
    for (const id of ['export', 'import']) {
      const el = document.getElementById(id);
      if (el) el.disabled = !on;
    }
  }

  // Resolves once this tab holds the lock, which it keeps until ended() or until another tab
  // takes it over.
  function held() {
    return new Promise((resolve) => { letGo = resolve; });
  }

  function stop() {
    lost = true;
    if (window.koyomi && koyomi.interrupt) koyomi.interrupt();
  }

  function hold() {
    let stealTimer = 0;
    return new Promise((granted) => {
      const busy = () => {
        filesButtons(false);
        box(['コヨミマスターは別のタブで開いています。',
             'このタブで使うと、別のタブのコヨミマスターは止まります（記録はそのまま残ります）。'],
            'このタブで使う', () => {
              document.getElementById('lock-box').hidden = true;
              if (channel) channel.postMessage('let go');
              const waiting = new AbortController();
              take({ signal: waiting.signal });
              stealTimer = setTimeout(() => {
                waiting.abort();
                take({ steal: true });
              }, TAKE_OVER_MS);
            });
      };
      const take = (options) => navigator.locks.request(NAME, options, (lock) => {
        if (!lock) {
          busy();
          return null;
        }
        if (letGo) return null;
        clearTimeout(stealTimer);
        granted();
        return held();
      }).catch(() => { if (letGo) stop(); });  // taken from this tab, or a wait given up
      take({ ifAvailable: true });
    }).then(() => {
      const el = document.getElementById('lock-box');
      if (el) el.hidden = true;
      filesButtons(true);
    });
  }

  if (channel) channel.onmessage = (e) => { if (e.data === 'let go' && letGo) stop(); };

  window.koyomiLock = {
    // Whether another tab has asked for the files: the program stops at its next wait.
    lost: () => lost,
    // The program has ended: the files are free for another tab.
    ended() {
      if (letGo) letGo();
      letGo = null;
    },
    // The program stopped for another tab.
    stopped() {
      koyomiLock.ended();
      document.title = 'koyomi: taken over';
      filesButtons(false);
      box(['コヨミマスターは別のタブに移りました。'], 'このタブで使う', () => location.reload());
    },
  };

  // Without Web Locks (an old browser) the program starts as before.
  if (!navigator.locks) return;
  Module.preRun.push(() => {
    Module.addRunDependency('lock');
    hold().then(() => Module.removeRunDependency('lock'));
  });
})();
