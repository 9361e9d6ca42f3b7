// SPDX-License-Identifier: AGPL-3.0-or-later
// The history screen ("#/history"): the application names the document ("updateHistory" with its uid),
// the page asks GET /history for its changes and shows them newest first, each with the machine and time
// it came from and its changed values; contacts, categories and tags by their names, web addresses and the
// document's stored files as links that the application opens ("openUrl", "openAsset").
(function () {
  'use strict';

  var fileKeys = { asset: true, assetOriginal: true };
  // Stored as day numbers (20171203) or seconds since 1970; shown as the window shows dates.
  var dateKeys = { date: true, dueDate: true, paymentDate: true, exchangeRateDate: true, importGroupDate: true };
  // Amounts, shown with the locale's separators and two decimals.
  var amountKeys = { amount: true, gross: true, tax: true };
  // Long texts: their start and their length, not the whole text of a page.
  var textKeys = { content: true };
  // The names the sidebar gives the fields; any other key shows as it is stored.
  var labels = {
    amount: 'Amount in the library currency', archived: 'Archived', asset: 'File', assetOriginal: 'Original file',
    category: 'Category', confirmed: 'Confirmed', contact: 'Contact', content: 'Text', credit: 'Credit',
    currency: 'Currency', currencyCode: 'Currency', date: 'Date', doctype: 'Kind', dueDate: 'Due on',
    exchangeRate: 'Exchange rate', exchangeRateDate: 'Exchange rate date', gross: 'Amount', hide: 'Hidden',
    iban: 'IBAN', importGroupDate: 'Imported', name: 'Reference', notes: 'Notes', ocr: 'Text recognised',
    paymentDate: 'Paid on', reference: 'Reference', star: 'Starred', tags: 'Tags', tagsJson: 'Tags', tax: 'Tax',
    taxDetailsJson: 'Tax rates', title: 'Title', urlString: 'Web address'
  };

  function localeTag(app) {
    var env = app.env || {};
    return env.locale ? env.locale.replace('_', '-') : undefined;
  }

  function formatDay(app, value) {
    var date = null;
    var number = Number(value);
    if (isFinite(number) && number >= 10000101 && number <= 99991231 && Math.floor(number) === number) {
      date = new Date(Math.floor(number / 10000), Math.floor(number / 100) % 100 - 1, number % 100);
    } else if (isFinite(number)) {
      date = new Date(number * 1000);
    } else if (typeof value === 'string') {
      date = new Date(value);
    }
    if (!date || isNaN(date.getTime())) {
      return String(value);
    }
    try {
      return date.toLocaleDateString(localeTag(app), { dateStyle: 'medium' });
    } catch (e) {
      return date.toLocaleDateString();
    }
  }

  function formatAmount(app, value) {
    var number = Number(value);
    if (!isFinite(number)) {
      return String(value);
    }
    try {
      return new Intl.NumberFormat(localeTag(app), { minimumFractionDigits: 2, maximumFractionDigits: 2 })
        .format(number);
    } catch (e) {
      return number.toFixed(2);
    }
  }

  function shortText(value) {
    var text = String(value).replace(/\s+/g, ' ').trim();
    if (text.length <= 80) {
      return text;
    }
    return text.substring(0, 80) + '\u2026 (' + text.length + ' characters)';
  }

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined && text !== null) {
      node.textContent = text;
    }
    return node;
  }

  function formatTime(app, seconds) {
    var tag = localeTag(app);
    var date = new Date(seconds * 1000);
    try {
      return date.toLocaleString(tag, { dateStyle: 'medium', timeStyle: 'short' });
    } catch (e) {
      return date.toLocaleString();
    }
  }

  function referenceName(history, uid) {
    var record = (history.references || {})[uid];
    return record ? (record.title || record.name || uid) : uid;
  }

  function link(text, onClick) {
    var anchor = element('a', 'history-link', text);
    anchor.href = '#';
    anchor.addEventListener('click', function (event) {
      event.preventDefault();
      onClick();
    });
    return anchor;
  }

  // The shown form of one changed value.
  function valueNode(app, history, key, value) {
    if (value === null || value === undefined) {
      return element('span', 'history-empty', '\u2014');
    }
    if (dateKeys[key]) {
      return element('span', 'history-value', formatDay(app, value));
    }
    if (amountKeys[key]) {
      return element('span', 'history-value', formatAmount(app, value));
    }
    if (textKeys[key]) {
      return element('span', 'history-value', shortText(value));
    }
    if (key === 'contact' || key === 'category') {
      return element('span', 'history-reference', referenceName(history, value));
    }
    if (key === 'tags' && typeof value === 'object') {
      var tags = element('span', 'history-tags');
      Object.keys(value).forEach(function (uid) {
        tags.appendChild(element('span', 'history-tag', referenceName(history, uid)));
      });
      return tags;
    }
    if (fileKeys[key] && typeof value === 'string') {
      return link('Open file', function () {
        window.zqAppPost('openAsset', JSON.stringify({ url: value }));
      });
    }
    if (typeof value === 'string' && /^(https?:\/\/|mailto:)/i.test(value)) {
      return link(value, function () {
        window.zqAppPost('openUrl', JSON.stringify({ url: value }));
      });
    }
    if (typeof value === 'boolean') {
      return element('span', 'history-value', value ? 'Yes' : 'No');
    }
    if (typeof value === 'object') {
      return element('span', 'history-value', JSON.stringify(value));
    }
    return element('span', 'history-value', String(value));
  }

  function changeEntry(app, history, transaction) {
    var entry = element('li', 'history-entry');
    var head = element('div', 'history-entry-head');
    head.appendChild(element('span', 'history-time', formatTime(app, transaction.ts)));
    head.appendChild(element('span', 'history-device',
      transaction.didTitle || (transaction.cid || '').substring(0, 8)));
    entry.appendChild(head);
    var change = transaction.change || {};
    var fields = element('dl', 'history-fields');
    Object.keys(change).sort(function (a, b) {
      return (labels[a] || a).localeCompare(labels[b] || b);
    }).forEach(function (key) {
      if (key.charAt(0) === '_') {
        return;
      }
      fields.appendChild(element('dt', 'history-key', labels[key] || key));
      var value = element('dd', 'history-field');
      value.appendChild(valueNode(app, history, key, change[key]));
      fields.appendChild(value);
    });
    if (!fields.firstChild) {
      fields.appendChild(element('dt', 'history-key', 'Recorded without changed values'));
    }
    entry.appendChild(fields);
    return entry;
  }

  function render(app, main, history) {
    main.textContent = '';
    var page = element('div', 'history');
    var current = history.current || {};
    page.appendChild(element('h1', 'history-title', current.title || 'Document history'));
    var transactions = (history.transactions || []).slice().sort(function (a, b) {
      return b.ts - a.ts || b.idx - a.idx;
    });
    var count = transactions.length === 1 ? '1 change' : transactions.length + ' changes';
    page.appendChild(element('p', 'history-count',
      history.current ? count : count + ' \u00b7 the document was deleted'));
    if (history.passedOver) {
      // Some recorded changes could not be read: what is shown is not the whole history.
      page.appendChild(element('p', 'history-incomplete', history.passedOver === 1
        ? 'Incomplete: 1 recorded change could not be read.'
        : 'Incomplete: ' + history.passedOver + ' recorded changes could not be read.'));
    }
    if (history.isRevisionSafety) {
      page.appendChild(element('p', 'history-note', 'Revision-safe mode: changes are kept.'));
    }
    if (!transactions.length) {
      page.appendChild(element('p', 'history-none', 'No changes of this document are recorded.'));
    }
    var list = element('ol', 'history-list');
    transactions.forEach(function (transaction) {
      list.appendChild(changeEntry(app, history, transaction));
    });
    page.appendChild(list);
    main.appendChild(page);
    main.dataset.historyId = history._id;
    main.dataset.changes = String(transactions.length);
  }

  function showMessage(main, text) {
    main.textContent = '';
    main.appendChild(element('p', 'history-none', text));
  }

  window.zqHistory = {
    start: function (app, main) {
      var shown = null;
      var asked = 0;
      function load(uid) {
        var request = ++asked;
        window.appRest('GET', '/history', { id: uid }).then(function (answer) {
          if (request === asked) {
            shown = answer.json();
            render(app, main, shown);
          }
        }).catch(function () {
          if (request === asked) {
            showMessage(main, 'The history could not be loaded.');
          }
        });
      }
      var previous = window.zqAppInterface;
      window.zqAppInterface = function (name, value) {
        if (name === 'updateHistory') {
          if (value && typeof value.id === 'string') {
            load(value.id);
          }
          return true;
        }
        return previous(name, value);
      };
      app.onChange(function () {
        if (shown) {
          render(app, main, shown);
        }
      });
      showMessage(main, 'No document selected.');
    }
  };
})();
