// The browser build's progress when the browser's storage misbehaves, played in headless Chromium
// through the DevTools protocol: records damaged before the page opens, two tabs of one profile,
// a write the browser refuses, storage blocked, and storage cleared in the middle of a game. Each
// case drives the real game with touches (the title's sound switch saves a setting) and checks
// what the page shows and what the browser's storage holds afterwards, and after a reload.
//
//   node tests/web/storage_test.mjs --web-build build-web --resources build/Resources [--case NAME]
//
// NAME is one of damagedRecords, twoTabs, refusedWrite, blockedStorage, clearedStorage (CTest runs
// each as its own test); without it every case runs.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { startServer } from '../../platform/web/serve.mjs';
import { Browser } from './chromium.mjs';
import { decodePng } from './pictures.mjs';

const WIDTH = 768, HEIGHT = 1024;
const FOLDER = '/data';
// The title's settings button (authored points, origin bottom-left) and the gap between the
// buttons of the panel it slides out.
const SETTINGS_BUTTON = { x: 60, y: 981 };
const PANEL_GAP = 15;

// The page's own words, from the table the page loads.
const pageMessages = (() => {
  const context = {};
  vm.runInNewContext(fs.readFileSync(new URL('../../platform/web/page_messages.js', import.meta.url), 'utf8'), context);
  return context.PawvellaPageMessages;
})();
const words = (code, key) => pageMessages.forCode(code)[key];

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['web-build', 'resources', 'case'].includes(name) || argv[i + 1] === undefined)
      throw new Error(`usage: storage_test.mjs --web-build DIR --resources DIR [--case NAME] (not ${argv[i]})`);
    options[name] = argv[i + 1];
  }
  for (const needed of ['web-build', 'resources'])
    if (!options[needed]) throw new Error(`storage_test.mjs: --${needed} is missing`);
  return options;
}

// Records every notice the page shows, as the player saw it.
const NOTICE_WATCH = `(() => {
  window.__notices = [];
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes)
        if (node.id === 'progress-notice') __notices.push({ text: node.textContent, lang: node.lang });
  }).observe(document, { childList: true, subtree: true });
})();`;

// A settings file as the game writes it.
function settingsText(values) {
  const typed = {};
  for (const [key, value] of Object.entries(values))
    typed[key] = typeof value === 'boolean' ? { bool: value } : Number.isInteger(value) ? { int: value } : { float: value };
  return JSON.stringify({ format: 1, values: typed });
}

const RETURNING_PLAYER = { Completlevel: 3, IsSoundOn: true };

class GamePage {
  constructor(browser, page, url, soundOffset) {
    this.browser = browser;
    this.page = page;
    this.url = url;
    this.origin = url.replace(/\/$/, '');
    this.soundOffset = soundOffset;
  }

  static async open(browser, url, soundOffset, { language = null } = {}) {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: NOTICE_WATCH });
    if (language) {
      const userAgent = await page.evaluate('navigator.userAgent');
      await page.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: language });
    }
    return new GamePage(browser, page, url, soundOffset);
  }

  // A page of the game's site that is not the game: for reading and writing its storage behind
  // the game's back.
  async openBeside() {
    await this.page.navigate(`${this.url}no-game-here`);
  }

  // Replaces what the browser holds for the game by `records` ({path: {text, timestamp, noContents}}),
  // in the layout the game stores (one record a file, the file's path as key).
  async seed(records, version = 21) {
    await this.openBeside();
    await this.page.evaluate(`new Promise((resolve, reject) => {
      const remove = indexedDB.deleteDatabase('${FOLDER}');
      remove.onerror = () => reject(remove.error);
      remove.onsuccess = () => {
        const open = indexedDB.open('${FOLDER}', ${version});
        open.onupgradeneeded = () => {
          if (!open.result.objectStoreNames.contains('FILE_DATA'))
            open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const database = open.result;
          const transaction = database.transaction('FILE_DATA', 'readwrite');
          transaction.objectStore('FILE_DATA').clear();
          const records = ${JSON.stringify(records)};
          for (const [name, record] of Object.entries(records)) {
            const value = { timestamp: record.timestamp ?? new Date(Date.now() - 60000), mode: 33188 };
            if (!record.noContents) value.contents = new TextEncoder().encode(record.text);
            transaction.objectStore('FILE_DATA').put(value, '${FOLDER}/' + name);
          }
          transaction.oncomplete = () => { database.close(); resolve(); };
          transaction.onabort = () => reject(transaction.error);
        };
      };
    })`);
  }

  // Writes one file's record as another page of the site would.
  async storeBehindTheGame(name, text) {
    await this.page.evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('${FOLDER}', 21);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const database = open.result;
        const transaction = database.transaction('FILE_DATA', 'readwrite');
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188,
          contents: new TextEncoder().encode(${JSON.stringify(text)}) }, '${FOLDER}/${name}');
        transaction.oncomplete = () => { database.close(); resolve(); };
        transaction.onabort = () => reject(transaction.error);
      };
    })`);
  }

  // What the browser's storage holds: {file name: {values, dated}} for the settings files.
  async stored() {
    return this.page.evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('${FOLDER}');
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const database = open.result, found = {};
        const cursor = database.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) { database.close(); resolve(found); return; }
          const name = String(at.key).slice('${FOLDER}/'.length), value = at.value || {};
          let values = null;
          try { values = JSON.parse(new TextDecoder().decode(value.contents)).values; } catch (e) {}
          found[name] = { values, dated: value.timestamp instanceof Date, bytes: value.contents ? value.contents.length : null };
          at.continue();
        };
      };
    })`);
  }

  async launch(query = '') {
    await this.page.navigate(`${this.url}?clock=test${query}`);
    await this.waitForLaunch();
  }

  async waitForLaunch() {
    await this.page.waitFor('!!(window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched)', 60,
      'the game to launch');
  }

  async reload() {
    await this.page.reload();
    await this.waitForLaunch();
  }

  launched() {
    return this.page.evaluate('!!(window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched)');
  }

  async frames(count) {
    const target = (await this.page.evaluate('Module._pawvella_frame_count()')) + count;
    await this.page.evaluate(`Module._pawvella_grant_frames(${count})`);
    await this.page.waitFor(`Module._pawvella_frame_count() >= ${target}`, 60, `${count} frames`);
  }

  async toTitle() {
    await this.page.evaluate('Module._pawvella_grant_frames(400)');
    await this.page.waitFor('Module.pawvellaTimings.titleInteractive', 60, 'the title to take touches');
  }

  async tap(x, y) {
    const point = { x, y: HEIGHT - y, id: 0 };
    await this.page.touch('touchStart', [point]);
    await this.frames(1);
    await this.page.touch('touchEnd', []);
    await this.frames(1);
  }

  // The title's settings panel opened and its sound switch turned: the game saves the setting.
  async toggleSound({ closeThePanel = true } = {}) {
    await this.tap(SETTINGS_BUTTON.x, SETTINGS_BUTTON.y);
    await this.frames(70); // the panel slides out and wakes up
    await this.tap(SETTINGS_BUTTON.x + this.soundOffset, SETTINGS_BUTTON.y);
    if (!closeThePanel) return;
    await this.tap(SETTINGS_BUTTON.x, SETTINGS_BUTTON.y);
    await this.frames(70);
  }

  // The settings as the game holds them in its folder.
  async gameSettings() {
    const text = await this.page.evaluate(
      "(() => { try { return Module.FS.readFile('/data/settings.json', {encoding: 'utf8'}); } catch (e) { return null; } })()");
    return text ? JSON.parse(text).values : {};
  }

  async waitUntilSaved(saves = 1, seconds = 30) {
    await this.page.waitFor(`Module.pawvellaSaves >= ${saves} && !Module.pawvellaSaving`, seconds,
      "the game's progress to reach the browser's storage");
  }

  notices() {
    return this.page.evaluate('window.__notices');
  }

  // The panel a tab shows when another one plays: its words, or null.
  panel() {
    return this.page.evaluate(`(() => { const p = document.getElementById('tab-panel');
      return p ? { text: p.querySelector('p').textContent, button: p.querySelector('button').textContent } : null; })()`);
  }

  async waitForPanel(text) {
    await this.page.waitFor(`(() => { const p = document.getElementById('tab-panel'); return p && p.querySelector('p').textContent === ${JSON.stringify(text)}; })()`,
      20, `the panel "${text}"`);
  }

  // The player turns to this tab (a tab in the background gets no input).
  front() {
    return this.page.send('Page.bringToFront');
  }

  // A click on the panel's button where the player sees it.
  async pressPanelButton() {
    await this.front();
    const at = await this.page.evaluate(`(() => { const r = document.querySelector('#tab-panel button').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.page.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.page.targetId });
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

function expectSettings(values, wanted, where) {
  for (const [key, value] of Object.entries(wanted)) {
    const stored = values?.[key];
    const got = stored && (stored.int ?? stored.bool ?? stored.float);
    expect(got === value, `${where}: "${key}" is ${JSON.stringify(stored)}, not ${value}`);
  }
}

async function expectNotices(game, count, text, lang, where) {
  const notices = await game.notices();
  expect(notices.length === count, `${where}: the page showed ${notices.length} notices, not ${count}: ${JSON.stringify(notices)}`);
  for (const notice of notices)
    expect(notice.text === text && notice.lang === lang,
      `${where}: the notice says "${notice.text}" (${notice.lang}), not "${text}" (${lang})`);
}

// ---- The cases

// One bad record costs that record alone: the game starts with the stored progress, later saves
// reach the storage, and the settings and their backup still hold the level.
const BAD_RECORDS = [
  { name: 'a picture record with no contents beside good settings',
    records: { 'Image_Save.png': { noContents: true }, 'settings.json': { text: settingsText(RETURNING_PLAYER) },
      'settings.json.bak': { text: settingsText(RETURNING_PLAYER) } } },
  { name: 'a settings record with no contents beside a good backup',
    records: { 'settings.json': { noContents: true }, 'settings.json.bak': { text: settingsText(RETURNING_PLAYER) } } },
  { name: 'a settings record whose timestamp is not a date',
    records: { 'settings.json': { text: settingsText(RETURNING_PLAYER), timestamp: 'yesterday' },
      'settings.json.bak': { text: settingsText(RETURNING_PLAYER), timestamp: 12345 } } },
];

async function damagedRecords(url, soundOffset) {
  // Each case in a browser of its own, so nothing of one case's page lingers into the next.
  for (const testCase of BAD_RECORDS) {
    const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
    const game = await GamePage.open(browser, url, soundOffset);
    try {
      await game.seed(testCase.records);
      await game.launch();
      await game.toTitle();
      // The game writes its start-up settings at once: over what it read, the level included.
      await game.waitUntilSaved(1);
      expectSettings(await game.gameSettings(), { Completlevel: 3 }, `${testCase.name}: the game started with`);
      await game.toggleSound();
      await game.waitUntilSaved(2);
      const stored = await game.stored();
      for (const file of ['settings.json', 'settings.json.bak']) {
        expectSettings(stored[file]?.values, { Completlevel: 3, IsSoundOn: false }, `${testCase.name}: the stored ${file}`);
        expect(stored[file].dated, `${testCase.name}: the stored ${file} has no date`);
      }
      await expectNotices(game, 0, '', '', testCase.name);
      await game.reload();
      expectSettings(await game.gameSettings(), { Completlevel: 3, IsSoundOn: false }, `${testCase.name}: after a reload`);
      console.log(`  ${testCase.name}: level 3 kept, later saves stored, nothing said`);
    } catch (error) {
      error.message += `\n--- the page's last console lines:\n${game.page.console.slice(-30).join('\n')}`;
      throw error;
    } finally {
      await browser.close();
    }
  }
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  try {
    await unreadableStorage(await GamePage.open(browser, url, soundOffset));
  } finally {
    await browser.close();
  }
}

// Stored progress the game cannot read at all (a database a newer build made): the game plays,
// says that progress will not be kept, and never writes over what is stored.
async function unreadableStorage(game) {
  await game.seed({ 'settings.json': { text: settingsText(RETURNING_PLAYER) } }, 22);
  await game.launch();
  await game.toTitle();
  await game.toggleSound();
  expectSettings(await game.gameSettings(), { IsSoundOn: false }, 'the game beside storage it cannot read');
  await expectNotices(game, 1, words('en', 'progressNotKept'), 'en', 'storage that cannot be read');
  await game.openBeside();
  expectSettings((await game.stored())['settings.json']?.values, { Completlevel: 3, IsSoundOn: true },
    'the storage the game could not read, after it played');
  console.log('  storage a newer build made: left as it was, said once');
}

// Two tabs of one profile: one plays, the other says so and can take over; the tab that handed
// over never saves again, and takes back what the other stored.
async function twoTabs(url, soundOffset) {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  try {
    const first = await GamePage.open(browser, url, soundOffset);
    await first.seed({ 'settings.json': { text: settingsText(RETURNING_PLAYER) } });
    await first.launch();
    await first.toTitle();
    await first.waitUntilSaved(1);

    const second = await GamePage.open(browser, url, soundOffset);
    await second.page.navigate(`${url}?clock=test`);
    await second.waitForPanel(words('en', 'openInAnotherTab'));
    expect(!(await second.launched()), 'the second tab started the game while the first plays');
    expect((await second.panel()).button === words('en', 'playHere'), 'the second tab offers no button to play there');

    await second.pressPanelButton();
    await second.waitForLaunch();
    await first.waitForPanel(words('en', 'playedInAnotherTab'));
    await second.front();
    await second.toTitle();
    await second.toggleSound();
    await second.waitUntilSaved(1);
    expectSettings((await second.stored())['settings.json'].values, { Completlevel: 3, IsSoundOn: false },
      'the storage after the second tab turned the sound off');

    // The first tab is touched where its sound switch was, and given frames: nothing of it
    // reaches the storage.
    await first.front();
    await first.page.evaluate('Module._pawvella_grant_frames(400)');
    for (const x of [SETTINGS_BUTTON.x, SETTINGS_BUTTON.x + soundOffset, SETTINGS_BUTTON.x + soundOffset]) {
      await first.page.touch('touchStart', [{ x, y: HEIGHT - SETTINGS_BUTTON.y, id: 0 }]);
      await first.page.touch('touchEnd', []);
      await new Promise((resolve) => setTimeout(resolve, 1500));
    }
    expectSettings((await second.stored())['settings.json'].values, { Completlevel: 3, IsSoundOn: false },
      'the storage after the first tab was played on');

    // The first tab takes the game back, with what the second stored.
    await first.page.evaluate('window.__beforeTheButton = true');
    await first.pressPanelButton(); // which reloads the tab
    await first.page.waitFor('!window.__beforeTheButton && !!(window.Module && Module.pawvellaTimings && Module.pawvellaTimings.launched)',
      60, 'the first tab to take the game back');
    await second.waitForPanel(words('en', 'playedInAnotherTab'));
    expectSettings(await first.gameSettings(), { Completlevel: 3, IsSoundOn: false }, 'the first tab after taking over');
    console.log('  two tabs: the second waited, took over, and the first took back what the second stored');

    // A tab that waits starts by itself when the playing one closes.
    await second.close();
    const third = await GamePage.open(browser, url, soundOffset);
    await third.page.navigate(`${url}?clock=test`);
    await third.waitForPanel(words('en', 'openInAnotherTab'));
    await first.close();
    await third.waitForLaunch();

    // A page that stores progress behind the game's back (a build without the lock): the game's
    // next save leaves it, and the tab says the game is played elsewhere.
    const beside = await GamePage.open(browser, url, soundOffset);
    await beside.openBeside();
    await third.front();
    await third.toTitle();
    await beside.storeBehindTheGame('settings.json', settingsText({ Completlevel: 4, IsSoundOn: false }));
    await third.toggleSound({ closeThePanel: false }); // the tab stops at the save
    await third.waitForPanel(words('en', 'playedInAnotherTab'));
    expectSettings((await beside.stored())['settings.json'].values, { Completlevel: 4 },
      'the storage after the game saved over what another page stored');
    console.log('  a waiting tab started when the playing one closed; a record stored behind the game was left as it was');
  } finally {
    await browser.close();
  }
}

// A write the browser refuses (its quota) is tried again until it lands, and the page says once,
// in the game's language, that progress may not be kept.
async function refusedWrite(url, soundOffset) {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  try {
    const game = await GamePage.open(browser, url, soundOffset, { language: 'fr-FR' });
    await game.page.send('Storage.overrideQuotaForOrigin', { origin: game.origin, quotaSize: 1000 });
    await game.launch();
    await game.toTitle();
    await game.page.waitFor('Module.pawvellaSaveFailures > 0', 20, 'a refused save');
    await game.toggleSound();
    await game.page.waitFor('Module.pawvellaSaveFailures > 1', 20, 'a second refused save');
    await expectNotices(game, 1, words('fr', 'progressMayNotBeKept'), 'fr', 'writes refused');
    // Room again: the game saves nothing new, yet what was refused lands.
    await game.page.send('Storage.overrideQuotaForOrigin', { origin: game.origin });
    await game.waitUntilSaved(1, 90);
    await game.reload();
    expectSettings(await game.gameSettings(), { IsSoundOn: false }, 'after room was made and the page reloaded');
    console.log('  a refused write: said once in French, stored once the browser had room');
  } finally {
    await browser.close();
  }
}

// Storage blocked for the site: the game plays, and the page says once that progress may not be
// kept, in the game's language (the device's, here: no pick of the player's was stored).
async function blockedStorage(url, soundOffset) {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT,
    preferences: { profile: { default_content_setting_values: { cookies: 2 } } } });
  try {
    const game = await GamePage.open(browser, url, soundOffset, { language: 'de-DE' });
    await game.launch();
    await game.toTitle();
    await game.toggleSound();
    expectSettings(await game.gameSettings(), { IsSoundOn: false }, 'the game with its storage blocked');
    await game.toggleSound();
    await expectNotices(game, 1, words('de', 'progressNotKept'), 'de', 'storage blocked');
    console.log('  storage blocked: the game plays, said once in German');
  } finally {
    await browser.close();
  }
}

// The site's data cleared in the middle of a game: the page says so once, in the language the
// player picked, and the store opens again, so the saves after it (and all the game holds) land.
async function clearedStorage(url, soundOffset) {
  const browser = await Browser.launch({ width: WIDTH, height: HEIGHT });
  try {
    const game = await GamePage.open(browser, url, soundOffset);
    const dutchPlayer = { ...RETURNING_PLAYER, IsLocalAppLanguage: true, MyMultiLanguageID: 7 };
    await game.seed({ 'settings.json': { text: settingsText(dutchPlayer) }, 'settings.json.bak': { text: settingsText(dutchPlayer) } });
    await game.launch();
    await game.toTitle();
    await game.waitUntilSaved(1);
    await game.page.send('Storage.clearDataForOrigin', { origin: game.origin, storageTypes: 'indexeddb' });
    await game.toggleSound();
    await game.waitUntilSaved(2);
    expectSettings((await game.stored())['settings.json']?.values, { Completlevel: 3, IsSoundOn: false, MyMultiLanguageID: 7 },
      'the storage after it was cleared and the sound turned off');
    await game.toggleSound();
    await game.waitUntilSaved(3);
    await expectNotices(game, 1, words('nl', 'progressMayNotBeKept'), 'nl', 'storage cleared');
    await game.reload();
    expectSettings(await game.gameSettings(), { Completlevel: 3, IsSoundOn: true, MyMultiLanguageID: 7 },
      'after the clearing, two saves and a reload');
    console.log('  storage cleared mid-game: said once in Dutch, saves stored again');
  } finally {
    await browser.close();
  }
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const webBuild = path.resolve(options['web-build']);
  if (!fs.existsSync(path.join(webBuild, 'index.html')))
    throw new Error(`${path.join(webBuild, 'index.html')} is missing: make web builds it`);
  // The sound switch is the panel's first button beside the settings button.
  const soundWidth = decodePng(fs.readFileSync(path.join(path.resolve(options.resources), 'sound-on.png'))).width;
  const soundOffset = soundWidth + PANEL_GAP;
  const { server, url } = await startServer(webBuild);
  const cases = { damagedRecords, twoTabs, refusedWrite, blockedStorage, clearedStorage };
  const only = options.case;
  if (only && !cases[only]) throw new Error(`storage_test.mjs: no case ${only} (${Object.keys(cases).join(', ')})`);
  try {
    for (const [name, run] of Object.entries(cases)) {
      if (only && only !== name) continue;
      console.log(`${name}:`);
      await run(url, soundOffset);
    }
  } finally {
    server.close();
  }
  console.log(`the game's progress survived ${only ? `the case ${only}` : "every fault of the browser's storage"}`);
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
