// SPDX-License-Identifier: AGPL-3.0-or-later
// The dashboard: totals of the documents the application names ("dashboardSelectionChanged": items,
// itemsPrevious, title), beside those of the period before, and the largest categories and contacts,
// each of which selects its node in the library's source tree when clicked.
(function () {
  'use strict';

  function amount(value) {
    var number = typeof value === 'number' ? value : parseFloat(value);
    return isFinite(number) ? number : 0;
  }

  // A document's value in the library's currency: its own in that currency, else converted as its gross
  // is ("amount" is the gross in the library's currency once a rate is known); null while no rate is
  // known, so that no foreign amount is summed as if it were the library's.
  function inLibraryCurrency(doc, value, currency) {
    if (!doc.currency || doc.currency === currency) {
      return amount(value);
    }
    var gross = parseFloat(doc.gross);
    var converted = parseFloat(doc.amount);
    if (!isFinite(gross) || gross === 0 || !isFinite(converted)) {
      return null;
    }
    return amount(value) * converted / gross;
  }

  function useNet(app) {
    var local = app.ofType('local')[0];
    return !!(local && local.lDashboardAmountsNet);
  }

  function totals(app, uids) {
    var net = useNet(app);
    var currency = app.libraryCurrency();
    var result = { income: 0, expenses: 0, tax: 0, count: 0, unconverted: 0, categories: {}, contacts: {} };
    (uids || []).forEach(function (uid) {
      var doc = app.records[uid];
      if (!doc || doc._type !== 'doc' || doc._deleted) {
        return;
      }
      result.count++;
      var value = inLibraryCurrency(doc, net ? doc.net : doc.gross, currency);
      if (value === null) {
        result.unconverted++;
        return;
      }
      if (doc.credit) {
        result.income += value;
      } else {
        result.expenses += value;
        result.tax += inLibraryCurrency(doc, doc.tax, currency);
        if (doc.category) {
          result.categories[doc.category] = (result.categories[doc.category] || 0) + value;
        }
        if (doc.contact) {
          result.contacts[doc.contact] = (result.contacts[doc.contact] || 0) + value;
        }
      }
    });
    result.balance = result.income - result.expenses;
    return result;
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

  function change(current, previous) {
    if (!previous) {
      return '';
    }
    var percent = Math.round((current - previous) / Math.abs(previous) * 100);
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

  function ranking(app, title, sums, type) {
    var box = element('section', 'ranking');
    box.appendChild(element('h2', 'tile-label', title));
    var list = element('ol', 'ranking-list');
    var entries = Object.keys(sums).map(function (uid) { return [uid, sums[uid]]; });
    entries.sort(function (a, b) { return b[1] - a[1]; });
    var largest = entries.length ? entries[0][1] : 0;
    entries.slice(0, 6).forEach(function (entry) {
      var record = app.records[entry[0]];
      var item = element('li', 'ranking-item');
      item.dataset.uid = entry[0];
      var name = element('span', 'ranking-name', record ? (record.title || record.name || '') : '');
      var bar = element('span', 'ranking-bar');
      bar.style.width = (largest > 0 ? Math.max(2, Math.round(entry[1] / largest * 100)) : 0) + '%';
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
    var now = totals(app, selection.items);
    var before = totals(app, selection.itemsPrevious);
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
