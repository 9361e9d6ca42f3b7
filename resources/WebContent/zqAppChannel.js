// SPDX-License-Identifier: AGPL-3.0-or-later
// The application's channel, injected into the main frame only and into a script world of its own, apart
// from the page's scripts: no page script, and no frame inside the page, can reach the channel itself.
// It carries what zqAppBridge.js sends through events on the main frame's document to the application,
// and the application's REST answers back the same way: first the address from which the page reads the
// answer's body as it is made, then the response or the failure.
(function () {
  'use strict';
  var host = null;
  var waiting = [];

  function withHost(action) {
    if (host) {
      action(host);
    } else {
      waiting.push(action);
    }
  }

  function deliver(requestId, answer) {
    document.dispatchEvent(new CustomEvent('zqapp-in', {
      detail: JSON.stringify({ requestId: requestId, answer: answer })
    }));
  }

  document.addEventListener('zqapp-out', function (event) {
    var message;
    try {
      message = JSON.parse(event.detail);
    } catch (e) {
      return;
    }
    if (message.kind === 'post' && typeof message.body === 'string') {
      withHost(function (h) { h.postMessage(message.body); });
    } else if (message.kind === 'rest') {
      withHost(function (h) {
        h.rest(message.requestId, message.method, message.path, message.query, message.body,
               function (address) { deliver(message.requestId, { bodyAddress: address }); });
      });
    }
  });

  function connect() {
    if (host || typeof qt === 'undefined' || !qt.webChannelTransport) {
      return false;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.zqAppHost;
      host.restAnswered.connect(deliver);
      waiting.splice(0).forEach(function (action) { action(host); });
    });
    return true;
  }

  // The channel's transport may arrive only once the document exists.
  if (!connect()) {
    document.addEventListener('DOMContentLoaded', connect);
  }
})();
