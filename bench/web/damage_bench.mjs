// What drawing only what changed saves in the browser: the title and the level screen at rest in
// headless Chromium (ANGLE on SwiftShader, no GPU), drawn three ways in the same run: every frame
// whole ("?redraw=all"), only frames that changed, whole, on the default canvas (the page as
// built), and only the changed part on a canvas that keeps its pixels ("?redraw=kept",
// preserveDrawingBuffer). For each: the game's frame work per frame as the page sees it (the
// animation frame's call into the game, with the GL work it asked for finished before the clock
// is read), the frames that drew on the canvas, and the CPU time of the whole browser (every
// Chromium process: the page, the GPU process that rasterises and the compositor) over the same
// seconds. Not a test: it prints figures.
//
//   node bench/web/damage_bench.mjs --web-build build-web [--seconds 5] [--rounds 2]
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from '../../tests/web/chromium.mjs';

const options = { 'web-build': 'build-web', seconds: '5', rounds: '2' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webBuild = path.resolve(options['web-build']);
const SECONDS = Math.max(1, Number(options.seconds));
const ROUNDS = Math.max(1, Number(options.rounds));
if (!fs.existsSync(path.join(webBuild, 'index.html'))) {
  console.error(`damage_bench: no ${webBuild}/index.html; make web builds it`);
  process.exit(1);
}

const WIDTH = 768, HEIGHT = 1024;
const WAYS = [
  { name: 'every frame whole', query: '?redraw=all' },
  { name: 'only changed frames, whole', query: '?redraw=frames' },
  { name: 'only the changed part, canvas kept (as built)', query: '' },
];
// The title's play button, in page pixels (the canvas fills the 768 x 1024 window).
const PLAY_BUTTON = { x: 415, y: HEIGHT - 590 };

// CPU seconds used so far by a process and all its descendants (Linux /proc).
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  for (const [pid, time] of times) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === rootPid) {
        ticks += time;
        break;
      }
      if (!parents.has(p)) break;
    }
  }
  return ticks / 100; // USER_HZ
}

// In the page: the time of each of the game's animation frames, with the GL work finished.
const WATCH_FRAMES = `(() => {
  const gl = document.getElementById('canvas').getContext('webgl');
  const watch = window.__frameWork = { times: [], presentedAtStart: Module._pawvella_frames_presented(),
                                       framesAtStart: Module._pawvella_frame_count() };
  // WebGL's finish() does not wait in Chromium; reading a pixel back does.
  const pixel = new Uint8Array(4);
  let started = 0;
  Module.preMainLoop = () => { started = performance.now(); };
  Module.postMainLoop = () => {
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    watch.times.push(performance.now() - started);
  };
})()`;
const READ_FRAMES = `(() => {
  const watch = window.__frameWork;
  Module.preMainLoop = Module.postMainLoop = null;
  return { times: watch.times, presented: Module._pawvella_frames_presented() - watch.presentedAtStart,
           frames: Module._pawvella_frame_count() - watch.framesAtStart };
})()`;

const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

// The browser's CPU over SECONDS as the page runs on its own, then the game's frame work over
// as many seconds more (reading a pixel back after each frame costs a round trip of its own).
async function measure(page, browser) {
  const presentedAtStart = await page.evaluate('Module._pawvella_frames_presented()');
  const framesAtStart = await page.evaluate('Module._pawvella_frame_count()');
  const cpuBefore = treeCpuSeconds(browser.child.pid);
  const wallBefore = performance.now();
  await sleep(SECONDS);
  const cpu = treeCpuSeconds(browser.child.pid) - cpuBefore;
  const wall = (performance.now() - wallBefore) / 1000;
  const presented = (await page.evaluate('Module._pawvella_frames_presented()')) - presentedAtStart;
  const frames = (await page.evaluate('Module._pawvella_frame_count()')) - framesAtStart;
  await page.evaluate(WATCH_FRAMES);
  await sleep(SECONDS);
  const { times } = await page.evaluate(READ_FRAMES);
  const sorted = times.slice().sort((a, b) => a - b);
  return {
    median: sorted[Math.floor(sorted.length / 2)],
    mean: times.reduce((sum, t) => sum + t, 0) / times.length,
    presented, frames, cores: cpu / wall,
  };
}

async function oneWay(url) {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.navigate(url);
    await page.waitFor('window.Module && Module.pawvellaTimings && Module.pawvellaTimings.titleInteractive', 120,
      'the title to take a tap');
    await page.waitFor('Module.pawvellaAllArrived', 120, 'every pack');
    await sleep(2); // the title's pictures have flown in
    const title = await measure(page, browser);
    await page.touch('touchStart', [{ ...PLAY_BUTTON, id: 0 }]);
    await page.touch('touchEnd', []);
    await sleep(4); // the level buttons fly in and settle into their pulse
    const level = await measure(page, browser);
    return { title, level };
  } finally {
    await browser.close();
  }
}

const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const { server, url } = await startServer(webBuild);
try {
  console.log(`damage in the browser: ${SECONDS} s a screen, ${ROUNDS} rounds, load before ${load()}`);
  const results = WAYS.map(() => []);
  for (let round = 0; round < ROUNDS; ++round)
    for (let w = 0; w < WAYS.length; ++w) results[w].push(await oneWay(`${url}${WAYS[w].query}`));
  const line = (r) => `${r.median.toFixed(2)} ms median (${r.mean.toFixed(2)} mean), ${r.presented} of ${r.frames} ` +
    `frames drawn, browser ${r.cores.toFixed(2)} cores`;
  for (let w = 0; w < WAYS.length; ++w)
    for (const screen of ['title', 'level'])
      for (const r of results[w]) console.log(`  ${WAYS[w].name}, ${screen}: ${line(r[screen])}`);
  console.log(`load after ${load()}`);
} finally {
  server.close();
}
