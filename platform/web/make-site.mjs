// Makes the browser build's site from what Emscripten linked (pawvella.js, pawvella.wasm) and the
// resource folder: the resources in packs, fetched in the order a child needs them (the splash's
// before the game starts, the title's while the splash shows, the level screen's and each
// phase's while the title plays); the code and the packs under names that carry a hash of their
// bytes, so a browser may keep them for good; a brotli and a gzip copy of everything that shrinks,
// for the server to send as it is; the web app manifest, the icons and the favicon; the service
// worker that keeps the whole site for offline play, stamped with the build's version; and our
// page, with its messages, loader and the list of packs written into it. Plain Node, no modules.
//
//   node platform/web/make-site.mjs --resources DIR --out DIR [--stamp TEXT]
//
// --stamp changes the version without changing a byte of the game (the browser test's "new
// build").
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// ---- Which pack each resource goes in

// The title picture of each game language, by language id: only the one the game shows is needed
// before the title; the others come last, for a child who picks another language.
export const TITLE_PICTURES = ['Chinese(Simplified).png', 'French.png', 'German.png', 'Spanish.png', 'Russian.png',
  'Korean.png', 'Japanese.png', 'Dutch.png', 'Arabic.png', 'Hindi.png', 'English.png'];

// The main packs, in the order they are fetched; `screens` are the screens (by class name) that
// can be built once this pack and every main pack before it have arrived. The first rule that
// matches a file decides its pack; a file no rule names goes with phase 2's, the first phase that
// offers the chooser's many items, so phases 2 to 4 never miss one.
export const PACKS = [
  { name: 'start', screens: ['SplashScreen'], files: [
    /^Splash_ipad_Potrait@Normal\.png$/, /^waiting_paw\.png$/, /^MAIN SCREEN\.mp3$/] },
  { name: 'title', screens: ['mainScreen_nail'], files: [
    /_mainscreen\.png$/, /^tibbet\.(json|atlas|png)$/, /^(play|multy|setting_btn|sound-on|sound-off|share)\.png$/,
    /^pop\.plist$/, /^particle_star\.png$/, /^pawvella\.mp3$/, /^Other button\.(mp3|m4a)$/, /^particle [12]\.mp3$/,
    /^Language_\d+\.png$/, /^PopUp_/] },
  { name: 'level', screens: ['levelScreen'], files: [
    /^LEVEL SCREEN\.mp3$/, /_levelscreen\.png$/i, /^[lL]evel\d\.png$/, /^back\.png$/] },
  { name: 'phase1', screens: ['Phase1Class', 'Common_Bg_View'], files: [
    /^menu_setting\.png$/, /^Comm_Bg_/, /^Common_Bg_/, /^InjView_/, /^Phase_?0?1_/, /^Phase01_/,
    /^(TextureNail|HalfNail)1_1\.png$/, /^p15_intersect_img\.png$/, /^Phase2_stick\.png$/, /^Anklet_OnChar1\.png$/,
    /^Tatto_onChar1\.png$/, /^TattoNail_1\.png$/, /^hidden box\.png$/, /^particle_/, /\.plist$/,
    /^other button\.mp3$/, /^(hey tibbet is injured|tap botton|remove the thorns|plucker|thorn put in plate|apply the ointment|tube|apply the scrubber|soap rub|wash it properly|water shower|spray on the nails|spray|look nails are sparkling)/,
    // The praise voices, any of which a finished step may say.
    /^(doing good|good 1|good choice|great color|wow|looks so cool|awesome|fantastic|perfect) ?\./] },
  { name: 'phase2', screens: ['Phase2Class'], files: [
    /^(Phase2_|phase2_)/, /^Nail[_ ]/, /^NailColor/, /^Pattern/, /^(TextureNail|HalfNail|halfNail)/, /^CommonPopup/,
    /^Popup_Close_CommonPopup/, /^open popUp window/, /^choose (the nails|a nail design)/, /^apply the nail paint/,
    /^paint brush/, /^now choose the collor/, /^hey tibbet wants beautiful nails/] },
  { name: 'phase3', screens: ['Phase3Class'], files: [
    /^Phase3_/, /^NailArt_/, /^Tatto/, /^Anklet_/, /^choose the nail pattern/, /^it's time for nail tattoo/,
    /^now select the anclat/, /^let's choose the tatto/, /^hey tibbly wants to go out/] },
  { name: 'phase4', screens: ['Phase4Class'], files: [
    /^(Phase4_|phase4_)/, /^dressup_/, /^char_/, /^(Dress|Cap|Glass|Shoes|Belt)_Screen/, /^select the (dress|shoes)/,
    /^now choose the (hat|glares)/, /^it's time for dress up/] },
];
const FALLBACK_PACK = 'phase2';
// Files the page uses itself, not the game: never packed.
const PAGE_ONLY = [/^pawvella-icon-/];

function packOf(file) {
  for (const pack of PACKS) if (pack.files.some((rule) => rule.test(file))) return pack.name;
  return null;
}

// ---- Writing

function hashOf(...buffers) {
  const hash = crypto.createHash('sha256');
  for (const b of buffers) hash.update(b);
  return hash.digest('hex').slice(0, 12);
}

// A pack: a little-endian 32-bit length, a JSON list of [name, bytes] in order, then the files'
// bytes one after another.
function packBytes(files, resources) {
  const contents = files.map((name) => fs.readFileSync(path.join(resources, name)));
  const header = Buffer.from(JSON.stringify(files.map((name, i) => [name, contents[i].length])), 'utf8');
  const length = Buffer.alloc(4);
  length.writeUInt32LE(header.length);
  return Buffer.concat([length, header, ...contents]);
}

// Writes `name` with its brotli and gzip copies where they are at least 3 % smaller; the bytes
// sent for it (the smaller of the brotli copy and the plain file). Pictures and sounds hardly
// shrink: a quick pass decides whether the slow, best one is worth making.
function writeServed(out, name, bytes) {
  const file = path.join(out, name);
  // A name with a hash of its bytes that is there already has these bytes and its copies.
  if (/\.[0-9a-f]{12}\.[a-z]+$/.test(name) && fs.existsSync(file) && fs.statSync(file).size === bytes.length)
    return fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : bytes.length;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  const brotli = (quality) => zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: quality, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const worthIt = (packed) => packed.length <= bytes.length * 0.97;
  fs.rmSync(file + '.br', { force: true });
  fs.rmSync(file + '.gz', { force: true });
  if (!worthIt(brotli(4))) return bytes.length;
  const best = brotli(11);
  fs.writeFileSync(file + '.br', best);
  const gzipped = zlib.gzipSync(bytes, { level: 9 });
  if (worthIt(gzipped)) fs.writeFileSync(file + '.gz', gzipped);
  return Math.min(best.length, bytes.length);
}

// favicon.ico: one 32 x 32 PNG inside the icon container (every browser reads PNG entries).
function icoOf(png) {
  const header = Buffer.alloc(22);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2); // an icon
  header.writeUInt16LE(1, 4); // one image
  header.writeUInt8(32, 6);
  header.writeUInt8(32, 7);
  header.writeUInt16LE(1, 10); // colour planes
  header.writeUInt16LE(32, 12); // bits a pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(22, 18);
  return Buffer.concat([header, png]);
}

export function makeSite({ resources, out, stamp = '' }) {
  const names = fs.readdirSync(resources).filter((n) => fs.statSync(path.join(resources, n)).isFile()).sort();
  const members = new Map([...PACKS.map((p) => [p.name, []])]);
  const fallback = [];
  for (const name of names) {
    if (PAGE_ONLY.some((rule) => rule.test(name))) continue;
    const title = TITLE_PICTURES.indexOf(name);
    if (title >= 0) {
      members.set(`title-${title}`, [name]);
      continue;
    }
    const pack = packOf(name);
    if (pack) members.get(pack).push(name);
    else fallback.push(name);
  }
  members.get(FALLBACK_PACK).push(...fallback);

  const packs = [];
  for (const [name, files] of members) {
    if (files.length === 0) continue;
    const bytes = packBytes(files, resources);
    const file = `packs/${name}.${hashOf(bytes)}.pack`;
    const sent = writeServed(out, file, bytes);
    const main = PACKS.find((p) => p.name === name);
    packs.push({ name, file, bytes: bytes.length, sent, files: files.length, screens: main ? main.screens : [] });
  }
  // Packs of earlier builds go.
  for (const old of fs.readdirSync(path.join(out, 'packs')))
    if (!packs.some((p) => old.startsWith(path.basename(p.file)))) fs.rmSync(path.join(out, 'packs', old));

  // The code, under hashed names. Emscripten's script asks for "pawvella.wasm"; the page answers
  // with the hashed name.
  const code = {};
  for (const [key, name] of [['wasm', 'pawvella.wasm'], ['js', 'pawvella.js']]) {
    const bytes = fs.readFileSync(path.join(out, name));
    code[key] = `pawvella.${hashOf(bytes)}.${key}`;
    for (const old of fs.readdirSync(out))
      if (new RegExp(`^pawvella\\.[0-9a-f]{12}\\.${key}(\\.br|\\.gz)?$`).test(old) && !old.startsWith(code[key]))
        fs.rmSync(path.join(out, old));
    code[`${key}Sent`] = writeServed(out, code[key], bytes);
  }

  // The icons and the manifest.
  const icons = [
    { src: 'icons/pawvella-icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icons/pawvella-icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: 'icons/pawvella-icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ];
  for (const name of ['pawvella-icon-32.png', 'pawvella-icon-192.png', 'pawvella-icon-512.png', 'pawvella-icon-maskable-512.png'])
    writeServed(out, `icons/${name}`, fs.readFileSync(path.join(resources, name)));
  writeServed(out, 'favicon.ico', icoOf(fs.readFileSync(path.join(resources, 'pawvella-icon-32.png'))));
  // The page's pink, and the lilac of the bars beside the game (what a home-screen app opens on).
  const colours = { theme: '#ff6fa8', background: '#dbcceb' };
  const manifest = {
    id: './',
    name: 'Pawvella',
    short_name: 'Pawvella',
    description: 'Run a beauty salon for Tibbet the kitten: a touch-screen game for young children.',
    start_url: './',
    scope: './',
    display: 'fullscreen',
    orientation: 'portrait',
    theme_color: colours.theme,
    background_color: colours.background,
    icons,
  };
  writeServed(out, 'manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

  // The page: its template with the messages, the list of packs and the loader written in.
  const version = hashOf(Buffer.from(stamp), Buffer.from(JSON.stringify({ packs, code })),
    fs.readFileSync(path.join(here, 'index.html')), fs.readFileSync(path.join(here, 'loader.js')),
    fs.readFileSync(path.join(here, 'page_messages.js')), fs.readFileSync(path.join(here, 'service_worker.js')));
  const site = { version, code, packs: packs.map(({ name, file, bytes, screens }) => ({ name, file, bytes, screens })),
    titlePacks: TITLE_PICTURES.map((_, id) => `title-${id}`) };
  const page = fs.readFileSync(path.join(here, 'index.html'), 'utf8')
    .replace('/* page messages */', () => fs.readFileSync(path.join(here, 'page_messages.js'), 'utf8'))
    .replace('/* loader */', () => fs.readFileSync(path.join(here, 'loader.js'), 'utf8')
      .replace('/* site */ null', () => JSON.stringify(site)));
  const pageSent = writeServed(out, 'index.html', Buffer.from(page));

  // The service worker keeps every file the site serves, under this version.
  const kept = ['./', code.js, code.wasm, ...packs.map((p) => p.file), 'manifest.webmanifest', 'favicon.ico',
    ...icons.map((i) => i.src), 'icons/pawvella-icon-32.png'];
  const worker = fs.readFileSync(path.join(here, 'service_worker.js'), 'utf8')
    .replace("'/* version */'", () => JSON.stringify(version))
    .replace('/* files */ []', () => JSON.stringify(kept));
  writeServed(out, 'sw.js', Buffer.from(worker));

  return { version, packs, code, pageSent };
}

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['resources', 'out', 'stamp'].includes(name) || argv[i + 1] === undefined)
      throw new Error(`usage: make-site.mjs --resources DIR --out DIR [--stamp TEXT] (not ${argv[i]})`);
    options[name] = argv[i + 1];
  }
  if (!options.resources || !options.out) throw new Error('make-site.mjs: --resources and --out are needed');
  return options;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    const { version, packs, code, pageSent } = makeSite(parseArguments(process.argv.slice(2)));
    const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
    console.log(`site ${version}: page ${kb(pageSent)}, code ${kb(code.jsSent)} + ${kb(code.wasmSent)} as sent; packs ` +
      packs.filter((p) => !p.name.startsWith('title-')).map((p) => `${p.name} ${kb(p.sent)}`).join(', ') +
      `; ${packs.filter((p) => p.name.startsWith('title-')).length} title pictures`);
  } catch (error) {
    console.error(`make-site: ${error.message}`);
    process.exit(1);
  }
}
