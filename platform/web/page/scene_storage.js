// The scene files kept in this browser, shared by every page of the site: one IndexedDB
// database whose store holds each file's bytes and a version that every write raises. A write
// is one transaction, so it keeps all the files it writes or none (a full quota aborts it and
// leaves what was stored); a read is one transaction too, so it sees the files of one write
// and the version they were written with. Each write is told to the site's other pages over a
// BroadcastChannel.
'use strict';

const SceneStorage = (() => {
  const kDatabase = 'quorvane-scene';
  const kStore = 'files';
  const kVersionKey = '#version';
  const kChannel = 'quorvane-scene';
  // Where the edition before kept the folder (Emscripten's IDBFS: a database named after the
  // folder, one record per path). A new database starts with the files found there.
  const kOldDatabase = '/quorvane';
  const kOldStore = 'FILE_DATA';
  const kOldFolder = '/quorvane';

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  // Resolves when the transaction has committed; rejects with its error when it aborts.
  function committed(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error ||
                                         new DOMException('the write was aborted', 'AbortError'));
    });
  }

  // The files of the edition before, {name: bytes}, or null when there are none.
  async function readOldFolder(factory, names) {
    if (typeof factory.databases !== 'function') return null;
    const known = await factory.databases();
    if (!known.some((d) => d.name === kOldDatabase)) return null;
    const db = await request(factory.open(kOldDatabase));
    try {
      if (!db.objectStoreNames.contains(kOldStore)) return null;
      const store = db.transaction(kOldStore, 'readonly').objectStore(kOldStore);
      const files = new Map();
      for (const name of names) {
        const entry = await request(store.get(`${kOldFolder}/${name}`));
        if (entry && entry.contents) files.set(name, new Uint8Array(entry.contents));
      }
      return files.size ? files : null;
    } finally {
      db.close();
    }
  }

  class Storage {
    constructor(db, names) {
      this.db = db;
      this.names = names;
      this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kChannel) : null;
      // A newer edition of the page that changes the database closes this one; writes then
      // fail with the reason, and reads too.
      this.db.onversionchange = () => this.db.close();
    }

    // Opens the site's database. Rejects with why the page cannot keep files in this browser:
    // no IndexedDB, IndexedDB refused (a private window, a browser set to keep nothing), or no
    // answer within timeoutMs.
    static async open(names, timeoutMs = 10000) {
      let factory;
      try {
        factory = globalThis.indexedDB;
      } catch (error) {
        throw new Error(`the page may not use IndexedDB: ${describe(error)}`);
      }
      if (!factory) throw new Error('this browser has no IndexedDB');
      let fresh = false;
      const db = await new Promise((resolve, reject) => {
        let r;
        try {
          r = factory.open(kDatabase, 1);
        } catch (error) {
          reject(error);
          return;
        }
        const timer = setTimeout(() => {
          reject(new Error('IndexedDB gave no answer'));
          r.onsuccess = () => r.result.close();
        }, timeoutMs);
        r.onupgradeneeded = () => {
          r.result.createObjectStore(kStore);
          fresh = true;
        };
        r.onsuccess = () => {
          clearTimeout(timer);
          resolve(r.result);
        };
        r.onerror = () => {
          clearTimeout(timer);
          reject(r.error);
        };
      });
      const storage = new Storage(db, names);
      if (fresh) {
        // A scene the edition before kept is not lost: it becomes the first write.
        let old = null;
        try {
          old = await readOldFolder(factory, names);
        } catch (error) {
          console.warn(`quorvane: the files kept by the page before could not be read: ${describe(error)}`);
        }
        if (old) await storage.write(old, false);
      }
      return storage;
    }

    // The files of the last write and its version: {version, files: Map name -> bytes}.
    async read() {
      const transaction = this.db.transaction(kStore, 'readonly');
      const store = transaction.objectStore(kStore);
      const version = request(store.get(kVersionKey));
      const files = this.names.map((name) => request(store.get(name)));
      await committed(transaction);
      const out = {version: ((await version) || {version: 0}).version, files: new Map()};
      for (let i = 0; i < this.names.length; ++i) {
        const entry = await files[i];
        if (entry) out.files.set(this.names[i], new Uint8Array(entry.bytes));
      }
      return out;
    }

    // Keeps the files (Map name -> bytes) and raises the version, all or nothing; resolves to
    // the new version, rejects with the browser's error (QuotaExceededError for a full quota),
    // leaving what was stored before. The other pages hear of it unless tell is false.
    async write(files, tell = true) {
      const transaction = this.db.transaction(kStore, 'readwrite');
      const store = transaction.objectStore(kStore);
      let version = 0;
      store.get(kVersionKey).onsuccess = (e) => {
        version = (e.target.result ? e.target.result.version : 0) + 1;
        for (const [name, bytes] of files) store.put({bytes}, name);
        store.put({version, files: [...files.keys()], time: Date.now()}, kVersionKey);
      };
      await committed(transaction);
      if (tell && this.channel) this.channel.postMessage({version});
      return version;
    }

    // Calls heard(version) for each write another page of the site makes.
    onOtherWrite(heard) {
      if (this.channel) this.channel.onmessage = (e) => heard(e.data && e.data.version);
    }
  }

  // The browser's errors by their name and message (QuotaExceededError: ...), ours by message.
  function describe(error) {
    if (error && error.name && error.name !== 'Error' && error.message) {
      return `${error.name}: ${error.message}`;
    }
    if (error && error.message) return error.message;
    if (error && error.name) return error.name;
    return String(error);
  }
  Storage.describe = describe;

  return Storage;
})();
