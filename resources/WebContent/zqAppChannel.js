// SPDX-License-Identifier: AGPL-3.0-or-later
// The application's channel, injected into the main frame only and into a script world of its own, apart
// from the page's scripts: no page script, and no frame inside the page, can reach the channel itself.
// It carries what zqAppBridge.js sends through events on the main frame's document to the application,
// and the application's REST answers back the same way.
(function () {
  'use strict';
  var host = null;
  var waiting = [];
  // The Base64 slices of each answer's body that came before its last one.
  var bodyParts = {};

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

  // A large body comes in slices, {bodyPart} each, before the answer that carries the last one.
  function receive(requestId, answer) {
    var parts = bodyParts[requestId];
    if (answer.bodyPart !== undefined) {
      (parts || (bodyParts[requestId] = [])).push(answer.bodyPart);
      return;
    }
    delete bodyParts[requestId];
    if (parts) {
      parts.push(answer.body || '');
      answer.body = parts.join('');
    }
    deliver(requestId, answer);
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
        h.rest(message.requestId, message.method, message.path, message.query, message.body);
      });
    }
  });

  function connect() {
    if (host || typeof qt === 'undefined' || !qt.webChannelTransport) {
      return false;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.zqAppHost;
      host.restAnswered.connect(receive);
      waiting.splice(0).forEach(function (action) { action(host); });
    });
    return true;
  }

  // The channel's transport may arrive only once the document exists.
  if (!connect()) {
    document.addEventListener('DOMContentLoaded', connect);
  }
})();
