// The example site's tables in Chromium: a click on a column header puts the rows in that
// column's order (and a second click reverses it), on every kind of page and for every column; a
// stage page reorders only the ranking whose header was clicked; and the player filter leaves
// exactly the rows of the players it names.
// Usage: node --test tables_test.js   (SITE_DIR in the environment: the generated html folder)
'use strict';

const assert = require('node:assert/strict');
const {after, before, test} = require('node:test');
const {WIDTHS, launch, pageUrl} = require('./browser');

const site = process.env.SITE_DIR;
let chromium;
let tab;

before(async () => {
  assert.ok(site, 'SITE_DIR names the generated html folder');
  chromium = await launch();
  tab = await chromium.browser.newPage();
  await tab.setViewport(WIDTHS.desktop);
  tab.on('pageerror', (e) => assert.fail(`script error: ${e.message}`));
});

after(async () => {
  if (chromium) await chromium.close();
});

async function open(file) {
  await tab.goto(pageUrl(site, file), {waitUntil: 'load'});
}

// The text of every body cell of the n-th table, row by row; hidden rows left out.
function cells(tableIndex = 0) {
  return tab.evaluate((t) => {
    const table = document.querySelectorAll('table.sortable')[t];
    return [...table.tBodies[0].rows].filter((r) => !r.hidden)
        .map((r) => [...r.cells].map((c) => c.textContent.trim()));
  }, tableIndex);
}

async function clickHeader(text, tableIndex = 0, nth = 0) {
  const button = await tab.evaluateHandle((t, label, k) => {
    const table = document.querySelectorAll('table.sortable')[t];
    const matching = [...table.tHead.rows[0].cells].filter((th) => th.textContent.trim() === label);
    return matching[k].querySelector('button');
  }, tableIndex, text, nth);
  await button.asElement().click();
  await button.dispose();
}

function ariaSort(label, tableIndex = 0) {
  return tab.evaluate((t, l) => {
    const table = document.querySelectorAll('table.sortable')[t];
    const th = [...table.tHead.rows[0].cells].find((c) => c.textContent.trim() === l);
    return th.getAttribute('aria-sort');
  }, tableIndex, label);
}

function seconds(text) {
  if (text.startsWith('N/A')) return Infinity;
  return text.match(/^\d+(:\d+)*/)[0].split(':').reduce((a, p) => a * 60 + Number(p), 0);
}

const byName = (a, b) => a.localeCompare(b, 'en', {sensitivity: 'base', numeric: true});
// Also for Infinity, the value of a cell without a time.
const byNumber = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

function assertOrdered(values, compare, what) {
  for (let i = 1; i < values.length; i++) {
    assert.ok(compare(values[i - 1], values[i]) <= 0,
              `${what}: "${values[i - 1]}" comes before "${values[i]}"`);
  }
}

const sameRows = (a, b) => assert.deepEqual([...a].map(String).sort(), [...b].map(String).sort());

test('a standings page sorts by the clicked column, both ways, and back by rank', async () => {
  await open('difft-1.htm');
  const original = await cells();
  assert.ok(original.length > 20, 'the example has enough players to show an order');

  await clickHeader('Player');
  let rows = await cells();
  assertOrdered(rows.map((r) => r[1]), byName, 'players by name');
  assert.equal(await ariaSort('Player'), 'ascending');
  assert.equal(await ariaSort('Rank'), null);
  sameRows(rows, original);

  await clickHeader('Player');
  rows = await cells();
  assertOrdered(rows.map((r) => r[1]), (a, b) => byName(b, a), 'players by name, reversed');
  assert.equal(await ariaSort('Player'), 'descending');

  await clickHeader('Total');
  rows = await cells();
  assertOrdered(rows.map((r) => seconds(r[2])), byNumber, 'total times');
  sameRows(rows, original);

  await clickHeader('Rank');
  assert.deepEqual(await cells(), original, 'rank order is the page as written');
});

test('the keyboard sorts too: Enter on a header button', async () => {
  await open('diffp-2.htm');
  await tab.focus('table.sortable th:nth-child(3) button');
  await tab.keyboard.press('Enter');
  const points = (await cells()).map((r) => Number(r[2]));
  assertOrdered(points, byNumber, 'points');
  assert.ok(points[0] < points[points.length - 1]);
});

test('a stage page reorders only the difficulty whose header was clicked', async () => {
  await open('stage1.htm');
  const original = await cells();
  const pair = (rows, d) => rows.map((r) => [r[2 * d], r[2 * d + 1]]);

  await clickHeader('Agent');
  let rows = await cells();
  assertOrdered(rows.map((r) => r[0]), byName, 'Agent column by name');
  sameRows(pair(rows, 0), pair(original, 0));
  assert.deepEqual(pair(rows, 1), pair(original, 1), 'Secret Agent is untouched');
  assert.deepEqual(pair(rows, 2), pair(original, 2), '00 Agent is untouched');

  await clickHeader('Time / points', 0, 2);
  await clickHeader('Time / points', 0, 2);
  rows = await cells();
  const times = rows.map((r) => seconds(r[5]));
  assert.ok(times.includes(Infinity), 'the example has players without a time on 00 Agent');
  const firstMissing = times.indexOf(Infinity);
  assert.ok(times.slice(firstMissing).every((t) => t === Infinity), 'no time stays last');
  assertOrdered(times.slice(0, firstMissing), (a, b) => byNumber(b, a), '00 Agent times, reversed');
  assert.deepEqual(pair(rows, 0).map((p) => p[0]), rows.map((r) => r[0]));
  assertOrdered(rows.map((r) => r[0]), byName, 'Agent keeps its own order');
});

test('the filter leaves only the rows of the players it names, on every table', async () => {
  await open('leaders.htm');
  const original = [];
  for (let t = 0; t < 4; t++) original.push(await cells(t));
  await tab.type('#player-filter', 'ingrid');
  for (let t = 0; t < 4; t++) {
    const rows = await cells(t);
    const expected = original[t].filter((r) => /ingrid/i.test(r[1]));
    assert.ok(expected.length > 0, `Ingrid is in table ${t}`);
    assert.deepEqual(rows, expected, `table ${t} shows Ingrid's rows only`);
  }
  assert.equal(await tab.$eval('.filter output', (o) => o.value), '4 rows');

  await tab.click('#player-filter', {count: 3});
  await tab.keyboard.press('Backspace');
  for (let t = 0; t < 4; t++) assert.deepEqual(await cells(t), original[t]);
});

test('on a stage page the filter keeps every row in which the player holds a place', async () => {
  await open('stage5.htm');
  const original = await cells();
  await clickHeader('Secret Agent');
  await tab.type('#player-filter', 'Marit');
  const rows = await cells();
  const names = (r) => [r[0], r[2], r[4]];
  assert.ok(rows.length >= 3, 'Marit has a place on each difficulty');
  assert.ok(rows.every((r) => names(r).some((n) => n.includes('Marit'))));
  const everyMarit = original.flatMap((r) => names(r).filter((n) => n.includes('Marit')));
  assert.equal(rows.flatMap((r) => names(r).filter((n) => n.includes('Marit'))).length,
               everyMarit.length, 'none of her places is hidden');
});

test('on a phone the changes page shows player, change and times without sideways scrolling',
     async () => {
  await tab.setViewport(WIDTHS.phone);
  try {
    await open('changes.htm');
    const layout = await tab.evaluate(() => {
      const vw = document.documentElement.clientWidth;
      const table = document.querySelector('table.changes');
      const region = table.closest('.scroll');
      const hidden = [];
      for (const row of [...table.tBodies[0].rows].slice(0, 8)) {
        for (const c of [1, 2, 4]) {
          const cell = row.cells[c];
          const r = cell.getBoundingClientRect();
          const onScreen = r.top >= 0 && r.bottom <= window.innerHeight;
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          if (r.left < 0 || r.right > vw + 0.5 || (onScreen && !cell.contains(hit))) {
            hidden.push(`row ${row.rowIndex} column ${c}`);
          }
        }
      }
      return {rows: table.tBodies[0].rows.length, hidden,
              scrolls: region.scrollWidth > region.clientWidth + 0.5};
    });
    assert.ok(layout.rows >= 8, 'the example run has changes');
    assert.deepEqual(layout.hidden, []);
    assert.equal(layout.scrolls, false, 'the table fits the screen');
  } finally {
    await tab.setViewport(WIDTHS.desktop);
  }
});

test('the filter ignores case and accents, in the names and in what is typed', async () => {
  await open('players.htm');
  // Two players renamed in the page: one with a letter and its combining mark, one with the
  // precomposed letter; neither name is in the example roster.
  await tab.evaluate(() => {
    const rows = document.querySelector('table.sortable').tBodies[0].rows;
    const nameCell = (row) => [...row.cells].find((c, i) =>
      row.closest('table').tHead.rows[0].cells[i].classList.contains('name'));
    nameCell(rows[0]).textContent = 'Zo\u00EB Quill';
    nameCell(rows[1]).textContent = 'Jo\u0308rg Zoe\u0301';
  });
  for (const typed of ['zoe', 'ZOE', 'Zo\u00EB', 'zoé']) {
    await tab.click('#player-filter', {count: 3});
    await tab.keyboard.press('Backspace');
    await tab.type('#player-filter', typed);
    const shown = (await cells()).map((r) => r.join(' '));
    assert.equal(shown.length, 2, `"${typed}" finds both: ${shown}`);
  }
  await tab.click('#player-filter', {count: 3});
  await tab.type('#player-filter', 'jorg');
  assert.equal((await cells()).length, 1, '"jorg" finds J\u00F6rg');
});

test('every column of every kind of page sorts on the first click, rows kept whole', async () => {
  const pages = ['roster.htm', 'stage1.htm', 'diffp-1.htm', 'difft-1.htm', 'elite.htm',
                 'elite2.htm', 'leaders.htm'];
  for (const file of pages) {
    await open(file);
    const tables = await tab.$$eval('table.sortable', (ts) => ts.map((t) => ({
      heads: [...t.tHead.rows[0].cells].map((c) => c.textContent.trim()),
      names: [...t.tHead.rows[0].cells].map((c) => c.classList.contains('name')),
      group: Number(t.getAttribute('data-group')) || t.tHead.rows[0].cells.length,
    })));
    assert.ok(tables.length > 0, `${file} has sortable tables`);
    for (const [t, {heads, names, group}] of tables.entries()) {
      for (const [c, head] of heads.entries()) {
        const before = await cells(t);
        const nth = heads.slice(0, c).filter((h) => h === head).length;
        await clickHeader(head, t, nth);
        const rows = await cells(t);
        const what = `${file}, table ${t}, column "${head}"`;
        const first = c - c % group;
        const chunk = (r) => r.slice(first, first + group);
        sameRows(rows.map(chunk), before.map(chunk));
        const values = rows.map((r) => r[c]);
        if (!names[c] && values.every((v) => /^(\d|N\/A)/.test(v))) {
          assertOrdered(values.map(seconds), byNumber, what);
        } else {
          assertOrdered(values, byName, what);
        }
      }
    }
  }
});
