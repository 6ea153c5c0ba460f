// SPDX-License-Identifier: GPL-2.0-or-later
// Draws a class report (the JSON of GET /api/v1/classes/CODE/report, or the one koyomi-dat
// report puts in its page) into a container: the tables and the progress chart. Needs uPlot.
'use strict';

window.koyomiReport = (() => {
  // The score chart's classes, in the order the report gives its counts: 未答 合格 あと一歩 残念.
  const CLASS_COLOURS = ['#c9c9c9', '#3a8f4f', '#e3a72f', '#cf4a3c'];
  const FORMAT_COLOURS = ['#2f6db5', '#d9822b', '#8a4fb0'];
  const SHOWN_ITEMS = 30;

  function el(tag, attrs = {}, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
      if (k === 'class') e.className = v;
      else if (k === 'style') e.style.cssText = v;
      else e.setAttribute(k, v);
    }
    for (const c of children) e.append(c instanceof Node ? c : document.createTextNode(String(c)));
    return e;
  }

  // Per cent with one decimal, a half rounded up, in whole numbers: as the CSV has it.
  function percent(count, whole) {
    if (!(whole > 0)) return '';
    const tenths = Math.floor((2000 * count + whole) / (2 * whole));
    return `${Math.floor(tenths / 10)}.${tenths % 10}`;
  }

  function localTime(ms, offset) {
    if (ms === null || ms === undefined) return '—';
    const d = new Date(ms + offset * 60000);
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getUTCFullYear()}-${p(d.getUTCMonth() + 1)}-${p(d.getUTCDate())} ${p(d.getUTCHours())}:${p(d.getUTCMinutes())}`;
  }

  // One format's four classes as a bar, its figures in the title.
  function classBar(counts, names, items) {
    const bar = el('div', { class: 'kr-bar', title: names.map((n, i) => `${n} ${counts[i]}`).join(' / ') });
    counts.forEach((n, i) => {
      if (n > 0) bar.append(el('span', { style: `width:${(100 * n) / items}%;background:${CLASS_COLOURS[i]}` }));
    });
    return bar;
  }

  function shareCell(count, whole, colour) {
    const p = percent(count, whole);
    return el('td', { class: 'kr-share' },
      el('span', { class: 'kr-share-bar', style: `width:${p || 0}%;background:${colour}` }),
      el('span', { class: 'kr-num' }, p));
  }

  function studentsTable(data) {
    const { names } = data;
    const head = el('tr', {}, el('th', {}, '出席番号'), el('th', {}, '名前'), el('th', {}, '最後の学習'),
      el('th', {}, '学習した日数', el('br'), '(14日間)'), el('th', {}, '試験セット/日', el('br'), '(14日間)'));
    names.formats.forEach((f) => head.append(el('th', {}, f, el('br'), names.classes.slice(1).join('・'))));
    const body = el('tbody');
    for (const s of data.students) {
      const days = el('td', { class: 'kr-days' });
      if (s.history) {
        const most = Math.max(1, ...s.sets_per_day);
        s.sets_per_day.forEach((n, i) => days.append(el('span', {
          class: 'kr-day', title: `${data.days.active[i]}: ${n}`,
          style: `height:${n ? 4 + (16 * n) / most : 1}px`,
        })));
      } else days.append('履歴なし');
      const row = el('tr', {}, el('td', { class: 'kr-num' }, s.number), el('td', {}, s.name),
        el('td', {}, localTime(s.last_activity, data.utc_offset_minutes)),
        el('td', { class: 'kr-num' }, s.history ? s.days_active : '—'), days);
      s.classes.forEach((c) => row.append(el('td', { class: 'kr-classes' },
        classBar(c, names.classes, data.items_count), el('span', { class: 'kr-num' }, c.slice(1).join('・')))));
      body.append(row);
    }
    return el('table', { class: 'kr-table', id: 'kr-students' }, el('thead', {}, head), body);
  }

  function sharesHead(names, first) {
    const top = el('tr', {}, ...first.map((t) => el('th', { rowspan: 2 }, t)));
    const sub = el('tr');
    names.formats.forEach((f) => {
      top.append(el('th', { colspan: 2 }, f));
      sub.append(el('th', {}, '残念 %'), el('th', {}, '合格 %'));
    });
    return el('thead', {}, top, sub);
  }

  function sharesCells(row, s, whole) {
    for (let f = 0; f < s.missed.length; ++f)
      row.append(shareCell(s.missed[f], whole, CLASS_COLOURS[3]), shareCell(s.passed[f], whole, CLASS_COLOURS[1]));
  }

  function itemsTable(data) {
    const body = el('tbody');
    data.items.forEach((it, i) => {
      const row = el('tr', i >= SHOWN_ITEMS ? { class: 'kr-more' } : {}, el('td', { class: 'kr-num' }, i + 1),
        el('td', { class: 'kr-num' }, it.year), el('td', {}, it.event), el('td', {}, it.era));
      sharesCells(row, it, data.students_count);
      body.append(row);
    });
    const table = el('table', { class: 'kr-table kr-folded', id: 'kr-items' },
      sharesHead(data.names, ['順位', '年', '出来事', '時代']), body);
    const wrap = el('div', {}, table);
    if (data.items.length > SHOWN_ITEMS) {
      const more = el('button', { type: 'button' }, `すべての項目を表示 (${data.items.length})`);
      more.onclick = () => { table.classList.remove('kr-folded'); more.remove(); };
      wrap.append(more);
    }
    return wrap;
  }

  function erasTable(data) {
    const body = el('tbody');
    for (const e of data.eras) {
      const row = el('tr', {}, el('td', {}, e.era), el('td', { class: 'kr-num' }, e.items));
      sharesCells(row, e, data.students_count * e.items);
      body.append(row);
    }
    return el('table', { class: 'kr-table', id: 'kr-eras' }, sharesHead(data.names, ['時代', '項目数']), body);
  }

  // 合格 items per day per format, one line each, over the days given.
  function progressChart(target, days, series, formats, width) {
    const xs = days.map((d) => Date.parse(`${d}T00:00:00Z`) / 1000);
    const opts = {
      width, height: 260, tzDate: (ts) => uPlot.tzDate(new Date(ts * 1000), 'Etc/UTC'),
      scales: { y: { range: (u, min, max) => [0, Math.max(5, Math.ceil(max * 1.1))] } },
      axes: [{}, { label: '合格の項目数' }],
      series: [{ label: '日付', value: (u, v) => (v === null ? '' : days[xs.indexOf(v)] || '') },
        ...formats.map((f, i) => ({ label: f, stroke: FORMAT_COLOURS[i], width: 2, spanGaps: false,
          points: { show: true, size: 4 } }))],
      legend: { live: true },
    };
    target.replaceChildren();
    return new uPlot(opts, [xs, ...series], target);
  }

  function progressSection(data, width) {
    const pick = el('select', { id: 'kr-who' }, el('option', { value: '' }, 'クラス (1人あたり平均)'));
    for (const s of data.students) pick.append(el('option', { value: String(s.number) }, `${s.number} ${s.name}`));
    const chart = el('div', { class: 'kr-chart', id: 'kr-progress' });
    const note = el('p', { class: 'kr-note' });
    const draw = () => {
      const s = data.students.find((x) => String(x.number) === pick.value);
      const series = s ? s.passed_per_day : data.class_passed_per_day;
      note.textContent = s && !s.history ? 'この生徒の記録は今日の状態だけで、履歴がありません。' : '';
      progressChart(chart, data.days.progress, series, data.names.formats, width);
    };
    pick.onchange = draw;
    return { node: el('div', {}, el('label', {}, '表示: ', pick), note, chart), draw };
  }

  function downloads(links) {
    const p = el('p', { class: 'kr-downloads' }, 'ダウンロード: ');
    for (const [label, href] of links) p.append(el('a', { href, download: '' }, label), ' ');
    return p;
  }

  // data: the report; options.downloads: [[label, href], ...] per table, shown above it.
  function render(container, data, options = {}) {
    const dl = options.downloads || {};
    const noHistory = data.students.filter((s) => !s.history).length;
    const width = Math.max(480, Math.min(960, container.clientWidth || 900));
    const progress = progressSection(data, width);
    container.replaceChildren(
      el('p', { class: 'kr-summary' }, `生徒 ${data.students_count} 人、年表の項目 ${data.items_count}。`,
        noHistory ? ` ${noHistory} 人は今日の状態だけで、履歴がありません (学習した日数・試験セット・推移は出せません)。` : ''),
      el('h2', {}, '成績の推移 (8週間)'), progress.node,
      el('h2', {}, '生徒ごと'), dl.students ? downloads(dl.students) : '', studentsTable(data),
      el('h2', {}, 'よく間違える項目'), dl.items ? downloads(dl.items) : '', itemsTable(data),
      el('h2', {}, '時代ごと'), dl.eras ? downloads(dl.eras) : '', erasTable(data));
    progress.draw();
    drawn();
  }

  // When the page was drawn, in ms from its navigation: what the load time of a report means.
  function drawn() {
    document.documentElement.dataset.drawn = String(Math.round(performance.now()));
  }

  // The learner's own panel: 合格 per day per format and the events missed most.
  function renderLearner(container, data) {
    const width = Math.max(360, Math.min(720, container.clientWidth || 640));
    const chart = el('div', { class: 'kr-chart', id: 'kr-progress' });
    const list = el('ol', { class: 'kr-misses', id: 'kr-misses' });
    for (const m of data.misses)
      list.append(el('li', {}, el('span', { class: 'kr-num' }, m.year), ' ', m.event, ' ',
        el('span', { class: 'kr-era' }, `(${m.era}・${m.misses}回)`)));
    container.replaceChildren(el('h3', {}, '合格した項目の数 (8週間)'), chart,
      el('h3', {}, 'よく間違える出来事'), data.misses.length ? list : el('p', {}, 'まだありません。'));
    progressChart(chart, data.days.progress, data.passed_per_day, data.names.formats, width);
    drawn();
  }

  return { render, renderLearner, percent };
})();
