// SPDX-License-Identifier: AGPL-3.0-or-later
// The web app's side of the application's bridge, injected into every page of the web app before its own
// scripts run:
//   zqAppPost(name, value)               sends a command; value is a text (by convention JSON) or absent
//   appRest(method, path, query, body)   a REST request; resolves to {status, headers, body, text(), json()}
//                                        and rejects, as a failed fetch does, when the application fails it
// The application calls window.zqAppInterface(name, value) for its events; the page defines that function.
(function () {
  'use strict';
  if (window.zqAppPost) {
    return;
  }
  var host = null;
  var waiting = [];
  var pending = {};
  var nextRequestId = 1;

  function withHost(action) {
    if (host) {
      action(host);
    } else {
      waiting.push(action);
    }
  }

  function decodeBase64(text) {
    var binary = atob(text || '');
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) {
      bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
  }

  function answered(requestId, answer) {
    var request = pending[requestId];
    if (!request) {
      return;
    }
    delete pending[requestId];
    if (answer.error !== undefined) {
      request.reject(new TypeError(answer.error));
      return;
    }
    var bytes = decodeBase64(answer.body);
    request.resolve({
      status: answer.status,
      headers: answer.headers || {},
      body: bytes,
      text: function () { return new TextDecoder('utf-8').decode(bytes); },
      json: function () { return JSON.parse(new TextDecoder('utf-8').decode(bytes)); }
    });
  }

  function connect() {
    if (host || typeof qt === 'undefined' || !qt.webChannelTransport) {
      return false;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.zqAppHost;
      host.restAnswered.connect(answered);
      waiting.splice(0).forEach(function (action) { action(host); });
    });
    return true;
  }

  function queryText(query) {
    if (!query) {
      return '';
    }
    if (typeof query === 'string') {
      return query.charAt(0) === '?' ? query.substring(1) : query;
    }
    return new URLSearchParams(query).toString();
  }

  window.zqAppPost = function (name, value) {
    var body = value === undefined ? { name: name } : { name: name, value: value };
    withHost(function (h) { h.postMessage(JSON.stringify(body)); });
  };

  window.appRest = function (method, path, query, body) {
    return new Promise(function (resolve, reject) {
      var requestId = nextRequestId++;
      pending[requestId] = { resolve: resolve, reject: reject };
      var text = body === undefined || body === null ? null
        : (typeof body === 'string' ? body : JSON.stringify(body));
      withHost(function (h) { h.rest(requestId, method || 'GET', path, queryText(query), text); });
    });
  };

  // The channel's transport may arrive only once the document exists.
  if (!connect()) {
    document.addEventListener('DOMContentLoaded', connect);
  }
})();
