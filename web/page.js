// The page around the game: checks for WebGL2, downloads the game's code and data with a bar
// showing the bytes, starts it on the canvas, and on the first tap asks for full screen and a
// landscape screen where the browser allows.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const statusLine = document.getElementById('status');
  const started = performance.now();

  function showProblem(text) {
    loading.hidden = true;
    document.getElementById('problem-text').textContent = text;
    document.getElementById('problem').hidden = false;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    showProblem('The game draws with WebGL 2, and this browser does not offer it (it may be turned off ' +
                'in its settings, or the device\'s graphics are not supported). A current Chrome, ' +
                'Firefox, Edge or Safari runs it.');
    return;
  }

  // The canvas's backing store is its CSS size times the pixel ratio the game reads from here. A
  // phone's three device pixels to the CSS pixel would have the game draw nine times the pixels
  // of its layout, more than a full HD screen, where half as many again per side already looks
  // sharp: the ratio is capped at 1.5 and at a full HD screen's pixels in all. Pointers and
  // touches keep landing right, as they are taken in CSS pixels.
  const maxRatio = 1.5, maxPixels = 1920 * 1080;
  const ratioProperty = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                        Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
  if (ratioProperty && ratioProperty.get) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() {
        const device = ratioProperty.get.call(window);
        const cssPixels = Math.max(1, canvas.clientWidth * canvas.clientHeight);
        return Math.min(device, Math.max(1, Math.min(maxRatio, Math.sqrt(maxPixels / cssPixels))));
      },
    });
  }

  const mb = (n) => (n / 1048576).toFixed(1) + ' MB';
  const files = ['dustriders.wasm', 'dustriders.data'];
  const loaded = {}, total = {};
  function showProgress() {
    let have = 0, all = 0, known = true;
    for (const f of files) {
      have += loaded[f] || 0;
      if (total[f]) all += total[f]; else known = false;
    }
    if (known && all > 0) {
      fill.style.width = Math.min(100, (100 * have) / all).toFixed(1) + '%';
      statusLine.textContent = 'Loading… ' + mb(have) + ' of ' + mb(all);
    } else {
      statusLine.textContent = 'Loading… ' + mb(have);
    }
  }

  // The whole file, counting its bytes as they arrive.
  async function download(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const length = Number(response.headers.get('Content-Length'));
    // A compressed answer's length is not the body's.
    if (length > 0 && !response.headers.get('Content-Encoding')) total[name] = length;
    if (!response.body) {
      const whole = await response.arrayBuffer();
      loaded[name] = total[name] = whole.byteLength;
      showProgress();
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    let have = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      have += value.length;
      loaded[name] = have;
      showProgress();
    }
    const whole = new Uint8Array(have);
    let at = 0;
    for (const p of parts) { whole.set(p, at); at += p.length; }
    total[name] = have;
    showProgress();
    return whole.buffer;
  }

  // The game's command line from ?arg=...&arg=..., for tests and development on this machine only:
  // options such as --set write the saved game, so a link from elsewhere must not carry them.
  function commandLine() {
    const loopback = ['localhost', '127.0.0.1', '[::1]'].includes(location.hostname) ||
                     /^127\./.test(location.hostname);
    return loopback ? new URLSearchParams(location.search).getAll('arg') : [];
  }

  // The first tap (a touch, as on a phone) asks for the whole screen, held in landscape.
  function askForScreen(e) {
    if (e.pointerType !== 'touch') return;
    window.removeEventListener('pointerdown', askForScreen, true);
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
      .catch(() => {});
  }
  window.addEventListener('pointerdown', askForScreen, true);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  Promise.all(files.map(download)).then(([wasm, data]) => {
    statusLine.textContent = 'Starting…';
    window.Module = {
      canvas: canvas,
      arguments: commandLine(),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((r) => receive(r.instance, r.module),
                                                    (err) => showProblem('The game would not start: ' + err));
        return {};
      },
      getPreloadedPackage(name) { return name.endsWith('dustriders.data') ? data : null; },
      // Called by the game after it has shown its first frame.
      drFirstFrame() {
        window.drFirstFrameMs = performance.now() - started;
        console.log('dustriders: first frame ' + Math.round(window.drFirstFrameMs) + ' ms after the page started');
        loading.hidden = true;
        canvas.focus();
      },
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      onAbort: (what) => showProblem('The game stopped: ' + what),
    };
    const script = document.createElement('script');
    script.src = 'dustriders.js';
    script.onerror = () => showProblem('The game\'s code could not be loaded.');
    document.body.appendChild(script);
  }, (err) => showProblem('The game could not be downloaded (' + err.message + '). Reload to try again.'));
})();
