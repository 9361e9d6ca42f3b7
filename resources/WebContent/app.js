// SPDX-License-Identifier: AGPL-3.0-or-later
// The web app's start: keeps the library's records as the application lends them (GET /all, then
// GET /updates whenever it announces changes), follows its environment (locale, currency, light or dark
// and the system colours) and shows the screen the address names: "#/dashboard", "#/history" (which asks
// for one document's history alone, not for the whole library), or the plain overview.
(function () {
  'use strict';
  var handlers = {};
  var app = {
    records: {},
    env: null,
    native: null,
    listeners: [],
    onChange: function (listener) { app.listeners.push(listener); },
    changed: function () { app.listeners.forEach(function (listener) { listener(); }); },
    ofType: function (type) {
      var result = [];
      Object.keys(app.records).forEach(function (uid) {
        var record = app.records[uid];
        if (record._type === type && !record._deleted) {
          result.push(record);
        }
      });
      return result;
    },
    // The library's currency (its settings record), else the locale's.
    libraryCurrency: function () {
      var settings = app.ofType('settings')[0];
      return (settings && settings.sCurrency) || (app.env || {}).currencyCode || 'USD';
    },
    // An amount, a number or a decimal text ("12.5"), in the library's currency and the user's locale.
    formatAmount: function (value) {
      var env = app.env || {};
      var options = { style: 'currency', currency: app.libraryCurrency() };
      // The locale's identifier ("de_DE"), else its language and region: the C locale names no tag.
      var tags = [env.locale ? env.locale.replace('_', '-') : '', (env.language || 'en') + '-' + (env.region || 'US')];
      for (var i = 0; i < tags.length; i++) {
        try {
          return new Intl.NumberFormat(tags[i] || undefined, options).format(value);
        } catch (e) {
          // An identifier the engine does not know: try the next.
        }
      }
      return (typeof value === 'number' ? value.toFixed(2) : String(value)) + '\u00a0' + options.currency;
    }
  };
  window.zqApp = app;

  window.zqAppInterface = function (name, value) {
    var handler = handlers[name];
    if (handler) {
      handler(value);
    }
    return true;
  };

  function applyEnv(env) {
    app.env = env;
    var root = document.documentElement;
    root.dataset.appearance = env.appearanceMode === 'dark' ? 'dark' : 'light';
    Object.keys(env.systemColors || {}).forEach(function (name) {
      root.style.setProperty('--' + name, env.systemColors[name]);
    });
    app.changed();
  }

  function takeRecords(list) {
    (list || []).forEach(function (record) {
      if (record && record._id) {
        app.records[record._id] = record;
      }
    });
    app.changed();
  }

  // One records request is out at a time; changes announced meanwhile are only noted and asked for once it
  // is done, answered or failed. Answers of separate requests may reach the page in any order, and an older
  // one arriving last would overwrite the newer records.
  var asking = false;
  var updatesNoted = false;

  function asked() {
    asking = false;
    if (updatesNoted) {
      updatesNoted = false;
      askForUpdates();
    }
  }

  function askForUpdates() {
    asking = true;
    window.appRest('GET', '/updates').then(function (answer) {
      takeRecords(answer.json());
      asked();
    }).catch(function () { asked(); });
  }

  // A library that is still opening answers 503: the records are asked for again, less often each time.
  function askForRecords(delay) {
    asking = true;
    window.appRest('GET', '/all').then(function (answer) {
      takeRecords(answer.json());
      asked();
    }).catch(function (error) {
      if (error && error.status === 503) {
        setTimeout(function () { askForRecords(Math.min(delay * 2, 5000)); }, delay);
      } else {
        asked();
      }
    });
  }

  handlers.ready = function (info) {
    app.native = info;
    document.documentElement.dataset.ready = 'true';
  };
  handlers.updateEnv = applyEnv;
  handlers.updatesAvailable = function () {
    if (asking) {
      updatesNoted = true;
    } else {
      askForUpdates();
    }
  };

  function renderOverview(main) {
    var documents = app.ofType('doc');
    main.textContent = '';
    var title = document.createElement('h1');
    title.textContent = 'Dorvane Kestrum';
    var count = document.createElement('p');
    count.className = 'overview-count';
    count.textContent = documents.length === 1 ? '1 document' : documents.length + ' documents';
    main.appendChild(title);
    main.appendChild(count);
  }

  function isHistory() {
    return location.hash === '#/history' && !!window.zqHistory;
  }

  function route() {
    var main = document.getElementById('app');
    if (location.hash === '#/dashboard' && window.zqDashboard) {
      window.zqDashboard.start(app, main);
    } else if (isHistory()) {
      window.zqHistory.start(app, main);
    } else {
      app.onChange(function () { renderOverview(main); });
      renderOverview(main);
    }
  }

  route();
  window.appRest('GET', '/env').then(function (answer) { applyEnv(answer.json()); }).catch(function () {});
  if (!isHistory()) {
    askForRecords(250);
  }
  window.zqAppPost('ready', JSON.stringify({ version: 1, app: 'webcontent' }));
})();
