// How fast the browser build opens: cold loads in headless Chromium (a fresh profile each time,
// so nothing is cached) from the local server, and through Chromium's network emulation at
// 10 Mbit/s with 40 ms latency and at 1.6 Mbit/s with 150 ms. The page as built, beside the
// whole-download-first page it replaced, measured by the same harness: the same build opened as
// "?whole" (every pack before the game starts) and served uncompressed, as that page was.
// Medians of five loads, and the frame times on the title. Not a test: it prints figures.
//
//   node bench/web/load_bench.mjs --web-build build-web [--loads 5]
import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from '../../tests/web/chromium.mjs';

const options = { 'web-build': 'build-web', loads: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webBuild = path.resolve(options['web-build']);
const LOADS = Math.max(1, Number(options.loads));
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
    let frameGaps = [];
    if (frameSeconds > 0) {
      await page.evaluate(`(() => {
        const gaps = window.__frameGaps = []; let last = performance.now();
        const tick = (now) => { gaps.push(now - last); last = now; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
      })()`);
      await new Promise((resolve) => setTimeout(resolve, frameSeconds * 1000));
      frameGaps = await page.evaluate('window.__frameGaps.slice(1)');
    }
    return { ...figures, firstFrame: timings.firstFrame, titleInteractive: timings.titleInteractive, frameGaps };
  } finally {
    await browser.close();
  }
}

const ms = (v) => (v === null ? '-' : `${Math.round(v)} ms`);
const kb = (v) => (v === null ? '-' : `${Math.round(v / 1024)} KB`);

console.log(`web load: ${LOADS} cold loads each, headless Chromium (software WebGL), load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
let titleFrames = [];
for (const network of NETWORKS) {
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
if (titleFrames.length) {
  const sorted = [...titleFrames].sort((a, b) => a - b);
  console.log(`  title frame times over 3 s: median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, ` +
    `worst ${sorted[sorted.length - 1].toFixed(1)} ms, ${(1000 * titleFrames.length / titleFrames.reduce((a, b) => a + b, 0)).toFixed(0)} fps`);
}
process.exit(0);
