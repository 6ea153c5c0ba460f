// SPDX-License-Identifier: GPL-2.0-or-later
// 成績の推移: the learner's own progress under the screen, when the page is the class server's
// and the learner is signed in (GET /api/v1/me/progress). Served as plain files, nothing shows.
'use strict';

(() => {
  const API = 'api/v1/me/progress';
  let panel = null, loading = false;

  function load(src, tag = 'script') {
    return new Promise((resolve, reject) => {
      const e = document.createElement(tag);
      if (tag === 'link') Object.assign(e, { rel: 'stylesheet', href: src });
      else e.src = src;
      e.onload = resolve;
      e.onerror = reject;
      document.head.append(e);
    });
  }

  function ready() {
    if (window.koyomiReport) return Promise.resolve();
    return Promise.all([load('charts/uPlot.min.css', 'link'), load('teacher/report.css', 'link'),
      load('charts/uPlot.iife.min.js').then(() => load('teacher/report-view.js'))]);
  }

  function makePanel() {
    const p = document.createElement('section');
    p.id = 'progress';
    p.style.cssText = 'background:#fff;color:#222;max-width:760px;margin:12px auto;padding:8px 16px;border-radius:6px';
    const head = document.createElement('h2');
    head.textContent = '成績の推移';
    head.style.cssText = 'font-size:18px;margin:4px 0';
    const again = document.createElement('button');
    again.textContent = '更新';
    again.style.cssText = 'float:right';
    again.onclick = refresh;
    const body = document.createElement('div');
    p.append(again, head, body);
    (document.getElementById('below') || document.body).after(p);
    return body;
  }

  async function refresh() {
    if (loading) return;
    loading = true;
    try {
      const res = await fetch(API, { credentials: 'same-origin', cache: 'no-store' });
      if (!res.ok) return;  // not signed in, or no server: the page as it is
      const data = await res.json();
      await ready();
      panel = panel || makePanel();
      koyomiReport.renderLearner(panel, data);
    } catch (_) {
      // Offline: the last panel stays.
    } finally {
      loading = false;
    }
  }

  window.addEventListener('load', refresh);
  // After a save, and when the learner comes back to the page.
  window.addEventListener('koyomi-saved', refresh);
  document.addEventListener('visibilitychange', () => { if (!document.hidden) refresh(); });
  window.koyomiProgress = { refresh };
})();
