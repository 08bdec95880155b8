/*
 * Holds the two scripts that adapt pages to the desktop window, one for looks and pointer effects
 * and one for fetch on the asset scheme. Each script is a self-contained function that runs at
 * once and replaces a window function, keeping the real one for calls it does not handle itself.
 * The returned views point into string literals, so they stay valid for the whole run.
 */
#include "page_scripts.h"

namespace vellora {

// A flag on window makes a second run in the same document do nothing. The style is applied at
// once, again when the document element appears, and once more at DOMContentLoaded. Repeated calls
// reuse one element, found by its id or, while it is still unattached and cannot be looked up,
// through the created variable.
std::string_view DesktopPatchScript() {
    // The matchMedia replacement answers false only when the query holds both "pointer: fine" and
    // "hover: hover" in exactly that spelling. Its answer has listener methods that do nothing, so
    // page code can subscribe without an error.
    static constexpr std::string_view kScript = R"js((function () {
  if (window.__velloraDesktopShellPatch) return;
  window.__velloraDesktopShellPatch = true;
  var light = "#f7f7f4";
  var css = "html,body,#root{background-color:" + light + ";}" +
    ".custom-cursor,.custom-cursor__dot,.custom-cursor__ring{" +
    "display:none!important;visibility:hidden!important;opacity:0!important;" +
    "pointer-events:none!important;transform:none!important;will-change:auto!important;" +
    "}";
  var created = null;
  function applyBackground() {
    var style = document.getElementById("vellora-desktop-shell") || created;
    if (!style) {
      style = created = document.createElement("style");
      style.id = "vellora-desktop-shell";
    }
    if (!style.isConnected) {
      var parent = document.head || document.documentElement;
      if (parent) parent.appendChild(style);
    }
    style.textContent = css;
    try {
      document.documentElement.dataset.theme = "light";
      document.documentElement.style.colorScheme = "light";
    } catch (e) {}
  }
  applyBackground();
  if (!document.documentElement) {
    // At document creation the parser has not made the document element yet: attach the style the moment
    // it does, so the first paint already has the light background.
    var observer = new MutationObserver(function () {
      if (!document.documentElement) return;
      observer.disconnect();
      applyBackground();
    });
    observer.observe(document, { childList: true });
  }
  document.addEventListener("DOMContentLoaded", applyBackground);
  var realMatchMedia = window.matchMedia;
  window.matchMedia = function (query) {
    var text = String(query);
    if (text.indexOf("pointer: fine") !== -1 && text.indexOf("hover: hover") !== -1) {
      var noop = function () {};
      return {
        matches: false,
        media: text,
        onchange: null,
        addListener: noop,
        removeListener: noop,
        addEventListener: noop,
        removeEventListener: noop,
        dispatchEvent: function () { return false; }
      };
    }
    return realMatchMedia.call(window, query);
  };
})();
)js";
    return kScript;
}

// Building a Request first resolves relative addresses and default methods, so the origin and
// method tests see final values. If that building throws, the native fetch gets the original
// arguments and reports the error in its own way.
std::string_view SchemeFetchShimScript() {
    // The promise resolves only after the whole body has arrived, since it is read as one array
    // buffer. A status outside 200 to 599 becomes 200, because the Response constructor throws on
    // it; a custom scheme's status of 0 is such a case. HEAD, 204 and 304 get a null body. The url
    // property is defined by hand because a constructed Response has an empty one.
    static constexpr std::string_view kScript = R"js((function () {
  if (location.protocol !== "vellora:" || typeof window.fetch !== "function") return;
  var nativeFetch = window.fetch;
  window.fetch = function (input, init) {
    var request;
    try { request = new Request(input, init); } catch (e) { return nativeFetch.apply(window, arguments); }
    var target = new URL(request.url);
    var sameOrigin = target.protocol === location.protocol && target.host === location.host;
    if (!sameOrigin || (request.method !== "GET" && request.method !== "HEAD")) {
      // The built request, not the original arguments: building it has taken the body of a Request
      // passed in, and a body can be read only once.
      return nativeFetch.call(window, request);
    }
    return new Promise(function (resolve, reject) {
      var xhr = new XMLHttpRequest();
      var signal = request.signal;
      function onAbort() {
        xhr.abort();
        reject(new DOMException("The user aborted a request.", "AbortError"));
      }
      if (signal) {
        if (signal.aborted) { onAbort(); return; }
        signal.addEventListener("abort", onAbort);
      }
      xhr.open(request.method, request.url, true);
      xhr.responseType = "arraybuffer";
      request.headers.forEach(function (value, name) {
        try { xhr.setRequestHeader(name, value); } catch (e) {}
      });
      xhr.onload = function () {
        if (signal) signal.removeEventListener("abort", onAbort);
        var headers = new Headers();
        xhr.getAllResponseHeaders().split(/\r?\n/).forEach(function (line) {
          var colon = line.indexOf(":");
          if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
        });
        var status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
        var body = request.method === "HEAD" || status === 204 || status === 304 ? null : xhr.response;
        var response = new Response(body, { status: status, statusText: xhr.statusText, headers: headers });
        Object.defineProperty(response, "url", { value: xhr.responseURL || request.url });
        resolve(response);
      };
      xhr.onerror = function () {
        if (signal) signal.removeEventListener("abort", onAbort);
        reject(new TypeError("Failed to fetch"));
      };
      xhr.send();
    });
  };
})();
)js";
    return kScript;
}

}  // namespace vellora
