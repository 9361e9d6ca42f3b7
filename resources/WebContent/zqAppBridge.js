// SPDX-License-Identifier: AGPL-3.0-or-later
// The web app's side of the application's bridge, injected into the main frame of every page of the web
// app before its own scripts run:
//   zqAppPost(name, value)               sends a command; value is a text (by convention JSON) or absent
//   appRest(method, path, query, body)   a REST request; resolves to {status, headers, body, text(), json()}
//                                        and rejects, as a failed fetch does, when the application fails it,
//                                        with the application's code as the error's status (503: not ready
//                                        yet, ask again)
// The application calls window.zqAppInterface(name, value) for its events; the page defines that function.
// The channel to the application lives in a world of its own that page scripts cannot reach
// (zqAppChannel.js); this side talks to it through events on the main frame's document, which a frame of
// another origin cannot touch.
(function () {
  'use strict';
  if (window.zqAppPost) {
    return;
  }
  // Each request's promise, the read of its body once its address came, and its answer once it came.
  var pending = {};
  var nextRequestId = 1;

  // The body's bytes, read from the application while it makes them. An XMLHttpRequest: this engine's
  // fetch() loads no custom scheme.
  function readBody(address) {
    var body = new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', address);
      request.responseType = 'arraybuffer';
      request.onload = function () {
        if (request.status === 200) {
          resolve(new Uint8Array(request.response));
        } else {
          reject(new TypeError('The answer could not be read'));
        }
      };
      request.onerror = function () { reject(new TypeError('The answer could not be read')); };
      request.send();
    });
    // A failed answer's body fails too; the failure the page sees is the answer's.
    body.catch(function () {});
    return body;
  }

  function settle(requestId) {
    var request = pending[requestId];
    var answer = request.answer;
    if (!answer) {
      return;
    }
    if (answer.error !== undefined) {
      delete pending[requestId];
      var failure = new TypeError(answer.error);
      failure.status = answer.status;
      request.reject(failure);
      return;
    }
    if (!request.body) {
      return;
    }
    delete pending[requestId];
    request.body.then(function (bytes) {
      request.resolve({
        status: answer.status,
        headers: answer.headers || {},
        body: bytes,
        text: function () { return new TextDecoder('utf-8').decode(bytes); },
        json: function () { return JSON.parse(new TextDecoder('utf-8').decode(bytes)); }
      });
    }, function (error) {
      // The answer came but its body did not: said aloud, as a page whose Content-Security-Policy lacks
      // "connect-src app-rest:" fails every answer this way.
      console.error('The body of a REST answer could not be read under the app-rest scheme '
        + '(does the page allow "connect-src app-rest:"?)');
      request.reject(error);
    });
  }

  function send(message) {
    document.dispatchEvent(new CustomEvent('zqapp-out', { detail: JSON.stringify(message) }));
  }

  document.addEventListener('zqapp-in', function (event) {
    var message;
    try {
      message = JSON.parse(event.detail);
    } catch (e) {
      return;
    }
    var request = pending[message.requestId];
    if (!request) {
      return;
    }
    var answer = message.answer || {};
    if (answer.bodyAddress !== undefined) {
      if (answer.bodyAddress && !request.body) {
        request.body = readBody(answer.bodyAddress);
      }
    } else {
      request.answer = answer;
    }
    settle(message.requestId);
  });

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
    send({ kind: 'post', body: JSON.stringify(body) });
  };

  window.appRest = function (method, path, query, body) {
    return new Promise(function (resolve, reject) {
      var requestId = nextRequestId++;
      pending[requestId] = { resolve: resolve, reject: reject };
      var text = body === undefined || body === null ? null
        : (typeof body === 'string' ? body : JSON.stringify(body));
      send({ kind: 'rest', requestId: requestId, method: method || 'GET', path: path,
             query: queryText(query), body: text });
    });
  };
})();
