// Plays the browser build (build-web/) in Debian's chromium, headless on SwiftShader, as a phone
// player would: the menu is drawn, taps (touch events) go through to a race, a thumb holds the gas
// for 20 s while another steers for a while, the page is reloaded and the coins the race paid are
// still there. Prints the load-to-first-frame time and the frame rate, and keeps screenshots.
//
//   node browser_test.mjs [BUILD_DIR] [SHOT_DIR]
//
// BUILD_DIR defaults to build-web/ of the checkout, SHOT_DIR to BUILD_DIR/test-shots. The
// browser is DR_CHROMIUM, else `chromium` on PATH. The game is told (page arguments, which the
// page takes on this machine only) to print its telemetry, which names the buttons on screen
// and their rectangles and the coins of the saved game: the test reads those, not the pixels.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web'));
const shotDir = path.resolve(process.argv[3] || path.join(buildDir, 'test-shots'));
const LANDSCAPE = { width: 854, height: 480 };
const PHONE = { width: 844, height: 390 };  // 19.5:9, a current phone's CSS size in landscape
const HOLD_GAS_S = 20;
// The palette's "good" green, which the language panel's OK button is drawn in.
const GOOD = [77, 199, 92];

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) {
    passes++;
    console.log(`ok: ${what}`);
  } else {
    failures++;
    console.log(`FAILED: ${what}`);
  }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the page, served from the build folder on the loopback only ----
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
// What the game asked the server for, by path.
const hits = new Map();
// Promotion records the game may fetch: one it takes, one over the 64 KiB cap.
const PROMO = JSON.stringify({ Name: 'https://store.dustriders.invalid/promo?from=browser-test' });
const BIG_PROMO = JSON.stringify({ Name: 'https://store.dustriders.invalid/big', pad: 'x'.repeat(70 * 1024) });
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    hits.set(url.pathname, (hits.get(url.pathname) || 0) + 1);
    if (url.pathname.startsWith('/promo/')) {
      const body = url.pathname === '/promo/big.json' ? BIG_PROMO : PROMO;
      res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) });
      res.end(body);
      return;
    }
    const file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    // Only files inside the build folder, whatever the address says.
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.DR_CHROMIUM) return process.env.DR_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, 'chromium');
    if (dir && fs.existsSync(p)) return p;
  }
  return null;
}

// ---- the game's telemetry, read from its standard output (the page's console) ----
function parseTelemetry(line) {
  const fields = {};
  for (const part of line.split(' ')) {
    const eq = part.indexOf('=');
    if (eq > 0) fields[part.slice(0, eq)] = part.slice(eq + 1);
  }
  const rects = {};
  for (const list of [fields.buttons, fields.ui]) {
    for (const item of (list || '').split(';')) {
      const m = /^([^:]+):(-?\d+),(-?\d+),(\d+),(\d+)$/.exec(item);
      if (m) rects[m[1]] = { x: +m[2], y: +m[3], w: +m[4], h: +m[5] };
    }
  }
  const [winW, winH] = (fields.win || '0x0').split('x').map(Number);
  return { scene: fields.scene, state: fields.state, coins: Number(fields.coins), speed: Number(fields.speed || 0),
           heading: Number(fields.heading || 0), winW, winH, rects };
}

class Game {
  constructor(page) {
    this.page = page;
    this.last = null;
    this.log = [];
    page.on('console', (msg) => {
      const text = msg.text();
      if (text.startsWith('t=')) this.last = parseTelemetry(text);
      else this.log.push(text);
    });
    page.on('pageerror', (err) => this.log.push('page error: ' + err.message));
  }

  async until(what, test, timeoutMs) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (this.last && test(this.last)) return this.last;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}; last telemetry: ${JSON.stringify(this.last)}\n` +
                    this.log.slice(-15).join('\n'));
  }

  // A rectangle of the telemetry, in the page's CSS pixels.
  async cssRect(r) {
    const box = await this.page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x, y: b.y, w: b.width, h: b.height };
    });
    const kx = box.w / this.last.winW, ky = box.h / this.last.winH;
    return { x: box.x + r.x * kx, y: box.y + r.y * ky, w: r.w * kx, h: r.h * ky };
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async centre(name) {
    const r = await this.cssRect(this.last.rects[name]);
    return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
  }

  // A finger's tap on the named button, once the telemetry shows it.
  async tap(name, timeoutMs = 20000) {
    await this.until(`the ${name} button`, (t) => t.rects[name], timeoutMs);
    const p = await this.centre(name);
    await this.touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
    await sleep(120);
    await this.touch('touchEnd', []);
    await sleep(400);
  }

  async open(url, viewport) {
    await this.page.setViewport({ ...viewport, hasTouch: true, isMobile: false, deviceScaleFactor: 1 });
    this.cdp = this.cdp || (await this.page.createCDPSession());
    this.last = null;
    await this.page.goto(url, { waitUntil: 'load' });
    await this.page.waitForFunction('window.drFirstFrameMs !== undefined', { timeout: 120000, polling: 100 });
    return this.page.evaluate(() => window.drFirstFrameMs);
  }

  async shot(name) {
    const file = path.join(shotDir, name + '.png');
    const png = await this.page.screenshot({ path: file });
    console.log(`screenshot: ${file}`);
    return png;
  }

  // Frames the page drew over `ms`: the game's main loop runs once per animation frame.
  async frameRate(ms) {
    return this.page.evaluate((ms) => new Promise((resolve) => {
      let frames = 0;
      const start = performance.now();
      const tick = (now) => {
        frames++;
        if (now - start < ms) requestAnimationFrame(tick);
        else resolve((frames - 1) * 1000 / (now - start));
      };
      requestAnimationFrame(tick);
    }), ms);
  }

  // How many different colours a PNG shows (sampled on a grid), and the colour at each point.
  async pixels(png, points) {
    return this.page.evaluate(async (b64, points) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const at = (x, y) => {
        const i = (Math.round(y) * c.width + Math.round(x)) * 4;
        return [d[i], d[i + 1], d[i + 2]];
      };
      const colours = new Set();
      for (let y = 0; y < c.height; y += 8)
        for (let x = 0; x < c.width; x += 8) colours.add(at(x, y).join(','));
      return { colours: colours.size, at: points.map((p) => at(p.x, p.y)) };
    }, Buffer.from(png).toString('base64'), points);
  }
}

const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

// A new player's first screen: the language (choosing one closes its panel), then the
// settings it sits on.
async function throughFirstRun(game) {
  await game.tap('LangEnglish');
  await game.until('the language panel closed', (t) => !t.rects.LangEnglish, 10000);
  await game.tap('CloseSettingScr');
}

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'index.html'))) throw new Error(`no page in ${buildDir} (scripts/web --build-only)`);
  const chromium = findChromium();
  if (!chromium) throw new Error('chromium not found on PATH (apt-get install chromium, or set DR_CHROMIUM)');
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const page = (args) => base + '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dr-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--window-size=1280,800'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args,
                                           protocolTimeout: 300000 });
  try {
    const game = new Game(await browser.newPage());
    const promoBase = `http://127.0.0.1:${server.address().port}/promo/`;
    const telemetry = ['--telemetry', '-', '--set', 'Quality=int:1', '--promo-url', promoBase + 'record.json'];

    // A new player on a phone-shaped landscape page.
    const firstFrameMs = await game.open(page(telemetry), LANDSCAPE);
    console.log(`load to first menu frame: ${Math.round(firstFrameMs)} ms`);
    let t = await game.until('the menu', (t) => t.scene === 'Menu' && t.rects.CloseLanguageScr, 60000);
    await sleep(1500);
    const menuPng = await game.shot('first-run-854x480');
    const ok = await game.cssRect(t.rects.CloseLanguageScr);
    const seen = await game.pixels(menuPng, [{ x: ok.x + ok.w * 0.08, y: ok.y + ok.h * 0.45 }]);
    check(seen.colours > 20, `the first screen is drawn (${seen.colours} colours on a grid)`);
    check(near(seen.at[0], GOOD, 40), `the language panel's OK button is drawn green where the layout ` +
          `puts it (${seen.at[0]} at ${Math.round(ok.x)},${Math.round(ok.y)})`);

    // Through the menus by touch, as the buttons come.
    await throughFirstRun(game);
    await game.until('the main menu', (t) => t.rects.OpenLevelScr, 20000);
    await sleep(1000);
    await game.shot('menu-854x480');
    // The promotion record came through the browser's fetch: its button shows, and it opens the
    // record's address in a new tab that cannot reach back into the game's page.
    await game.until('the promotion button', (t) => t.rects.CustomBtn, 20000);
    check(hits.get('/promo/record.json') === 1, 'the promotion record was fetched once');
    const newTab = browser.waitForTarget((t) => t.url().startsWith('https://store.dustriders.invalid/promo'),
                                         { timeout: 20000 });
    await game.tap('CustomBtn');
    const tab = await (await newTab).page();
    check(tab && (await tab.evaluate(() => window.opener === null)),
          'the promotion address opens in a new tab without an opener');
    if (tab) await tab.close();

    await game.tap('OpenLevelScr');
    await game.tap('Level1');
    await game.tap('loadScene');
    t = await game.until('the race', (t) => t.scene === 'Race' && t.state !== 'none', 90000);
    // The first race's instructions, and the pause panel: the new tab took the focus, and a
    // game that loses it pauses.
    for (let i = 0; i < 5 && t.state !== 'racing'; i++) {
      if (t.state === 'instructions' || t.state === 'paused') {
        console.log(`race ${t.state}: tapping its OK`);
        await game.tap('Ok');
      }
      t = await game.until('the start', (t) => t.state === 'racing' || t.state === 'paused', 60000);
    }
    t = await game.until('the start', (t) => t.state === 'racing' && t.rects.Gas, 1000);
    const coinsAtStart = t.coins;

    // One thumb on the gas for the whole run; the other steers right for a while meanwhile.
    const gas = await game.centre('Gas');
    await game.touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
    const fpsDuring = game.frameRate(HOLD_GAS_S * 1000 - 500);
    await sleep(6000);
    await game.shot('race-day-854x480');
    await sleep(1000);
    const before = game.last;
    const right = await game.centre('Right');
    await game.touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }, { x: right.x, y: right.y, id: 2 }]);
    await sleep(1200);
    const steered = game.last;
    await game.touch('touchEnd', [{ x: gas.x, y: gas.y, id: 1 }]);
    const fps = await fpsDuring;
    const end = game.last;
    await game.touch('touchEnd', []);
    console.log(`frame rate in the race, 854x480, quality 1: ${fps.toFixed(1)} fps`);
    check(before.speed > 15, `holding the gas drives the quad (${before.speed} km/h after 7 s)`);
    check(steered.speed > 30, `the gas stays held while a second finger steers (${steered.speed} km/h)`);
    const turn = ((steered.heading - before.heading + 540) % 360) - 180;
    check(turn > 5, `the second finger on Right turns the quad to the right (${turn.toFixed(1)} degrees in 1.2 s)`);
    check(end.state === 'racing' || end.state === 'paused', `still racing after ${HOLD_GAS_S} s (${end.state})`);
    check(end.coins > coinsAtStart, `the race paid coins (${coinsAtStart} -> ${end.coins})`);

    // The same race at a 19.5:9 phone's size: the page and the game follow the new shape.
    await game.page.setViewport({ ...PHONE, hasTouch: true, isMobile: false, deviceScaleFactor: 1 });
    await sleep(1500);
    await game.shot('race-day-844x390');
    // On a phone of three device pixels to the CSS pixel the canvas draws at 1.5 (the game reads
    // the ratio as the page's size changes), and the gas is still under the thumb that holds it.
    for (const size of [LANDSCAPE, PHONE])
      await game.page.setViewport({ ...size, hasTouch: true, isMobile: false, deviceScaleFactor: 3 });
    await sleep(1500);
    const backing = await game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height };
    });
    check(backing.w === Math.floor(PHONE.width * 1.5) && backing.h === Math.floor(PHONE.height * 1.5),
          `at device pixel ratio 3 the ${PHONE.width}x${PHONE.height} canvas draws ${backing.w}x${backing.h}`);
    const gasDense = await game.centre('Gas');
    const speedBefore = game.last.speed;
    await game.touch('touchStart', [{ x: gasDense.x, y: gasDense.y, id: 1 }]);
    await sleep(2500);
    await game.shot('race-day-844x390-dpr3');
    const speedHeld = game.last.speed;
    await game.touch('touchEnd', []);
    check(speedHeld > speedBefore + 5,
          `at device pixel ratio 3 a thumb on the gas drives the quad (${speedBefore} -> ${speedHeld} km/h)`);
    await game.page.setViewport({ ...LANDSCAPE, hasTouch: true, isMobile: false, deviceScaleFactor: 1 });

    // Let the last write reach IndexedDB, then come back as the player would.
    await sleep(1500);
    const coinsBeforeReload = game.last.coins;
    game.last = null;
    await game.page.reload({ waitUntil: 'load' });
    await game.page.waitForFunction('window.drFirstFrameMs !== undefined', { timeout: 120000, polling: 100 });
    t = await game.until('the menu after the reload', (t) => t.scene === 'Menu', 60000);
    await sleep(500);
    t = game.last;
    check(t.coins >= coinsBeforeReload && t.coins > coinsAtStart,
          `the coins are kept over a reload (${coinsBeforeReload} before, ${t.coins} after)`);
    check(!t.rects.LangEnglish && t.rects.OpenLevelScr, 'the language chosen is kept: the menu opens on Play');
    // The saved game is one file between writes (a rollback journal, gone at each commit), so
    // each sync to IndexedDB keeps a whole store.
    const files = await game.page.evaluate(() => FS.readdir('/home/web_user/.local/share/dustriders'));
    check(files.includes('prefs.sqlite') && !files.some((f) => /-(wal|shm|journal)$/.test(f)),
          `the data folder holds the store alone (${files.filter((f) => !f.startsWith('.')).join(' ')})`);
    await game.page.setViewport({ ...PHONE, hasTouch: true, isMobile: false, deviceScaleFactor: 1 });
    await sleep(1500);
    await game.shot('menu-844x390');

    // On private profiles, so the saved game is left alone: an answer over the cap is refused,
    // and with the online switch off nothing is asked at all.
    for (const [name, extra, wanted] of [['big.json', [], 1], ['offline.json', ['--offline'], 0]]) {
      const context = await browser.createBrowserContext();
      const other = new Game(await context.newPage());
      await other.open(page(['--telemetry', '-', '--set', 'Quality=int:1', '--promo-url', promoBase + name,
                             ...extra]), LANDSCAPE);
      await throughFirstRun(other);
      await other.until('the menu', (t) => t.rects.OpenLevelScr, 20000);
      await sleep(3000);
      check((hits.get('/promo/' + name) || 0) === wanted && !other.last.rects.CustomBtn,
            `promotion ${name}${extra.length ? ' ' + extra.join(' ') : ''}: asked ${hits.get('/promo/' + name) || 0} ` +
            `times, its button ${other.last.rects.CustomBtn ? 'shown' : 'not shown'}`);
      await context.close();
    }

    // The tilt scheme: the phone's orientation steers, not the finger on the gas. The thumb is
    // on the right-hand side, where a pointer would steer right; a phone leaning left wins.
    {
      const context = await browser.createBrowserContext();
      const tilt = new Game(await context.newPage());
      await tilt.open(page(['--telemetry', '-', '--set', 'Quality=int:1', '--set', 'gameplaystart=int:1',
                            '--set', 'controlN=int:1', '--race', '1']), LANDSCAPE);
      await tilt.until('the tilt race', (t) => t.scene === 'Race' && t.state === 'racing' && t.rects.Gas, 90000);
      const angle = await tilt.page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
      // Level in whichever screen turn the browser reports: the lean goes on gamma upright, beta turned.
      const lean = (deg) => (angle % 180 === 0 ? { beta: 0, gamma: deg } : { beta: deg, gamma: 0 });
      await tilt.cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 10, ...lean(0.5) });
      const pedal = await tilt.centre('Gas');
      await tilt.touch('touchStart', [{ x: pedal.x, y: pedal.y, id: 1 }]);
      await sleep(4000);
      const level = tilt.last;
      await tilt.cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 10, ...lean(-25) });
      await sleep(1200);
      const leaned = tilt.last;
      await tilt.touch('touchEnd', []);
      const turn = ((leaned.heading - level.heading + 540) % 360) - 180;
      check(level.speed > 15 && turn < -5, `leaning the phone left steers left with the thumb on the right ` +
            `(${turn.toFixed(1)} degrees in 1.2 s at ${level.speed} km/h)`);
      await context.close();
    }

    // A night race (level 4), at both sizes.
    const context = await browser.createBrowserContext();
    const night = new Game(await context.newPage());
    await night.open(page(['--telemetry', '-', '--set', 'Quality=int:1', '--set', 'gameplaystart=int:1',
                           '--race', '4']), LANDSCAPE);
    await night.until('the night race', (t) => t.scene === 'Race' && t.state === 'racing', 90000);
    await sleep(2000);
    const nightPng = await night.shot('race-night-854x480');
    check((await night.pixels(nightPng, [])).colours > 20, 'the night race is drawn');
    await night.page.setViewport({ ...PHONE, hasTouch: true, isMobile: false, deviceScaleFactor: 1 });
    await sleep(1500);
    await night.shot('race-night-844x390');
    await context.close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (err) {
  failures++;
  console.log(`FAILED: ${err.stack || err}`);
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
