// Sorting and a player filter for the tables of class "sortable". The page is complete without
// this script; it only adds a button to each column header and a search field above the first
// table that has player columns (headers of class "name").
// A table whose columns form independent rankings side by side says how many columns each
// ranking has in data-group: a click then reorders only that ranking's cells.
(function () {
  'use strict';
  var collator = new Intl.Collator('en', {sensitivity: 'base', numeric: true});

  // The numbers of a cell in order, times as seconds, N/A as Infinity; null for a text.
  function numbersOf(text) {
    var t = text.trim();
    if (!/^(\d|N\/A)/.test(t)) return null;
    var out = [];
    var re = /N\/A|\d+(:\d+)*/g;
    var m;
    while ((m = re.exec(t)) !== null) {
      out.push(m[0] === 'N/A' ? Infinity : m[0].split(':').reduce(function (a, p) {
        return a * 60 + Number(p);
      }, 0));
    }
    return out;
  }

  function compareNumbers(a, b) {
    for (var i = 0; i < a.length || i < b.length; i++) {
      if (i >= a.length) return -1;
      if (i >= b.length) return 1;
      if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
  }

  function bodyRows(table) {
    var rows = [];
    for (var i = 0; i < table.tBodies.length; i++) {
      rows = rows.concat(Array.prototype.slice.call(table.tBodies[i].rows));
    }
    return rows;
  }

  function sortBy(table, heads, column) {
    var width = Number(table.getAttribute('data-group')) || heads.length;
    var first = column - column % width;
    var th = heads[column];
    var descending = th.getAttribute('aria-sort') === 'ascending';
    var rows = bodyRows(table);
    var chunks = rows.map(function (row) {
      return Array.prototype.slice.call(row.cells, first, first + width);
    });
    var numbers = th.classList.contains('name') ? null : chunks.map(function (c) {
      return numbersOf(c[column - first].textContent);
    });
    if (numbers && numbers.some(function (n) { return n === null; })) numbers = null;
    var order = chunks.map(function (c, i) { return i; });
    order.sort(function (i, j) {
      var r;
      if (numbers) {
        var a = numbers[i], b = numbers[j];
        // A row without a time stays at the end whichever way the column is sorted.
        if ((a[0] === Infinity) !== (b[0] === Infinity)) return a[0] === Infinity ? 1 : -1;
        r = compareNumbers(a, b);
      } else {
        r = collator.compare(chunks[i][column - first].textContent.trim(),
                             chunks[j][column - first].textContent.trim());
      }
      if (descending) r = -r;
      return r || chunks[i][0].sortPosition - chunks[j][0].sortPosition;
    });
    // The cell after the ranking stays in place, so it marks where each row's cells go.
    var after = rows.map(function (row) { return row.cells[first + width] || null; });
    rows.forEach(function (row, i) {
      chunks[order[i]].forEach(function (cell) { row.insertBefore(cell, after[i]); });
    });
    for (var h = first; h < first + width; h++) heads[h].removeAttribute('aria-sort');
    th.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
  }

  function makeSortable(table) {
    var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
    bodyRows(table).forEach(function (row, i) {
      for (var c = 0; c < row.cells.length; c++) row.cells[c].sortPosition = i;
    });
    heads.forEach(function (th, column) {
      var button = document.createElement('button');
      button.type = 'button';
      while (th.firstChild) button.appendChild(th.firstChild);
      th.appendChild(button);
      button.addEventListener('click', function () { sortBy(table, heads, column); });
    });
  }

  // Text as the filter compares it: decomposed (NFD), so that an accented letter becomes its base
  // letter and a combining mark, the marks dropped, and in lower case: "zoe" finds "Zo\u00EB".
  function folded(text) {
    return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  }

  function filterRows(tables, query, status) {
    var q = folded(query.trim());
    var shown = 0;
    tables.forEach(function (table) {
      var names = [];
      Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, c) {
        if (th.classList.contains('name')) names.push(c);
      });
      bodyRows(table).forEach(function (row) {
        var match = q === '' || names.some(function (c) {
          return folded(row.cells[c].textContent).indexOf(q) >= 0;
        });
        row.hidden = !match;
        if (match) shown++;
      });
    });
    status.value = q === '' ? '' : shown + (shown === 1 ? ' row' : ' rows');
  }

  function addFilter(tables) {
    if (tables.length === 0) return;
    var p = document.createElement('p');
    p.className = 'filter';
    p.innerHTML = '<label for="player-filter">Find a player</label>' +
        '<input id="player-filter" type="search" autocomplete="off" spellcheck="false">' +
        '<output for="player-filter" aria-live="polite"></output>';
    // Above the first such table, or above the subheading that opens its section.
    var anchor = tables[0].closest('.scroll') || tables[0];
    var heading = anchor.previousElementSibling;
    if (heading && heading.tagName === 'H2') anchor = heading;
    anchor.parentNode.insertBefore(p, anchor);
    var input = p.querySelector('input');
    var status = p.querySelector('output');
    input.addEventListener('input', function () { filterRows(tables, input.value, status); });
  }

  var tables = Array.prototype.slice.call(document.querySelectorAll('table.sortable'));
  tables = tables.filter(function (t) { return t.tHead && t.tHead.rows.length; });
  tables.forEach(makeSortable);
  addFilter(tables.filter(function (t) { return t.tHead.querySelector('th.name'); }));
})();
