// The browser build played in headless Chromium, the way a child would play it on a tablet: real
// touch events on the page (through the DevTools protocol), the game's own clock held to 1/60 s
// frames by the page's test clock, and the same play the desktop's autoplay makes (its play script,
// replayed frame for frame). What the page shows is compared with the desktop's headless pictures
// of the same moments; the sound must have started; progress must survive a reload.
//
//   node tests/web/browser_test.mjs --web-build build-web --desktop build/platform/desktop/pawvella
//        --resources build/Resources --work DIR [--steps desktop,start-up,layout,play]
//
// Steps: `desktop`, the desktop's headless autoplay (its play script and pictures, in DIR);
// `start-up`, a cold load with the page's own clock, for the start-up times (reported, not judged);
// `layout`, a landscape window on a high-density screen (the letterbox, a sharp canvas, the share
// button's download, a tap on play); `play`, in a fresh browser: splash, title, level screen,
// phase 1 played to the end (every tool dragged; the WebGL context lost and given back on the way),
// the level screen, the back key to the title; the sound checked; the page reloaded, and phase 2
// opened from the level screen, which only works if the finished phase 1 was kept. --steps runs
// only those named (all by default): CTest runs `desktop` first, then the others side by side,
// each in a browser of its own, on the play it left in DIR.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from './chromium.mjs';
import { readPlayScript } from './play_script.mjs';
import { comparePictures, crop, decodePng, shrink } from './pictures.mjs';

const WIDTH = 768, HEIGHT = 1024;
const SEED = 7;
// A frame drawn by WebGL (the OpenGL ES 2 renderer, on SwiftShader here) against the same frame
// drawn by the desktop's headless software renderer. Both are compared at a quarter of their size
// (4 x 4 pixels averaged into one), where a pixel counts as different past PIXEL_THRESHOLD levels
// in some channel; a picture passes with at most `share` of such pixels and a mean difference of
// at most `mean` levels. Still screens match almost exactly (measured: at most 0.1 % and 1.1).
// Where pictures are in motion (the title flying in, the kitten's skeleton, particles) the two
// renderers put their edges up to a pixel apart (measured: at most 3 % and 1.9). Another screen is
// 80 - 97 % away; the same screen before the step a tool makes, 3 - 11 %.
const SHRINK = 4;
const PIXEL_THRESHOLD = 32;
const STILL = { share: 0.005, mean: 2 };
const MOVING = { share: 0.04, mean: 3 };
const TOLERANCE = {
  'title': MOVING, 'title-after-back-key': MOVING, 'phase1-shower': MOVING, 'phase1-complete': MOVING,
};
// The bars beside the game on a wide window: the desktop's soft lilac.
const BAR_COLOUR = [219, 204, 235];
// The title is reached again with the back key, then given as long as the autoplay gives it.
const TITLE_SETTLE_FRAMES = 96;

const STEPS = ['desktop', 'start-up', 'layout', 'play'];

function parseArguments(argv) {
  const options = { steps: STEPS.join(',') };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['web-build', 'desktop', 'resources', 'work', 'steps'].includes(name) || argv[i + 1] === undefined)
      throw new Error('usage: browser_test.mjs --web-build DIR --desktop PAWVELLA --resources DIR --work DIR ' +
        `[--steps ${STEPS.join(',')}] (not ${argv[i]})`);
    options[name] = argv[i + 1];
  }
  for (const needed of ['web-build', 'desktop', 'resources', 'work'])
    if (!options[needed]) throw new Error(`browser_test.mjs: --${needed} is missing`);
  options.steps = options.steps.split(',');
  for (const step of options.steps)
    if (!STEPS.includes(step)) throw new Error(`browser_test.mjs: no step called ${step} (${STEPS.join(', ')})`);
  return options;
}

// ---- The desktop's play: its script and its pictures

// What the desktop's play depends on: the game's executable, its resources and how it is run. The
// headless autoplay is the same frame for frame for the same of all three, so a play made from
// them is kept, and made again only when one changes.
function desktopPlayKey(desktop, resources) {
  const facts = [WIDTH, HEIGHT, SEED];
  const stamp = (file) => { const s = fs.statSync(file); facts.push(file, s.size, s.mtimeMs); };
  stamp(desktop);
  for (const name of fs.readdirSync(resources).sort()) stamp(path.join(resources, name));
  return createHash('sha256').update(JSON.stringify(facts)).digest('hex');
}

function playOnTheDesktop(desktop, resources, folder) {
  const keyFile = path.join(folder, 'desktop-play.key');
  const key = desktopPlayKey(desktop, resources);
  if (fs.existsSync(keyFile) && fs.readFileSync(keyFile, 'utf8') === key) {
    console.log("the desktop's play of the last run is kept: the game and its resources are unchanged");
    return playMadeEarlier(folder);
  }
  fs.rmSync(folder, { recursive: true, force: true });
  const script = path.join(folder, 'play-script.txt');
  const run = spawnSync(desktop, ['--headless', '--autoplay', '--size', `${WIDTH}x${HEIGHT}`, '--seed', `${SEED}`,
    '--language', 'en', '--data-dir', path.join(folder, 'data'), '--play-script', script,
    '--screenshots', folder], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`the desktop autoplay failed:\n${run.stdout}\n${run.stderr}`);
  fs.writeFileSync(keyFile, key);
  return readPlayScript(script);
}

// The desktop's play made by an earlier run with --steps desktop.
function playMadeEarlier(folder) {
  const script = path.join(folder, 'play-script.txt');
  if (!fs.existsSync(script)) throw new Error(`${script} is missing: run the step desktop first`);
  return readPlayScript(script);
}

// ---- The page

class GamePage {
  constructor(page, url, folder) {
    this.page = page;
    this.url = url;
    this.folder = folder;
    this.fingerDown = null;
  }

  async open() {
    await this.page.navigate(this.url);
    await this.waitForLaunch();
  }

  async reload() {
    await this.page.reload();
    await this.waitForLaunch();
  }

  async waitForLaunch() {
    await this.page.waitFor("!!(window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched)", 60,
      'the game to launch on the page');
  }

  frame() {
    return this.page.evaluate('Module._pawvella_frame_count()');
  }

  // Runs the game until `target` frames have been drawn since the launch, in one round trip: the
  // page grants the frames and answers at the animation frame that drew the last of them (polling
  // from here cost a wait of its own for each of the play's hundreds of touches: 80 s became 68).
  async advanceTo(target) {
    const reached = await this.page.evaluate(`new Promise((resolve) => {
      const now = Module._pawvella_frame_count();
      if (${target} < now) return resolve({ past: now });
      Module._pawvella_grant_frames(${target} - now);
      const deadline = performance.now() + 120000;
      const check = () => {
        if (Module._pawvella_frame_count() >= ${target}) return resolve({});
        if (performance.now() > deadline) return resolve({ late: Module._pawvella_frame_count() });
        requestAnimationFrame(check);
      };
      check();
    })`);
    if (reached.past !== undefined) throw new Error(`the play is at frame ${reached.past}, past ${target}`);
    if (reached.late !== undefined) throw new Error(`waited 120 s for frame ${target} (at ${reached.late})`);
  }

  // A touch from the play script, sent just before its frame, as a finger on the touch screen.
  async touch(event) {
    await this.advanceTo(event.frame - 1);
    const point = { x: event.x, y: event.y, id: event.finger };
    if (event.phase === 'began') await this.page.touch('touchStart', [point]);
    else if (event.phase === 'moved') await this.page.touch('touchMove', [point]);
    else if (event.phase === 'ended') await this.page.touch('touchEnd', []);
    else await this.page.touch('touchCancel', []);
  }

  async backKey(frame) {
    await this.advanceTo(frame - 1);
    await this.page.key('Escape', 'Escape', 27);
  }

  // Compares what the page shows now with one of the desktop's pictures.
  async expectPicture(name, desktopPicture) {
    const shot = await this.page.screenshot();
    fs.writeFileSync(path.join(this.folder, `web-${name}.png`), shot);
    const seen = decodePng(shot);
    const expected = decodePng(fs.readFileSync(path.join(this.folder, desktopPicture)));
    const result = comparePictures(shrink(seen, SHRINK), shrink(expected, SHRINK), PIXEL_THRESHOLD);
    const line = `${name}: ${(100 * result.differingShare).toFixed(2)} % of the pixels differ, ` +
      `mean difference ${result.meanDifference.toFixed(2)}`;
    console.log(`  ${line}`);
    if (!result.sameSize)
      throw new Error(`${name}: the page shows ${seen.width} x ${seen.height}, the desktop ${expected.width} x ${expected.height}`);
    const allowed = TOLERANCE[name] || STILL;
    if (result.differingShare > allowed.share || result.meanDifference > allowed.mean)
      throw new Error(`${name} does not look like the desktop's picture ${desktopPicture} (${line}; ` +
        `allowed ${100 * allowed.share} % and ${allowed.mean}); see web-${name}.png`);
  }

  // The browser takes the WebGL context away and gives it back, as it may when a tab is put
  // aside or the graphics driver restarts; resolves once the page has the context back.
  async loseAndRestoreContext() {
    await this.page.evaluate(`new Promise((resolve, reject) => {
      const canvas = document.getElementById('canvas');
      const loser = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      if (!loser) return reject(new Error('no WEBGL_lose_context'));
      canvas.addEventListener('webglcontextlost', () => setTimeout(() => loser.restoreContext(), 0), { once: true });
      canvas.addEventListener('webglcontextrestored', () => setTimeout(resolve, 0), { once: true });
      loser.loseContext();
    })`);
  }

  async storedSettings() {
    // The writable folder as the game sees it: read back from the browser's storage at launch.
    const text = await this.page.evaluate(
      "(() => { try { return Module.FS.readFile('/data/settings.json', {encoding: 'utf8'}); } catch (e) { return null; } })()");
    return text ? JSON.parse(text).values : {};
  }

  async waitUntilSaved() {
    await this.page.waitFor('Module.pawvellaSaves > 0 && !Module.pawvellaSaving', 30,
      "the game's progress to reach the browser's storage");
  }
}

// Counts, in the page, the audio contexts that ran and the sound buffers that were started.
const AUDIO_WATCH = `(() => {
  const seen = window.__audioSeen = { contexts: [], buffersStarted: 0 };
  const Original = window.AudioContext;
  if (Original) window.AudioContext = class extends Original {
    constructor(...args) { super(...args); seen.contexts.push(this); }
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    seen.buffersStarted++;
    return start.apply(this, args);
  };
})();`;

async function newBrowserPage() {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: AUDIO_WATCH });
  return { browser, page };
}

// ---- The steps

async function measureStartUp(url, webBuild) {
  const { browser, page } = await newBrowserPage();
  try {
    await page.navigate(url);
    const timings = await page.waitFor('Module.pawvellaTimings && Module.pawvellaTimings.titleInteractive && Module.pawvellaTimings',
      60, 'the title to take touches');
    const size = (file) => fs.statSync(path.join(webBuild, file)).size;
    const packs = fs.readdirSync(path.join(webBuild, 'packs')).filter((f) => f.endsWith('.pack'))
      .reduce((sum, f) => sum + size(path.join('packs', f)), 0);
    console.log(`start-up from ${url}: code and resources ready at ${timings.runtimeReady.toFixed(0)} ms, ` +
      `storage read at ${timings.storageReady.toFixed(0)} ms, first splash frame drawn at ${timings.firstFrame.toFixed(0)} ms, ` +
      `title at ${timings.title.toFixed(0)} ms, title taking touches at ${timings.titleInteractive.toFixed(0)} ms`);
    console.log(`files: index.html ${size('index.html')} B, pawvella.js ${size('pawvella.js')} B, ` +
      `pawvella.wasm ${size('pawvella.wasm')} B, packs ${packs} B (before compression)`);
  } finally {
    await browser.close();
  }
}

// The title's settings button, then its share button once it has slid out: the picture must
// arrive as a download (headless Chromium on Linux has no share sheet), as big as the game.
async function checkShare(page, canvas, ratio, folder, resources, titlePicture) {
  const downloads = path.join(folder, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  // Authored points of the 768 x 1024 canvas (origin bottom-left), as window pixels, as page points.
  const pixelsWide = canvas.pixelsWide, pixelsHigh = canvas.pixelsHigh;
  const scale = (pixelsWide / WIDTH + pixelsHigh / HEIGHT) / 2;
  const toPage = (x, y) => ({ x: canvas.left + x / ratio, y: canvas.top + (pixelsHigh - y) / ratio, id: 0 });
  const tap = async (point) => {
    await page.touch('touchStart', [point]);
    await page.touch('touchEnd', []);
  };
  const settingsX = 60 * pixelsWide / WIDTH, settingsY = 981 * pixelsHigh / HEIGHT;
  const shareWidth = decodePng(fs.readFileSync(path.join(resources, 'share.png'))).width * scale;
  await tap(toPage(settingsX, settingsY));
  await new Promise((resolve) => setTimeout(resolve, 1500)); // the panel slides out and wakes up
  await tap(toPage(settingsX + 2 * (shareWidth + 15), settingsY));
  const file = path.join(downloads, 'Image_Save.png');
  const deadline = Date.now() + 20000;
  while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 100));
  if (!fs.existsSync(file)) throw new Error('the share button gave no download of Image_Save.png');
  await new Promise((resolve) => setTimeout(resolve, 300)); // written whole
  const shared = decodePng(fs.readFileSync(file));
  if (shared.width !== pixelsWide || shared.height !== pixelsHigh)
    throw new Error(`the shared picture is ${shared.width} x ${shared.height}, not the game's ${pixelsWide} x ${pixelsHigh}`);
  // The title as the desktop drew it, at 96 x 128 (the kitten and the title move on the page's own
  // clock, so loosely: another screen is 40 - 60 away).
  const likeTitle = comparePictures(shrink(shared, pixelsWide / 96), shrink(decodePng(fs.readFileSync(titlePicture)), 8),
    PIXEL_THRESHOLD);
  console.log(`  share: Image_Save.png downloaded, ${shared.width} x ${shared.height}, ` +
    `${likeTitle.meanDifference.toFixed(2)} from the desktop's title`);
  if (likeTitle.meanDifference > 15) throw new Error('the shared picture is not the title screen');
}

// A landscape window on a screen with two pixels to each CSS pixel: the canvas must keep the game's
// portrait shape between the soft lilac bars, have a pixel of its own for every screen pixel, and take a
// touch where the player sees the button (the title's play button, as the desktop's play taps it).
async function checkLayout(url, events, folder, resources) {
  const wide = 1024, high = 768, ratio = 2;
  const browser = await Browser.launch({ width: wide, height: high });
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: wide, height: high, deviceScaleFactor: ratio, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.navigate(url);
    await page.waitFor('Module.pawvellaTimings && Module.pawvellaTimings.titleInteractive', 60, 'the title to take touches');
    const canvas = await page.evaluate(`(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height }; })()`);
    const cssWide = high * WIDTH / HEIGHT;
    console.log(`  layout in a ${wide} x ${high} window at ${ratio} pixels a CSS pixel: canvas ${canvas.width} x ${canvas.height} ` +
      `at (${canvas.left}, ${canvas.top}), drawn at ${canvas.pixelsWide} x ${canvas.pixelsHigh} pixels`);
    if (Math.abs(canvas.width - cssWide) > 1 || Math.abs(canvas.height - high) > 1 || Math.abs(canvas.left - (wide - cssWide) / 2) > 1)
      throw new Error('the canvas is not the portrait game between two bars');
    if (canvas.pixelsWide !== Math.round(cssWide * ratio) || canvas.pixelsHigh !== high * ratio)
      throw new Error('the canvas does not have a pixel for every pixel of the screen');

    const title = events.find((e) => e.kind === 'milestone' && e.name === 'title');
    await checkShare(page, canvas, ratio, folder, resources, path.join(folder, title.picture));

    const play = events.find((e) => e.kind === 'touch' && e.phase === 'began');
    const at = { x: canvas.left + play.x * canvas.width / WIDTH, y: canvas.top + play.y * canvas.height / HEIGHT, id: 0 };
    await page.touch('touchStart', [at]);
    await page.touch('touchEnd', []);
    await new Promise((resolve) => setTimeout(resolve, 2500)); // the level buttons fly in
    const shot = decodePng(await page.screenshot());
    fs.writeFileSync(path.join(folder, 'web-layout.png'), await page.screenshot());
    const left = Math.round(canvas.left * ratio);
    const game = shrink(crop(shot, left, 0, canvas.pixelsWide, canvas.pixelsHigh), 12);
    const level = events.find((e) => e.kind === 'milestone' && e.name === 'level-screen');
    const expected = shrink(decodePng(fs.readFileSync(path.join(folder, level.picture))), 8);
    const result = comparePictures(game, expected, PIXEL_THRESHOLD);
    const bars = comparePictures(shrink(crop(shot, 0, 0, left, shot.height), 4),
      { width: Math.floor(left / 4), height: Math.floor(shot.height / 4), rgb: Buffer.alloc(Math.floor(left / 4) * Math.floor(shot.height / 4) * 3).fill(Buffer.from(BAR_COLOUR)) }, PIXEL_THRESHOLD);
    console.log(`  after a tap on play: the canvas is ${result.meanDifference.toFixed(2)} from the desktop's level screen, ` +
      `the bar ${bars.meanDifference.toFixed(2)} from lilac`);
    if (result.meanDifference > 12) throw new Error('a tap on the play button did not open the level screen (see web-layout.png)');
    if (bars.meanDifference > 1) throw new Error('the bars beside the game are not the soft lilac (see web-layout.png)');
  } finally {
    await browser.close();
  }
}

async function playAndReload(url, events, folder) {
  const { browser, page } = await newBrowserPage();
  const game = new GamePage(page, url, folder);
  try {
    await game.open();
    const milestone = (name) => {
      const found = events.find((e) => e.kind === 'milestone' && e.name === name);
      if (!found) throw new Error(`the desktop's play has no milestone ${name}`);
      return found;
    };

    // Splash to the end of phase 1, touch for touch.
    const finished = milestone('phase1-complete');
    const phase2 = milestone('phase2');
    const phase2Tap = events.filter((e) => e.kind === 'touch' && e.phase === 'began' && e.frame < phase2.frame).pop();
    const compared = new Set(['splash', 'title', 'level-screen', 'phase1', 'phase1-thorns', 'phase1-ointment',
      'phase1-soap', 'phase1-shower', 'phase1-complete']);
    for (const event of events) {
      if (event.frame >= phase2Tap.frame) break;
      if (event.kind === 'touch') {
        await game.touch(event);
      } else if (compared.has(event.name)) {
        await game.advanceTo(Math.max(event.frame, 1)); // the splash is there before the first frame
        await game.expectPicture(event.name, event.picture);
        // Every picture must come back after a lost context: the rest of phase 1 is compared.
        if (event.name === 'phase1') await game.loseAndRestoreContext();
      }
    }
    // On the level screen again: the back key leads to the title.
    const backAt = phase2Tap.frame;
    await game.backKey(backAt);
    await game.advanceTo(backAt + TITLE_SETTLE_FRAMES);
    await game.expectPicture('title-after-back-key', milestone('title').picture);

    const audio = await page.evaluate(
      '({ ran: __audioSeen.contexts.some((c) => c.state === "running" && c.currentTime > 0), buffersStarted: __audioSeen.buffersStarted })');
    console.log(`  sound: an audio context ran: ${audio.ran}, sound buffers started: ${audio.buffersStarted}`);
    if (!audio.ran) throw new Error('no audio context ran: the game made no sound');
    if (audio.buffersStarted === 0) throw new Error('no sound buffer was played');

    const before = await game.storedSettings();
    if (before.Completlevel?.int !== 1)
      throw new Error(`phase 1 was finished but "Completlevel" is ${JSON.stringify(before.Completlevel)}`);
    await game.waitUntilSaved();

    // A reload: the same page, the progress read back from the browser's storage.
    await game.reload();
    const after = await game.storedSettings();
    console.log(`  after the reload: "Completlevel" is ${JSON.stringify(after.Completlevel)}`);
    if (after.Completlevel?.int !== 1) throw new Error('"Completlevel" did not survive the reload');
    const level = milestone('level-screen');
    for (const event of events) {
      if (event.frame > level.frame) break;
      if (event.kind === 'touch') await game.touch(event);
    }
    await game.advanceTo(level.frame);
    // The level screen stands as long as it did before the tap on phase 2 in the desktop's play:
    // the same tap opens phase 2, which a fresh install would not.
    const shift = level.frame - (phase2Tap.frame - 1);
    for (const event of events)
      if (event.kind === 'touch' && event.frame >= phase2Tap.frame && event.frame < phase2.frame)
        await game.touch({ ...event, frame: event.frame + shift });
    await game.advanceTo(phase2.frame + shift);
    await game.expectPicture('phase2-after-reload', phase2.picture);
  } catch (error) {
    const log = page.console.slice(-40).join('\n');
    error.message += `\n--- the page's last console lines:\n${log}`;
    throw error;
  } finally {
    await browser.close();
  }
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const webBuild = path.resolve(options['web-build']);
  for (const file of ['index.html', 'pawvella.js', 'pawvella.wasm', 'sw.js', 'packs'])
    if (!fs.existsSync(path.join(webBuild, file)))
      throw new Error(`${path.join(webBuild, file)} is missing: make web builds it`);
  const folder = path.resolve(options.work);
  const runs = (step) => options.steps.includes(step);
  const resources = path.resolve(options.resources);
  const events = runs('desktop') ? playOnTheDesktop(path.resolve(options.desktop), resources, folder) : playMadeEarlier(folder);
  const { server, url } = await startServer(webBuild);
  try {
    if (runs('start-up')) await measureStartUp(url, webBuild);
    if (runs('layout')) await checkLayout(url, events, folder, resources);
    if (runs('play')) await playAndReload(`${url}?clock=test&seed=${SEED}`, events, folder);
  } finally {
    server.close();
  }
  if (runs('play')) console.log('the browser build played as the desktop does; progress survived the reload');
  else console.log(`steps passed: ${options.steps.join(', ')}`);
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
