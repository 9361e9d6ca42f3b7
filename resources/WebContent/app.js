// SPDX-License-Identifier: AGPL-3.0-or-later
// The web app's start: takes the application's events and tells it that the page is ready.
(function () {
  'use strict';
  var handlers = {};

  window.zqAppInterface = function (name, value) {
    var handler = handlers[name];
    if (handler) {
      handler(value);
    }
    return true;
  };

  handlers.ready = function () {
    document.documentElement.dataset.ready = 'true';
  };

  window.zqAppPost('ready', JSON.stringify({ version: 1, app: 'webcontent' }));
})();
