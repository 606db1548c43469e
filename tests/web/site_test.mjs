// The browser site around the game, in headless Chromium through the DevTools protocol: what a
// parent meets on a tablet before and around the play. Each check is its own CTest entry, so they
// run side by side.
//
//   node tests/web/site_test.mjs --check NAME --web-build DIR --resources DIR --desktop-play DIR --work DIR
//
// --desktop-play: the folder where browser_test.mjs --steps desktop left the desktop's play (its
// script and pictures).
//
// installable  the manifest parses with no errors and names its icons; the service worker is
//              active and controls the page; the favicon is there; code and packs come compressed.
// offline      after one visit the server stops, the page is reloaded and phase 1 is played to its
//              end through the desktop's play script, with nothing from the network.
// new-build    a rebuilt site replaces the kept one whole while the game plays at its own clock: one
//              cache, of the new version, holding every file, and the page of the new version after
//              the next reload.
// retry        the level screen's pack is cut short on every try: the page says the network is
//              gone, in the game's language, with a retry button; play on the title shows the
//              drawn waiting screen; once the network is back a tap on retry opens the level screen.
// turn         a tablet turned from portrait to landscape and back: the canvas takes each new
//              shape at the screen's own resolution, and a drawn button answers a tap after each.
// pinch        phase 3 (progress stored as after phase 2): the leg tattoo chosen, then pinched and
//              turned with two fingers that move in the same touch events: it changes size and angle.
// phone        a phone turned from portrait to landscape and back, each time with the title or the
//              level screen at rest: the canvas keeps the pictures within a quarter of their width,
//              sharp; the screen is laid out again for the new shape (its round buttons are drawn
//              round, in their places), and a drawn button answers a tap after each turn.
// mid-phase-turn  a tablet and a phone turned in phase 2 with a nail painted and the colour chooser
//              open: the phase keeps both, shown whole (on the phone in a box of its first shape,
//              with bars), and a colour picked from it after the turn paints the next nail; the
//              level screen after it is laid out for the canvas of then.
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { makeSite } from '../../platform/web/make-site.mjs';
import { Browser } from './chromium.mjs';
import { readPlayScript } from './play_script.mjs';
import { storeFinishedPhases } from './stored_progress.mjs';
import { comparePictures, crop, decodePng, shrink } from './pictures.mjs';

const WIDTH = 768, HEIGHT = 1024;
// The seed of the desktop's play (browser_test.mjs).
const SEED = 7;
// The title's play button, as a share of the game's width and height from its top-left corner
// (the desktop's play taps it at 415, 437 of 768 x 1024).
const PLAY = { x: 415 / 768, y: 437 / 1024 };
// The level screen's back button, once it has flown in (authored 83, 954 from the bottom).
const BACK = { x: 83 / 768, y: 70 / 1024 };
// The pictures are drawn for 3 : 4; the page never squeezes them by more than a quarter of their width.
const NARROWEST = 0.75 * 3 / 4;

function parseArguments(argv) {
  const names = ['check', 'web-build', 'desktop-play', 'resources', 'work'];
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!names.includes(name) || argv[i + 1] === undefined)
      throw new Error(`usage: site_test.mjs ${names.map((n) => `--${n} ...`).join(' ')} (not ${argv[i]})`);
    options[name] = argv[i + 1];
  }
  for (const needed of names) if (!options[needed]) throw new Error(`site_test.mjs: --${needed} is missing`);
  return options;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openBrowser({ width = WIDTH, height = HEIGHT, scale = 1, mobile = false, language = null } = {}) {
  const browser = await Browser.launch({ width, height });
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (language)
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `Object.defineProperty(Navigator.prototype, 'language', { get: () => ${JSON.stringify(language)} });`,
    });
  return { browser, page };
}

async function waitForScreen(page, name, seconds) {
  await page.waitFor(`window.Module && Module.pawvellaScreen === ${JSON.stringify(name)}`, seconds,
    `the game to show ${name} (it shows ${await page.evaluate('window.Module && Module.pawvellaScreen')})`);
}

async function waitUntilKeptForOffline(page) {
  await page.waitFor('window.Module && Module.pawvellaAllArrived', 60, 'every pack to arrive');
  await page.waitFor('navigator.serviceWorker.controller !== null', 30, 'the service worker to take the page over');
}

async function canvasBox(page) {
  return page.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
}

async function tapAt(page, point) {
  await page.touch('touchStart', [{ ...point, id: 0 }]);
  await page.touch('touchEnd', []);
}

// ---- The checks

// The page's own words: every language has every message the English table has.
function everyLanguageSpeaks() {
  const source = fs.readFileSync(new URL('../../platform/web/page_messages.js', import.meta.url), 'utf8');
  const messages = new Function(`${source}; return PawvellaPageMessages;`)();
  const english = messages.forCode('en');
  if (messages.codes.length !== 11) throw new Error(`the page speaks ${messages.codes.length} languages, not 11`);
  messages.codes.forEach((code, id) => {
    const words = messages.forLanguageId(id);
    if (code !== 'en' && words === english) throw new Error(`the page has no words in ${code}`);
    for (const key of Object.keys(english))
      if (typeof words[key] !== 'string' || !words[key]) throw new Error(`the page's ${code} has no "${key}"`);
  });
}

async function installable({ webBuild }) {
  everyLanguageSpeaks();
  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser();
  try {
    const failed = [], encodings = {};
    browser.listeners.add((message) => {
      if (message.method !== 'Network.responseReceived') return;
      const { response } = message.params;
      if (response.status >= 400) failed.push(`${response.status} ${response.url}`);
      const headers = Object.fromEntries(Object.entries(response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      encodings[new URL(response.url).pathname] = headers['content-encoding'] || 'none';
    });
    await page.send('Network.enable');
    const workers = [];
    browser.listeners.add((message) => {
      if (message.method === 'ServiceWorker.workerVersionUpdated') workers.push(...message.params.versions);
    });
    await page.send('ServiceWorker.enable');
    await page.navigate(url);
    await waitUntilKeptForOffline(page);

    const manifest = await page.send('Page.getAppManifest');
    console.log(`manifest ${manifest.url}: ${manifest.errors.length} errors`);
    if (!manifest.url || !manifest.data) throw new Error('the page names no web app manifest');
    if (manifest.errors.length) throw new Error(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
    const data = JSON.parse(manifest.data);
    for (const [key, value] of Object.entries({ display: 'fullscreen', orientation: 'portrait' }))
      if (data[key] !== value) throw new Error(`the manifest's ${key} is ${data[key]}, not ${value}`);
    for (const key of ['name', 'short_name', 'theme_color', 'background_color', 'start_url'])
      if (!data[key]) throw new Error(`the manifest has no ${key}`);
    for (const icon of data.icons) {
      const answer = await page.evaluate(`fetch(${JSON.stringify(icon.src)}).then((r) => r.ok && r.headers.get('content-type'))`);
      if (answer !== 'image/png') throw new Error(`the icon ${icon.src} is not there as a PNG`);
    }
    const sizes = data.icons.map((i) => `${i.sizes} ${i.purpose || 'any'}`);
    for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable'])
      if (!sizes.includes(wanted)) throw new Error(`the manifest has no ${wanted} icon (it has ${sizes.join(', ')})`);

    const active = () => workers.filter((v) => v.scriptURL.endsWith('/sw.js') && v.status === 'activated' && v.runningStatus === 'running');
    for (let i = 0; i < 100 && active().length === 0; ++i) await sleep(100);
    console.log(`service worker: ${workers.map((v) => `${v.status}/${v.runningStatus}`).join(', ')}`);
    if (active().length === 0) throw new Error('no service worker is activated and running');
    const favicon = await page.evaluate("fetch('favicon.ico').then((r) => r.ok && r.headers.get('content-type'))");
    if (favicon !== 'image/x-icon') throw new Error('there is no favicon.ico');
    if (failed.length) throw new Error(`the page asked for what is not there: ${failed.join(', ')}`);

    const compressed = Object.entries(encodings).filter(([p]) => /\.(wasm|js|pack)$/.test(p));
    console.log(`encodings: ${compressed.map(([p, e]) => `${path.basename(p)} ${e}`).join(', ')}`);
    for (const [file, encoding] of compressed)
      if (/\.(wasm|js)$/.test(file) && encoding === 'none') throw new Error(`${file} came uncompressed`);
    if (await page.evaluate('document.documentElement.lang') !== 'en') throw new Error('the page is not in English');
  } finally {
    await browser.close();
    await stop();
  }
}

async function offline({ webBuild, desktopPlay, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const script = path.join(desktopPlay, 'play-script.txt');
  if (!fs.existsSync(script)) throw new Error(`no desktop play in ${desktopPlay}: run browser_test.mjs --steps desktop first`);
  const events = readPlayScript(script);
  const done = events.find((e) => e.kind === 'milestone' && e.name === 'phase1-complete');

  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser();
  let stopped = false;
  try {
    await page.navigate(`${url}?clock=test&seed=${SEED}`);
    await waitUntilKeptForOffline(page);
    await stop();
    stopped = true;
    const requests = [];
    browser.listeners.add((message) => {
      if (message.method === 'Network.requestWillBeSent') requests.push(message.params.request.url);
    });
    await page.reload({ ignoreCache: false });
    await page.waitFor('window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched', 60,
      'the game to launch with the server gone');
    const frame = () => page.evaluate('Module._pawvella_frame_count()');
    const advanceTo = async (target) => {
      const now = await frame();
      if (target <= now) return;
      await page.evaluate(`Module._pawvella_grant_frames(${target - now})`);
      await page.waitFor(`Module._pawvella_frame_count() >= ${target}`, 120, `frame ${target}`);
    };
    for (const event of events) {
      if (event.frame > done.frame) break;
      if (event.kind !== 'touch') continue;
      await advanceTo(event.frame - 1);
      const point = { x: event.x, y: event.y, id: event.finger };
      if (event.phase === 'began') await page.touch('touchStart', [point]);
      else if (event.phase === 'moved') await page.touch('touchMove', [point]);
      else await page.touch(event.phase === 'ended' ? 'touchEnd' : 'touchCancel', []);
    }
    await advanceTo(done.frame);
    const settings = await page.evaluate(
      "(() => { try { return JSON.parse(Module.FS.readFile('/data/settings.json', {encoding: 'utf8'})).values; } catch (e) { return {}; } })()");
    const shot = await page.screenshot();
    fs.writeFileSync(path.join(work, 'web-offline-phase1-complete.png'), shot);
    const likeDesktop = comparePictures(shrink(decodePng(shot), 4), shrink(decodePng(fs.readFileSync(path.join(desktopPlay, done.picture))), 4), 32);
    const missing = page.console.filter((line) => /missing (picture|music)/.test(line));
    console.log(`offline: ${requests.length} requests (none may reach a server), screen ${await page.evaluate('Module.pawvellaScreen')}, ` +
      `"Completlevel" ${JSON.stringify(settings.Completlevel)}, ${likeDesktop.meanDifference.toFixed(2)} from the desktop's picture`);
    if (settings.Completlevel?.int !== 1) throw new Error('phase 1 was not finished offline');
    if (likeDesktop.meanDifference > 4) throw new Error('the end of phase 1 does not look as on the desktop (see web-offline-phase1-complete.png)');
    if (missing.length) throw new Error(`files were missing offline: ${missing.join('; ')}`);
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-30).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    if (!stopped) await stop();
  }
}

async function newBuild({ webBuild, resources, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  const site = path.join(work, 'site');
  fs.mkdirSync(site, { recursive: true });
  for (const name of fs.readdirSync(webBuild))
    if (/^(index\.html|sw\.js|manifest\.webmanifest|favicon\.ico|icons|packs|pawvella\..*)/.test(name))
      fs.cpSync(path.join(webBuild, name), path.join(site, name), { recursive: true });
  const { url, stop } = await startServer(site);
  // The game plays at its own clock on a small window. Chromium here draws WebGL on the CPU, and
  // while the drawing takes up the machine the browser puts off the worker's update check for as
  // long as frames keep coming (see docs/performance.md): at 768 x 1024 under a load of 40 it
  // waited more than 30 s. A tablet's GPU leaves it the time; so does a small canvas here.
  const { browser, page } = await openBrowser({ width: 192, height: 256 });
  try {
    await page.navigate(url);
    await waitUntilKeptForOffline(page);
    const before = await page.evaluate('Module.pawvellaVersion');
    // The frames the game drew at its own clock, on any visit before the check (one right after a
    // reload may not have drawn yet).
    const framesNow = () => page.evaluate('window.Module && Module._pawvella_frame_count ? Module._pawvella_frame_count() : 0');
    let framesAtItsOwnClock = await framesNow();
    const rebuilt = makeSite({ resources, out: site, stamp: `rebuilt ${Date.now()}` });
    // The browser looks for a new worker when the page is opened again (and the page asks once
    // it has every pack); a visit or two later the new build has taken over.
    // Under a heavy load (the whole test suite side by side) the browser can put the check off
    // for longer than three visits; the page then holds the game's clock, as a tab left in the
    // background would, so the test waits on the cache's handover and not on the machine's load.
    const caches = async () => page.evaluate('caches.keys()');
    const wanted = `pawvella-${rebuilt.version}`;
    let heldTheClock = false;
    for (let visit = 0; visit < 6; ++visit) {
      if (!heldTheClock)
        framesAtItsOwnClock = Math.max(framesAtItsOwnClock, await framesNow());
      if (visit < 3) {
        await page.reload({ ignoreCache: false });
      } else {
        heldTheClock = true;
        await page.navigate(`${url}?clock=test`);
      }
      let names = [];
      for (let i = 0; i < 100; ++i) {
        names = await caches();
        if (names.length === 1 && names[0] === wanted) break;
        await sleep(100);
      }
      if (names.length === 1 && names[0] === wanted) break;
    }
    const names = await caches();
    if (!heldTheClock)
      framesAtItsOwnClock = Math.max(framesAtItsOwnClock, await framesNow());
    const kept = await page.evaluate(`caches.open(${JSON.stringify(wanted)}).then((c) => c.keys()).then((k) => k.length)`);
    await page.reload({ ignoreCache: false });
    await page.waitFor('window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched', 60, 'the rebuilt game to launch');
    const after = await page.evaluate('Module.pawvellaVersion');
    const files = JSON.parse(/var FILES = (\[.*\]);/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]).length;
    console.log(`new build: ${before} -> ${rebuilt.version}; caches ${names.join(', ')} (${kept} of ${files} files), ` +
      `the game drew ${framesAtItsOwnClock} frames on a visit at its own clock${heldTheClock ? ' (its clock held at the end)' : ''}; ` +
      `the page is now ${after}`);
    if (!(framesAtItsOwnClock > 0)) throw new Error('the game did not run at its own clock on the site');
    if (names.length !== 1 || names[0] !== wanted) throw new Error(`the caches are ${names.join(', ')}, not only ${wanted}`);
    if (kept !== files) throw new Error(`the new cache holds ${kept} files, not ${files}`);
    if (after !== rebuilt.version) throw new Error(`after the rebuild the page is still ${after}`);
  } finally {
    await browser.close();
    await stop();
  }
}

async function retry({ webBuild }) {
  let failing = true;
  let cut = 0;
  const levelPack = fs.readdirSync(path.join(webBuild, 'packs')).find((f) => /^level\.[0-9a-f]+\.pack$/.test(f));
  const { url, stop } = await startServer(webBuild, 0, {
    onRequest(pathname, request, response) {
      if (!failing || pathname !== `/packs/${levelPack}`) return false;
      // Half the file, then the connection drops, as a train going into a tunnel does.
      const bytes = fs.readFileSync(path.join(webBuild, 'packs', levelPack));
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length, 'Cache-Control': 'no-store' });
      response.write(bytes.subarray(0, bytes.length >> 1), () => setTimeout(() => response.destroy(), 20));
      cut++;
      return true;
    },
  });
  const { browser, page } = await openBrowser({ language: 'fr-FR' });
  try {
    await page.navigate(url);
    await waitForScreen(page, 'mainScreen_nail', 60);
    await page.waitFor('Module.pawvellaTimings.titleInteractive', 30, 'the title to take touches');
    await page.waitFor("!document.getElementById('notice').hidden", 30, 'the page to say the network is gone');
    const said = await page.evaluate(`({ lang: document.documentElement.lang, text: document.getElementById('notice-text').textContent,
      button: document.getElementById('notice-retry').hidden ? null : document.getElementById('notice-retry').textContent })`);
    console.log(`after ${cut} cut downloads the page says "${said.text}" with a button "${said.button}" (lang ${said.lang})`);
    if (said.lang !== 'fr' || said.button !== 'Réessayer' || !/connexion/.test(said.text))
      throw new Error('the page did not say, in French, that the network is gone, with a retry button');

    const box = await canvasBox(page);
    const title = decodePng(await page.screenshot());
    await tapAt(page, { x: box.left + PLAY.x * box.width, y: box.top + PLAY.y * box.height });
    await waitForScreen(page, 'WaitingScreen', 10);
    await sleep(500);
    const waiting = decodePng(await page.screenshot());
    const fromTitle = comparePictures(shrink(waiting, 8), shrink(title, 8), 32).meanDifference;
    const black = { width: Math.floor(waiting.width / 8), height: Math.floor(waiting.height / 8) };
    black.rgb = Buffer.alloc(black.width * black.height * 3);
    const fromBlack = comparePictures(shrink(waiting, 8), black, 32).meanDifference;
    console.log(`waiting screen: ${fromTitle.toFixed(1)} from the title, ${fromBlack.toFixed(1)} from black`);
    if (fromBlack < 40) throw new Error('the waiting screen is black');
    if (fromTitle < 5) throw new Error('the title still shows while the level screen is awaited');

    failing = false;
    const button = await page.evaluate(`(() => { const r = document.getElementById('notice-retry').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
    await tapAt(page, button);
    await waitForScreen(page, 'levelScreen', 20);
    await page.waitFor("document.getElementById('notice').hidden", 5, 'the notice to go once the network is back');
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-20).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await stop();
  }
}

// Taps `share` (of the canvas, from its top-left corner) and waits for `screen`.
async function tapOnGame(page, share, screen) {
  const box = await canvasBox(page);
  await tapAt(page, { x: box.left + share.x * box.width, y: box.top + share.y * box.height });
  await waitForScreen(page, screen, 20);
}

// The canvas: where it is, its CSS size and its drawing buffer.
async function canvasNow(page) {
  return page.evaluate(`(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height,
             innerWidth, innerHeight }; })()`);
}

function expectCanvas(canvas, ratio, what) {
  const aspect = canvas.width / canvas.height;
  const wanted = Math.max(NARROWEST, Math.min(canvas.innerWidth / canvas.innerHeight, 3 / 4));
  console.log(`${what}: window ${canvas.innerWidth} x ${canvas.innerHeight}, canvas ${canvas.width.toFixed(1)} x ` +
    `${canvas.height.toFixed(1)} at (${canvas.left.toFixed(1)}, ${canvas.top.toFixed(1)}), drawn at ${canvas.pixelsWide} x ${canvas.pixelsHigh}; ` +
    `pictures at ${(100 * aspect / 0.75).toFixed(1)} % of their width`);
  if (Math.abs(aspect - wanted) > 0.01) throw new Error(`${what}: the canvas is ${aspect.toFixed(3)} wide for its height, not ${wanted.toFixed(3)}`);
  if (Math.min(canvas.innerWidth - canvas.width, canvas.innerHeight - canvas.height) > 1)
    throw new Error(`${what}: the canvas does not fill the window in either direction`);
  if (Math.abs(canvas.pixelsWide - canvas.width * ratio) > 1 || Math.abs(canvas.pixelsHigh - canvas.height * ratio) > 1)
    throw new Error(`${what}: the canvas does not have a pixel for every pixel of the screen`);
}

// What the canvas shows against one of the desktop's pictures, both at 96 x 128.
async function expectLike(page, ratio, desktopPicture, what) {
  const canvas = await canvasNow(page);
  const shot = decodePng(await page.screenshot());
  const shown = crop(shot, Math.round(canvas.left * ratio), Math.round(canvas.top * ratio), canvas.pixelsWide, canvas.pixelsHigh);
  const expected = decodePng(fs.readFileSync(desktopPicture));
  const difference = comparePictures(shrink(shown, canvas.pixelsWide / 96), shrink(expected, expected.width / 96), 32).meanDifference;
  console.log(`${what}: ${difference.toFixed(2)} from the desktop's picture`);
  if (difference > 12) throw new Error(`${what}: the canvas does not show what the desktop does`);
}

async function turn({ webBuild, desktopPlay }) {
  const events = readPlayScript(path.join(desktopPlay, 'play-script.txt'));
  const level = path.join(desktopPlay, events.find((e) => e.kind === 'milestone' && e.name === 'level-screen').picture);
  const ratio = 2;
  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser({ width: 768, height: 1024, scale: ratio, mobile: true });
  const orient = (width, height) => page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true,
    screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
  try {
    await page.navigate(url);
    await waitForScreen(page, 'mainScreen_nail', 60);
    await page.waitFor('Module.pawvellaTimings.titleInteractive', 30, 'the title to take touches');
    expectCanvas(await canvasNow(page), ratio, 'portrait');
    await tapOnGame(page, PLAY, 'levelScreen');

    await orient(1024, 768);
    await page.waitFor("document.getElementById('canvas').width === 1152", 10, 'the canvas to take the landscape window');
    expectCanvas(await canvasNow(page), ratio, 'turned to landscape');
    await sleep(1000); // the back button has flown in
    await expectLike(page, ratio, level, 'the level screen turned to landscape');
    await tapOnGame(page, BACK, 'mainScreen_nail');

    await orient(768, 1024);
    await page.waitFor("document.getElementById('canvas').width === 1536", 10, 'the canvas to take the portrait window');
    expectCanvas(await canvasNow(page), ratio, 'turned back to portrait');
    await sleep(700); // the title takes touches 0.5 s after it appears
    await tapOnGame(page, PLAY, 'levelScreen');
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-20).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await stop();
  }
}

// Where a round button of one colour is drawn, measured on the picture: the box of the pixels of
// that colour around the button's authored place (x, y from the bottom of the 768 x 1024 canvas),
// in device pixels, and the place itself as the layout of the canvas's size puts it.
function drawnButton(shot, canvas, ratio, authored, isColour) {
  const wide = canvas.pixelsWide, high = canvas.pixelsHigh, scale = (wide / 768 + high / 1024) / 2;
  const place = { x: Math.round(canvas.left * ratio) + authored.x * wide / 768,
                  y: Math.round(canvas.top * ratio) + (1024 - authored.y) * high / 1024 };
  const half = Math.round(140 * scale);
  let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
  for (let y = Math.max(0, Math.round(place.y) - half); y < Math.min(shot.height, place.y + half); ++y)
    for (let x = Math.max(0, Math.round(place.x) - half); x < Math.min(shot.width, place.x + half); ++x) {
      const at = (y * shot.width + x) * 3;
      if (!isColour(shot.rgb[at], shot.rgb[at + 1], shot.rgb[at + 2])) continue;
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  if (left > right) return { width: 0, height: 0, x: NaN, y: NaN, place, scale };
  return { width: right - left + 1, height: bottom - top + 1, x: (left + right) / 2, y: (top + bottom) / 2, place, scale };
}
const isGreen = (r, g, b) => g > 140 && g > r + 50 && g > b + 50;
const isOrange = (r, g, b) => r > 190 && g > 100 && g < 200 && b < 130 && r - b > 110;

// The button is drawn round (not stretched: the screen was laid out for this canvas), as large as
// the layout's scale makes it, and where the layout puts it (within `offCentre` of its size).
function expectRound(button, what, offCentre) {
  const aspect = button.width / button.height;
  const size = Math.max(button.width, button.height) / button.scale;
  const off = Math.hypot(button.x - button.place.x, button.y - button.place.y) / Math.max(button.width, 1);
  console.log(`${what}: drawn ${button.width} x ${button.height} pixels (${aspect.toFixed(3)} wide for its height, ` +
    `${size.toFixed(0)} canvas units), ${off.toFixed(2)} of its size from its place`);
  if (!(Math.abs(aspect - 1) < 0.06)) throw new Error(`${what}: the round button is drawn ${aspect.toFixed(3)} wide for its height`);
  if (!(off < offCentre)) throw new Error(`${what}: the button is not where the layout puts it on this canvas`);
  return size;
}

async function phone({ webBuild, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const ratio = 3;
  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser({ width: 390, height: 844, scale: ratio, mobile: true });
  const orient = (width, height) => page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true,
    screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
  const measure = async (what, authored, isColour, offCentre) => {
    const canvas = await canvasNow(page);
    expectCanvas(canvas, ratio, what);
    if (canvas.width / canvas.height / 0.75 < 0.75 - 0.005) throw new Error(`${what}: the pictures are squeezed by more than a quarter`);
    const shot = await page.screenshot();
    fs.writeFileSync(path.join(work, `${what.replace(/[^a-z]+/g, '-')}.png`), shot);
    return expectRound(drawnButton(decodePng(shot), canvas, ratio, authored, isColour), what, offCentre);
  };
  // The play button's disc sits above the middle of its picture; the back button's is its picture.
  const play = { x: 415, y: 543 + 26 }, back = { x: 83, y: 954 };
  try {
    await page.navigate(url);
    await waitForScreen(page, 'mainScreen_nail', 60);
    await page.waitFor('Module.pawvellaTimings.titleInteractive', 30, 'the title to take touches');
    await sleep(1600); // the play button pulses at its own scale from here on
    const playSize = await measure('title in portrait', play, isGreen, 0.15);

    await orient(844, 390);
    await page.waitFor(`document.getElementById('canvas').height === ${390 * ratio}`, 10, 'the canvas to take the landscape window');
    await sleep(500);
    const turnedSize = await measure('title turned to landscape', play, isGreen, 0.15);
    // The layout's scale counts the canvas's shape: a 3 : 4 canvas makes buttons a little larger
    // for its height than a 9 : 16 one does; stretched or letterboxed they would not match it.
    if (Math.abs(turnedSize / playSize - 1) > 0.12) throw new Error('the turned title\'s play button is not the size its layout gives');
    await tapOnGame(page, PLAY, 'levelScreen');
    await sleep(1500); // the buttons fly in
    await measure('level screen in landscape', back, isOrange, 0.12);

    await orient(390, 844);
    await page.waitFor(`document.getElementById('canvas').width === ${390 * ratio}`, 10, 'the canvas to take the portrait window');
    await sleep(500);
    await measure('level screen turned back to portrait', back, isOrange, 0.12);
    await tapOnGame(page, BACK, 'mainScreen_nail');
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-20).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await stop();
  }
}

// A tablet, whose canvas keeps 3 : 4 both ways, and a phone, whose 9 : 16 phase is shown whole in
// the turned 3 : 4 canvas, with bars, until it is left.
async function midPhaseTurn({ webBuild, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  for (const device of [{ name: 'tablet', width: 768, height: 1024, ratio: 2 }, { name: 'phone', width: 390, height: 844, ratio: 3 }])
    await turnInPhase2(webBuild, path.join(work, device.name), device);
}

async function turnInPhase2(webBuild, work, { name, width, height, ratio }) {
  fs.mkdirSync(work, { recursive: true });
  console.log(`${name}:`);
  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser({ width, height, scale: ratio, mobile: true });
  const turn = async (landscape) => {
    const [wide, high] = landscape ? [height, width] : [width, height];
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: wide, height: high, deviceScaleFactor: ratio, mobile: true,
      screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
    // A landscape window gives the canvas its height; a portrait one its width.
    await page.waitFor(landscape ? `document.getElementById('canvas').height === ${high * ratio}`
      : `document.getElementById('canvas').width === ${wide * ratio}`, 10, `the canvas to take the ${landscape ? 'landscape' : 'portrait'} window`);
  };
  // Phase 2 keeps the shape of the canvas it was entered on: its largest box on the canvas now.
  let phaseShape = null;
  const gameBox = async () => {
    const box = await canvasBox(page);
    if (!phaseShape || Math.abs(box.width / box.height - phaseShape) < 0.005) return box;
    const boxWide = Math.min(box.width, box.height * phaseShape), boxHigh = boxWide / phaseShape;
    return { left: box.left + (box.width - boxWide) / 2, top: box.top + (box.height - boxHigh) / 2, width: boxWide, height: boxHigh };
  };
  // Points of the 768 x 1024 canvas from its top-left corner, wherever the game is drawn now.
  const at = async (x, y) => onCanvas(await gameBox(), x, y);
  const tap = async (x, y) => tapAt(page, await at(x, y));
  // The mean colour of a nail's middle as drawn (nails 1 – 4 from the left).
  const nailMiddles = [null, [332, 664], [431, 758], [544, 753], [630, 675]];
  const nailColour = async (shot, nail) => {
    const { x: cssX, y: cssY } = await at(...nailMiddles[nail]);
    const cx = Math.round(cssX * ratio), cy = Math.round(cssY * ratio);
    const sum = [0, 0, 0];
    for (let dy = -3; dy <= 3; ++dy)
      for (let dx = -3; dx <= 3; ++dx)
        for (let c = 0; c < 3; ++c) sum[c] += shot.rgb[((cy + dy) * shot.width + cx + dx) * 3 + c];
    return sum.map((v) => v / 49);
  };
  const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  // Picks up the paint stick where it rests and paints one nail with it.
  const paint = async (nail) => {
    const stickPoints = [null, [448, 526], [544, 619], [658, 612], [747, 538]];
    const from = await at(630, 407), to = await at(...stickPoints[nail]), away = await at(330, 264);
    await page.touch('touchStart', [{ ...from, id: 0 }]);
    for (const [a, b] of [[from, to], [to, away]])
      for (let step = 1; step <= 8; ++step) {
        await page.touch('touchMove', [{ x: a.x + (b.x - a.x) * step / 8, y: a.y + (b.y - a.y) * step / 8, id: 0 }]);
        await sleep(20);
      }
    await page.touch('touchEnd', []);
    await sleep(500);
  };
  const pickColour = async (item) => {
    await tap(118, 448); // the colour tool
    await sleep(1500); // the chooser grows
    await tap(...item);
    await sleep(2500); // the paint stick slides in
  };
  const nails = async (what) => {
    const shot = decodePng(await page.screenshot());
    fs.writeFileSync(path.join(work, `${what.replace(/[^a-z]+/g, '-')}.png`), await page.screenshot());
    return Promise.all([1, 2].map((nail) => nailColour(shot, nail)));
  };
  try {
    await storeFinishedPhases(page, url, 1);
    await page.navigate(url);
    await waitForScreen(page, 'mainScreen_nail', 60);
    await page.waitFor('Module.pawvellaTimings.titleInteractive', 30, 'the title to take touches');
    await tapOnGame(page, PLAY, 'levelScreen');
    await sleep(1500); // the level buttons fly in
    await tap(114, 468); // phase 2
    await waitForScreen(page, 'Phase2Class', 20);
    const entered = await canvasBox(page);
    phaseShape = entered.width / entered.height;
    await sleep(1500); // the tools slide in
    const [plain] = await nails('phase 2 unpainted');
    await pickColour([463, 375]);
    await paint(1);
    const [painted, stillPlain] = await nails('phase 2 one nail painted');
    console.log(`nail 1 ${painted.map(Math.round)} painted, nail 2 ${stillPlain.map(Math.round)} still plain (${plain.map(Math.round)})`);
    if (distance(painted, plain) < 60 || distance(stillPlain, plain) > 30) throw new Error('the paint did not go on nail 1 alone');
    await tap(118, 448); // the colour tool again: the chooser is open when the device turns
    await sleep(1500);
    // The game's picture 96 pixels wide, whatever its resolution.
    const shown = async () => {
      const box = await gameBox();
      const shot = decodePng(await page.screenshot());
      const pixelsWide = Math.floor(box.width * ratio), pixelsHigh = Math.floor(box.height * ratio);
      const part = crop(shot, Math.round(box.left * ratio), Math.round(box.top * ratio), pixelsWide, pixelsHigh);
      return shrink(part, pixelsWide / 96);
    };
    const chooserOpen = await shown();

    await turn(true);
    await sleep(1000);
    expectCanvas(await canvasNow(page), ratio, 'phase 2 turned to landscape');
    if (await page.evaluate('Module.pawvellaScreen') !== 'Phase2Class') throw new Error('turning the device left phase 2');
    fs.writeFileSync(path.join(work, 'phase-2-turned-to-landscape.png'), await page.screenshot());
    const afterTurn = await shown();
    const turned = afterTurn.height === chooserOpen.height ? comparePictures(afterTurn, chooserOpen, 32).meanDifference : 255;
    console.log(`turned: ${turned.toFixed(2)} from the picture before the turn`);
    if (turned > 8) throw new Error('turned to landscape, phase 2 does not show the chooser and paint it showed before');
    // The phase goes on where it was: another colour from the open chooser, on nail 2.
    await tap(319, 375);
    await sleep(2500); // the paint stick slides in
    await paint(2);

    await turn(false);
    await sleep(1000);
    const [one, two] = await nails('phase 2 turned back to portrait');
    console.log(`turned back: nail 1 ${one.map(Math.round)}, nail 2 ${two.map(Math.round)}`);
    if (distance(one, painted) > 30) throw new Error('turned back to portrait, phase 2 lost nail 1\'s paint');
    if (distance(two, plain) < 60) throw new Error('the chooser open when the device turned did not paint nail 2');

    // Turned once more and left by the level button: the level screen is laid out for the
    // landscape canvas.
    await turn(true);
    await sleep(500);
    await tap(690, 1024 - 950);
    await waitForScreen(page, 'levelScreen', 20);
    phaseShape = null;
    await sleep(1500); // the buttons fly in
    const canvas = await canvasNow(page);
    const shot = await page.screenshot();
    fs.writeFileSync(path.join(work, 'level-screen-after-the-phase.png'), shot);
    expectRound(drawnButton(decodePng(shot), canvas, ratio, { x: 83, y: 954 }, isOrange), 'the level screen after the phase', 0.12);
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-20).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await stop();
  }
}

// Points of the desktop's 768 x 1024 play (from the top-left) on the page.
function onCanvas(box, x, y) {
  return { x: box.left + x * box.width / WIDTH, y: box.top + y * box.height / HEIGHT };
}

async function pinch({ webBuild, work }) {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const { url, stop } = await startServer(webBuild);
  const { browser, page } = await openBrowser();
  try {
    // Phases 1 and 2 finished, as a child who played them yesterday: the settings record put in
    // the browser's storage from a page of the site without the game, as the game keeps it (one
    // record a file, keyed by its path).
    await storeFinishedPhases(page, url, 2);
    await page.navigate(url);
    await waitForScreen(page, 'mainScreen_nail', 60);
    await page.waitFor('Module.pawvellaTimings.titleInteractive', 30, 'the title to take touches');
    const box = await canvasBox(page);
    const tap = (x, y) => tapAt(page, onCanvas(box, x, y));
    await tapOnGame(page, PLAY, 'levelScreen');
    await sleep(1500); // the level buttons fly in
    await tap(114, 653); // phase 3
    await waitForScreen(page, 'Phase3Class', 20);
    await sleep(2500); // the tool bar slides in
    await tap(118, 739); // the leg tattoo tool
    await sleep(2000); // the chooser grows
    await tap(405, 764); // a tattoo
    await sleep(2500); // put on the leg a second later

    // The tattoo sits at (485, 524); the fingers start on it, 60 apart, and spread to 180 apart
    // while the line between them turns by 40 degrees.
    const region = () => page.screenshot().then((shot) => crop(decodePng(shot), 485 - 160, 524 - 160, 320, 320));
    const before = await region();
    fs.writeFileSync(path.join(work, 'before.json'), JSON.stringify({ width: before.width, height: before.height }));
    const fingersAt = (half, degrees) => {
      const a = degrees * Math.PI / 180, dx = half * Math.cos(a), dy = half * Math.sin(a);
      return [{ ...onCanvas(box, 485 - dx, 524 - dy), id: 1 }, { ...onCanvas(box, 485 + dx, 524 + dy), id: 2 }];
    };
    await page.touch('touchStart', fingersAt(30, 0));
    for (let step = 1; step <= 12; ++step) {
      await page.touch('touchMove', fingersAt(30 + 60 * step / 12, 40 * step / 12));
      await sleep(30);
    }
    await page.touch('touchEnd', []);
    await sleep(500);
    const after = await region();
    const changed = comparePictures(shrink(before, 4), shrink(after, 4), 32);
    fs.writeFileSync(path.join(work, 'web-pinch.png'), await page.screenshot());
    console.log(`pinch: ${(100 * changed.differingShare).toFixed(1)} % of the tattoo's surroundings changed ` +
      `(mean ${changed.meanDifference.toFixed(2)})`);
    if (changed.differingShare < 0.05) throw new Error('two fingers on the leg tattoo changed neither its size nor its angle (see web-pinch.png)');
  } catch (error) {
    error.message += `\n--- the page's last console lines:\n${page.console.slice(-20).join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await stop();
  }
}

const CHECKS = { installable, offline, 'new-build': newBuild, retry, turn, phone, 'mid-phase-turn': midPhaseTurn, pinch };

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const check = CHECKS[options.check];
  if (!check) throw new Error(`no check ${options.check}; there are ${Object.keys(CHECKS).join(', ')}`);
  const webBuild = path.resolve(options['web-build']);
  for (const file of ['index.html', 'sw.js', 'manifest.webmanifest', 'packs'])
    if (!fs.existsSync(path.join(webBuild, file))) throw new Error(`${path.join(webBuild, file)} is missing: make web builds it`);
  await check({ webBuild, desktopPlay: path.resolve(options['desktop-play']), resources: path.resolve(options.resources),
    work: path.resolve(options.work) });
  console.log(`${options.check}: passed`);
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
