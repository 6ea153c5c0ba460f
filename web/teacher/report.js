// SPDX-License-Identifier: GPL-2.0-or-later
// The class report page of the teacher pages: report.html?class=CODE.
'use strict';

(async () => {
  const code = new URLSearchParams(location.search).get('class') || '';
  const message = document.getElementById('message');
  const api = `/api/v1/classes/${encodeURIComponent(code)}/report`;
  let res;
  try {
    res = await fetch(api, { credentials: 'same-origin', cache: 'no-store' });
  } catch (_) {
    message.textContent = 'サーバーにつながりません。しばらくしてから読み込み直してください。';
    return;
  }
  if (res.status === 401) {
    message.textContent = 'サインインしてください。';
    message.append(' ', Object.assign(document.createElement('a'), { href: './', textContent: '先生のサインイン' }));
    return;
  }
  const data = await res.json().catch(() => null);
  if (!res.ok || !data) {
    message.textContent = (data && data.message) || '成績を読めませんでした。';
    return;
  }
  document.title = `${data.class.name} の成績 - コヨミマスター`;
  document.getElementById('title').textContent = `${data.class.name} の成績 (${data.days.progress.at(-1)})`;
  const links = (table) => [['CSV', `${api}/${table}.csv`], ['TSV', `${api}/${table}.tsv`]];
  koyomiReport.render(document.getElementById('report'), data, {
    downloads: { students: links('students'), items: links('items'), eras: links('eras') },
  });
})();
