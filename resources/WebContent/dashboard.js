// SPDX-License-Identifier: AGPL-3.0-or-later
// The dashboard: the totals of the documents the application names ("dashboardSelectionChanged": items,
// itemsPrevious, title, and the sums it made of both, totals and totalsPrevious), beside those of the
// period before, and the largest categories and contacts, each of which selects its node in the library's
// source tree when clicked.
(function () {
  'use strict';

  // The application's sums of one list of documents, as it sends them: amounts are decimal texts made
  // in decimals there, converted and taxed as the documents are, and shown here as they are; the page
  // adds and converts none itself. Before the first event, nothing.
  function totalsOf(sent) {
    var totals = sent || {};
    return {
      count: totals.count || 0,
      unconverted: totals.unconverted || 0,
      income: totals.income || '0',
      expenses: totals.expenses || '0',
      balance: totals.balance || '0',
      tax: totals.tax || '0',
      categories: totals.categories || [],
      contacts: totals.contacts || []
    };
  }

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  // The rounded percentage between two decimal texts; only the shown percentage goes through a double.
  function change(current, previous) {
    var before = Number(previous);
    if (!before) {
      return '';
    }
    var percent = Math.round((Number(current) - before) / Math.abs(before) * 100);
    return (percent > 0 ? '+' : '') + percent + '\u00a0%';
  }

  function tile(app, label, current, previous, hasPrevious, kind) {
    var box = element('section', 'tile ' + kind);
    box.appendChild(element('h2', 'tile-label', label));
    box.appendChild(element('p', 'tile-value', app.formatAmount(current)));
    if (hasPrevious) {
      var before = element('p', 'tile-previous', 'Previous period: ' + app.formatAmount(previous));
      var delta = change(current, previous);
      if (delta) {
        before.appendChild(document.createTextNode(' '));
        before.appendChild(element('span', 'tile-change', delta));
      }
      box.appendChild(before);
    }
    return box;
  }

  // The shares come largest first; their bars are drawn to the largest's length.
  function ranking(app, title, shares, type) {
    var box = element('section', 'ranking');
    box.appendChild(element('h2', 'tile-label', title));
    var list = element('ol', 'ranking-list');
    var entries = shares.map(function (share) { return [share.id, share.amount]; });
    var largest = entries.length ? Number(entries[0][1]) : 0;
    entries.slice(0, 6).forEach(function (entry) {
      var record = app.records[entry[0]];
      var item = element('li', 'ranking-item');
      item.dataset.uid = entry[0];
      var name = element('span', 'ranking-name', record ? (record.title || record.name || '') : '');
      var bar = element('span', 'ranking-bar');
      bar.style.width = (largest > 0 ? Math.max(2, Math.round(Number(entry[1]) / largest * 100)) : 0) + '%';
      var value = element('span', 'ranking-value', app.formatAmount(entry[1]));
      item.appendChild(name);
      item.appendChild(value);
      item.appendChild(bar);
      item.addEventListener('click', function (event) {
        window.zqAppPost('selectTreeItem', JSON.stringify({ id: entry[0], type: type, alt: !!event.altKey }));
      });
      list.appendChild(item);
    });
    if (!entries.length) {
      box.appendChild(element('p', 'ranking-empty', 'No documents'));
    }
    box.appendChild(list);
    return box;
  }

  function render(app, main, selection) {
    var now = totalsOf(selection.totals);
    var before = totalsOf(selection.totalsPrevious);
    var hasPrevious = (selection.itemsPrevious || []).length > 0;
    main.textContent = '';
    var page = element('div', 'dashboard');
    var header = element('header', 'dashboard-header');
    header.appendChild(element('h1', 'dashboard-title', selection.title || 'Selected documents'));
    header.appendChild(element('p', 'dashboard-count',
      now.count === 1 ? '1 document' : now.count + ' documents'));
    if (now.unconverted) {
      header.appendChild(element('p', 'dashboard-unconverted', now.unconverted === 1
        ? '1 document in another currency has no exchange rate yet and is not counted.'
        : now.unconverted + ' documents in another currency have no exchange rate yet and are not counted.'));
    }
    page.appendChild(header);
    var tiles = element('div', 'tiles');
    tiles.appendChild(tile(app, 'Income', now.income, before.income, hasPrevious, 'income'));
    tiles.appendChild(tile(app, 'Expenses', now.expenses, before.expenses, hasPrevious, 'expenses'));
    tiles.appendChild(tile(app, 'Balance', now.balance, before.balance, hasPrevious, 'balance'));
    tiles.appendChild(tile(app, 'Input tax', now.tax, before.tax, hasPrevious, 'tax'));
    page.appendChild(tiles);
    var rankings = element('div', 'rankings');
    rankings.appendChild(ranking(app, 'Expenses by category', now.categories, 'category'));
    rankings.appendChild(ranking(app, 'Expenses by contact', now.contacts, 'contact'));
    page.appendChild(rankings);
    main.appendChild(page);
    main.dataset.count = String(now.count);
  }

  window.zqDashboard = {
    start: function (app, main) {
      var selection = { items: [], itemsPrevious: [] };
      var previous = window.zqAppInterface;
      window.zqAppInterface = function (name, value) {
        if (name === 'dashboardSelectionChanged') {
          selection = value || selection;
          render(app, main, selection);
          return true;
        }
        return previous(name, value);
      };
      app.onChange(function () { render(app, main, selection); });
      render(app, main, selection);
    }
  };
})();
