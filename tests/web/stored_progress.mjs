// Progress as a child who finished phases before would have it, for the browser tests and
// benchmarks: the settings record the game keeps, put in the browser's storage from a page of the
// site without the game (one record a file, keyed by its path).
export async function storeFinishedPhases(page, url, finished) {
  await page.navigate(`${url}no-game-here`);
  await page.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const database = open.result;
      const transaction = database.transaction('FILE_DATA', 'readwrite');
      const text = JSON.stringify({ format: 1, values: { Completlevel: { int: ${finished} } } });
      transaction.objectStore('FILE_DATA').put(
        { timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) }, '/data/settings.json');
      transaction.oncomplete = () => { database.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
  })`);
}
