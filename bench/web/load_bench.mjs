// How fast the browser build opens: cold loads in headless Chromium (a fresh profile each time,
// so nothing is cached) from the local server, and through Chromium's network emulation at
// 10 Mbit/s with 40 ms latency and at 1.6 Mbit/s with 150 ms. The page as built, beside the
// whole-download-first page it replaced, measured by the same harness: the same build opened as
// "?whole" (every pack before the game starts) and served uncompressed, as that page was.
// Medians of five loads, and the frame times on the title and while a finger paints the nails in
// phase 2. Not a test: it prints figures.
//
//   node bench/web/load_bench.mjs --web-build build-web [--loads 5]   (--loads 0: phase 2's frames only)
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from '../../tests/web/chromium.mjs';
import { storeFinishedPhases } from '../../tests/web/stored_progress.mjs';

const options = { 'web-build': 'build-web', loads: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webBuild = path.resolve(options['web-build']);
const LOADS = Math.max(0, Number(options.loads));
if (!fs.existsSync(path.join(webBuild, 'index.html'))) {
  console.error(`load_bench: no ${webBuild}/index.html; make web builds it`);
  process.exit(1);
}

const NETWORKS = [
  { name: 'local server', conditions: null },
  { name: '10 Mbit/s, 40 ms', conditions: { latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 } },
  { name: '1.6 Mbit/s, 150 ms', conditions: { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } },
];
const PAGES = [
  { name: 'packs, compressed', query: '', compress: true },
  { name: 'whole download first', query: '?whole', compress: false },
];

const median = (values) => {
  const sorted = values.filter((v) => v !== null && v !== undefined).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : null;
};

// What the page has fetched (bytes on the wire) up to `until` ms of the page's clock.
const BYTES = `((until) => {
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return entries.filter((e) => e.responseEnd <= until).reduce((sum, e) => sum + (e.transferSize || 0), 0);
})`;

// One cold load; with `frameSeconds`, then the frame times on the title over that long, as the
// browser paces them.
async function coldLoad(url, network, frameSeconds = 0) {
  const browser = await Browser.launch({ width: 768, height: 1024 });
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 768, height: 1024, deviceScaleFactor: 1, mobile: false });
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (network) await page.send('Network.emulateNetworkConditions', { offline: false, ...network });
    await page.navigate(url);
    const timings = await page.waitFor('window.Module && Module.pawvellaTimings && Module.pawvellaTimings.titleInteractive && Module.pawvellaTimings',
      180, 'the title to take a tap');
    await page.waitFor('Module.pawvellaAllArrived', 180, 'every pack');
    const figures = await page.evaluate(`(() => {
      const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
      return { waitingShown: paint ? paint.startTime : null,
               bytesBeforeTap: ${BYTES}(Module.pawvellaTimings.titleInteractive), bytesInAll: ${BYTES}(Infinity) };
    })()`);
    const frameGaps = frameSeconds > 0 ? await page.evaluate(FRAME_GAPS(frameSeconds)) : [];
    return { ...figures, firstFrame: timings.firstFrame, titleInteractive: timings.titleInteractive, frameGaps };
  } finally {
    await browser.close();
  }
}

// The page's animation frames over `seconds`, as the browser paces them: each gap in ms.
const FRAME_GAPS = (seconds) => `new Promise((resolve) => {
  const gaps = []; let last = performance.now(); const end = last + ${seconds * 1000};
  const tick = (now) => { gaps.push(now - last); last = now; if (now < end) requestAnimationFrame(tick); else resolve(gaps.slice(1)); };
  requestAnimationFrame(tick);
})`;

// Phase 2 on the local server, a child who finished phase 1 yesterday: the colour chooser, a
// colour picked, then the paint stick dragged over the four nails and back, a move every 16 ms,
// while the frames are timed. Points of the 768 x 1024 canvas from its top-left corner.
async function phase2PaintFrames(url, seconds) {
  const browser = await Browser.launch({ width: 768, height: 1024 });
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 768, height: 1024, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await storeFinishedPhases(page, url, 1);
    await page.navigate(url);
    await page.waitFor('window.Module && Module.pawvellaTimings && Module.pawvellaTimings.titleInteractive', 60, 'the title to take a tap');
    await page.waitFor('Module.pawvellaAllArrived', 60, 'every pack');
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const tap = async (x, y) => {
      await page.touch('touchStart', [{ x, y, id: 0 }]);
      await page.touch('touchEnd', []);
    };
    const screen = (name) => page.waitFor(`Module.pawvellaScreen === '${name}'`, 20, `the game to show ${name}`);
    await tap(415, 437); // play
    await screen('levelScreen');
    await sleep(1500); // the level buttons fly in
    await tap(114, 468); // phase 2
    await screen('Phase2Class');
    await sleep(1500); // the tools slide in
    await tap(118, 448); // the colour tool
    await sleep(1500); // the chooser grows
    await tap(463, 375); // colour 2
    await sleep(2500); // the paint stick slides in
    const stroke = [[630, 407], [448, 526], [544, 619], [658, 612], [747, 538], [544, 619], [448, 526]];
    await page.touch('touchStart', [{ x: stroke[0][0], y: stroke[0][1], id: 0 }]);
    const timed = page.evaluate(FRAME_GAPS(seconds));
    const end = Date.now() + seconds * 1000;
    for (let step = 0; Date.now() < end; ++step) {
      const t = (step % 60) / 60 * (stroke.length - 1), i = Math.floor(t), f = t - i;
      const [a, b] = [stroke[i], stroke[Math.min(i + 1, stroke.length - 1)]];
      await page.touch('touchMove', [{ x: a[0] + (b[0] - a[0]) * f, y: a[1] + (b[1] - a[1]) * f, id: 0 }]);
      await sleep(16);
    }
    const gaps = await timed;
    await page.touch('touchEnd', []);
    const painted = await page.evaluate('Module.pawvellaScreen');
    if (painted !== 'Phase2Class') throw new Error(`painting left phase 2 for ${painted}`);
    return gaps;
  } finally {
    await browser.close();
  }
}

const frameFigures = (gaps) => {
  const sorted = [...gaps].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, worst ${sorted[sorted.length - 1].toFixed(1)} ms, ` +
    `${(1000 * gaps.length / gaps.reduce((a, b) => a + b, 0)).toFixed(0)} fps`;
};

const ms = (v) => (v === null ? '-' : `${Math.round(v)} ms`);
const kb = (v) => (v === null ? '-' : `${Math.round(v / 1024)} KB`);

console.log(`web load: ${LOADS} cold loads each, headless Chromium (software WebGL), load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
let titleFrames = [];
for (const network of LOADS > 0 ? NETWORKS : []) {
  for (const kind of PAGES) {
    const { url, stop } = await startServer(webBuild, 0, { compress: kind.compress });
    const runs = [];
    try {
      for (let i = 0; i < LOADS; ++i) {
        // The title's frames, on the page as built, after its first local load.
        const frames = !network.conditions && kind.compress && i === 0 ? 3 : 0;
        runs.push(await coldLoad(url + kind.query, network.conditions, frames));
        if (frames) titleFrames = runs[i].frameGaps;
      }
    } finally {
      await stop();
    }
    const m = (key) => median(runs.map((r) => r[key]));
    console.log(`  ${network.name.padEnd(19)} ${kind.name.padEnd(21)} picture and words of waiting ${ms(m('waitingShown'))}, ` +
      `first drawn frame ${ms(m('firstFrame'))}, title takes a tap ${ms(m('titleInteractive'))}; ` +
      `fetched ${kb(m('bytesBeforeTap'))} before the tap, ${kb(m('bytesInAll'))} in all`);
  }
}
if (titleFrames.length) console.log(`  title frame times over 3 s: ${frameFigures(titleFrames)}`);
{
  const { url, stop } = await startServer(webBuild, 0, { compress: true });
  try {
    console.log(`  phase 2 frame times over 3 s of painting: ${frameFigures(await phase2PaintFrames(url, 3))}`);
  } finally {
    await stop();
  }
}
process.exit(0);
