// The browser build draws only what changed: the same play on two pages, one as built (only the
// changed part drawn again, on a canvas that keeps its pixels) and one drawing every frame whole
// ("?redraw=all"), each frame 1/60 s on the page's test clock with the same seed, the same touches
// at the same frames. The splash, standing still, draws nothing after its first frames. Through
// stretches of the title and the level screen at rest, a resize and a
// lost and restored WebGL context, what the two pages show must be the same to the last bit. Stale
// squares painted on the canvas between two frames show what a frame drew again: on the page as
// built, a frame at rest leaves most of them (only the changed part is drawn), the page drawing
// whole frames none, and neither page leaves any in the first frame after a resize or a restored
// context, whose canvas holds nothing the game drew.
//
//   node tests/web/damage_test.mjs --web-build build-web
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from './chromium.mjs';
import { decodePng } from './pictures.mjs';

const WIDTH = 768, HEIGHT = 1024;
const SEED = 7;
// The title's play button, in page pixels; a narrower window, as a phone in portrait.
const PLAY_BUTTON = { x: 415, y: HEIGHT - 590, id: 0 };
const NARROW = { width: 600, height: HEIGHT };
// The stale squares: 4 pixels, every 64, in a colour the game never shows.
const SQUARE = 4, SPACING = 64, STALE = [255, 0, 255];

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options['web-build']) throw new Error('usage: damage_test.mjs --web-build DIR');
const webBuild = path.resolve(options['web-build']);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pawvella-damage-'));

class Page {
  static async open(url) {
    const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.navigate(url);
    // Every pack first, so that no screen waits for its files at a frame of its own.
    await page.waitFor('!!(window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched && ' +
      'Module.pawvellaAllArrived)', 120, 'the game to launch with all its files');
    return Object.assign(new Page(), { browser, page });
  }

  frame() {
    return this.page.evaluate('Module._pawvella_frame_count()');
  }

  presented() {
    return this.page.evaluate('Module._pawvella_frames_presented()');
  }

  // Lets `count` more frames run and waits for the last of them.
  async frames(count) {
    const target = (await this.frame()) + count;
    await this.page.evaluate(`new Promise((resolve, reject) => {
      Module._pawvella_grant_frames(${count});
      const deadline = performance.now() + 120000;
      const check = () => {
        if (Module._pawvella_frame_count() >= ${target}) return resolve();
        if (performance.now() > deadline) return reject(new Error('frame ${target} never came'));
        requestAnimationFrame(check);
      };
      check();
    })`);
  }

  async tap(point) {
    await this.page.touch('touchStart', [point]);
    await this.page.touch('touchEnd', []);
  }

  // Squares on the canvas outside the game's frame, in WebGL's own pixels (origin bottom-left).
  paintStaleSquares() {
    return this.page.evaluate(`(() => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl');
      gl.enable(gl.SCISSOR_TEST);
      gl.clearColor(${STALE.map((c) => c / 255).join(', ')}, 1);
      for (let y = ${SPACING / 2}; y < canvas.height; y += ${SPACING})
        for (let x = ${SPACING / 2}; x < canvas.width; x += ${SPACING}) {
          gl.scissor(x, y, ${SQUARE}, ${SQUARE});
          gl.clear(gl.COLOR_BUFFER_BIT);
        }
      gl.disable(gl.SCISSOR_TEST);
    })()`);
  }

  async picture() {
    return decodePng(await this.page.screenshot());
  }

  close() {
    return this.browser.close();
  }
}

// How many of the stale squares a picture still shows, of how many.
function staleSquares(picture) {
  let left = 0, all = 0;
  for (let y = SPACING / 2; y < picture.height; y += SPACING)
    for (let x = SPACING / 2; x < picture.width; x += SPACING) {
      const row = picture.height - 1 - (y + SQUARE / 2), at = 3 * (row * picture.width + x + SQUARE / 2);
      ++all;
      if (STALE.every((c, k) => picture.rgb[at + k] === c)) ++left;
    }
  return { left, all };
}

function savePictures(name, pictures) {
  // Raw RGB with its size in the name: enough to look at with any tool, and no encoder needed.
  for (const [side, picture] of Object.entries(pictures))
    fs.writeFileSync(path.join(work, `${name}-${side}-${picture.width}x${picture.height}.rgb`), picture.rgb);
}

const failures = [];
function expect(condition, message) {
  if (!condition) failures.push(message);
  console.log(`  ${condition ? 'ok' : 'FAILED'}: ${message}`);
}

// At the game's own size the two pages must match to the last bit. In the narrower window the
// pictures are scaled, off whole pixels: a picture cut where an opaque one covers it is sampled a
// fraction of a texel differently along its cuts, and the cuts move with what covers it, so
// pixels left from an earlier frame may be a level or a few from a whole frame's (measured: at
// most 1 level in 0.05 % of the pixels with the screen laid out again for the window; at most 5
// levels in 0.4 % with the old layout stretched over it). Stale pixels of a moved picture are
// tens of levels out.
const EXACT = { mostLevels: 0, mostShare: 0 };
const STRETCHED = { mostLevels: 8, mostShare: 0.01 };

async function expectSamePictures(name, changes, whole, tolerance = EXACT) {
  const [a, b] = [await changes.picture(), await whole.picture()];
  const sameSize = a.width === b.width && a.height === b.height;
  let differing = 0, mostLevels = 0;
  if (sameSize)
    for (let i = 0; i < a.rgb.length; i += 3) {
      const levels = Math.max(...[0, 1, 2].map((c) => Math.abs(a.rgb[i + c] - b.rgb[i + c])));
      if (levels > 0) ++differing;
      mostLevels = Math.max(mostLevels, levels);
    }
  const share = differing / (a.width * a.height);
  const same = sameSize && mostLevels <= tolerance.mostLevels && share <= tolerance.mostShare;
  if (!same) savePictures(name, { changes: a, whole: b });
  expect(same, `${name}: drawn only where it changed, the same picture as drawn whole (${differing} pixels differ, ` +
    `by at most ${mostLevels} levels; ${a.width} x ${a.height} against ${b.width} x ${b.height})` + (same ? '' : `; see ${work}`));
}

// The stale squares one frame leaves on each page, after `before` (run on both pages).
async function squaresAfterAFrame(pages, before = async () => {}) {
  const counts = [];
  for (const page of pages) {
    await before(page);
    await page.paintStaleSquares();
    await page.frames(1);
    counts.push(staleSquares(await page.picture()));
  }
  return counts;
}

async function main() {
  const { server, url } = await startServer(webBuild);
  const query = `?clock=test&seed=${SEED}`;
  let changes = null, whole = null;
  try {
    changes = await Page.open(`${url}${query}`);
    whole = await Page.open(`${url}${query}&redraw=all`);
    const pages = [changes, whole];
    const both = async (step) => { for (const page of pages) await step(page); };

    // The splash, then the title until its pictures have flown in.
    await both(async (page) => {
      await page.frames(1);
      await page.page.waitFor("Module.pawvellaTimings.firstFrame", 30, 'the first frame');
    });
    // The splash stands still until the title comes: nothing is drawn after its first frames.
    await both((page) => page.frames(9));
    const splashAt = await changes.presented();
    await both((page) => page.frames(30));
    const splashFrames = (await changes.presented()) - splashAt;
    console.log(`  the splash, standing still: ${splashFrames} of 30 frames drew on the canvas`);
    expect(splashFrames === 0, 'a screen with nothing moving draws no frames');
    while (!(await changes.page.evaluate('!!Module.pawvellaTimings.titleInteractive'))) await changes.frames(30);
    const titleAt = (await changes.frame()) + 120;
    await both(async (page) => page.frames(titleAt - (await page.frame())));

    for (const [screen, reach] of [
      ['title', async () => {}],
      ['level screen', async () => {
        await both((page) => page.tap(PLAY_BUTTON));
        await both((page) => page.frames(240)); // the buttons fly in and settle into their pulse
      }]]) {
      await reach();
      const presentedBefore = await changes.presented();
      for (let stretch = 0; stretch < 3; ++stretch) {
        await both((page) => page.frames(20));
        await expectSamePictures(`the ${screen} at rest, ${stretch + 1} × 20 frames on`, changes, whole);
      }
      console.log(`  the ${screen}: ${(await changes.presented()) - presentedBefore} of 60 frames drew on the canvas`);
    }

    // On the level screen at rest a frame draws only the part that changed.
    const [atRest, atRestWhole] = await squaresAfterAFrame(pages);
    console.log(`  a frame at rest drew ${atRest.all - atRest.left} of ${atRest.all} squares of the canvas again ` +
      `(drawing whole: ${atRestWhole.all - atRestWhole.left})`);
    expect(atRest.left > atRest.all / 2, 'at rest, only the part that changed is drawn again');
    expect(atRestWhole.left === 0, 'every frame whole with ?redraw=all');

    // A narrower window: the canvas takes its size (and loses its pixels), and the next frame is whole.
    const resized = await squaresAfterAFrame(pages, async (page) => {
      await page.page.send('Emulation.setDeviceMetricsOverride', { ...NARROW, deviceScaleFactor: 1, mobile: false });
      await page.page.waitFor(`document.getElementById('canvas').width === ${NARROW.width}`, 10, 'the canvas to take the new size');
    });
    expect(resized.every((c) => c.left === 0), 'the first frame after a resize is drawn whole');
    await both((page) => page.frames(30));
    await expectSamePictures('the level screen in a narrower window', changes, whole, STRETCHED);

    // The WebGL context lost and given back: the next frame is whole.
    const restored = await squaresAfterAFrame(pages, (page) => page.page.evaluate(`new Promise((resolve, reject) => {
      const canvas = document.getElementById('canvas');
      const loser = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      if (!loser) return reject(new Error('no WEBGL_lose_context'));
      canvas.addEventListener('webglcontextlost', () => setTimeout(() => loser.restoreContext(), 0), { once: true });
      canvas.addEventListener('webglcontextrestored', () => setTimeout(resolve, 0), { once: true });
      loser.loseContext();
    })`));
    expect(restored.every((c) => c.left === 0), 'the first frame after a restored context is drawn whole');
    await both((page) => page.frames(30));
    await expectSamePictures('the level screen after a restored context', changes, whole, STRETCHED);
  } finally {
    if (changes) await changes.close();
    if (whole) await whole.close();
    server.close();
  }
  if (failures.length) throw new Error(`${failures.length} check(s) failed:\n  ${failures.join('\n  ')}`);
  console.log('the browser draws only what changed, with the pictures of whole frames');
  fs.rmSync(work, { recursive: true, force: true });
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
