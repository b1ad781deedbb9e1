// The page around the editor: starts the program on the stage with its folder of scene files,
// keeps those files in the browser's storage (SceneStorage, shared with the site's other tabs),
// and offers the controls beside the canvas (download and open the scene files, start again
// after the end).
'use strict';

(function () {
  // The program's working folder: W saves there and E loads from there, so messages name the
  // files "path.dat" and "obs.dat", as on the desktop.
  const kFolder = '/quorvane';
  const kFiles = ['obs.dat', 'path.dat'];

  const stage = document.getElementById('stage');
  const programState = document.getElementById('program-state');
  const pageProblem = document.getElementById('page-problem');
  const startAgain = document.getElementById('start-again');
  const filesInStorage = document.getElementById('files-in-storage');
  const filesState = document.getElementById('files-state');

  // The running program: its module and file system; state is 'loading', 'running', 'ended' or
  // 'stopped'.
  let program = null;

  function say(element, text) {
    element.textContent = text;
  }

  function sizeOf(bytes) {
    return `${bytes.length.toLocaleString('en')} bytes`;
  }

  function listOf(names) {
    return names.length === 2 ? `${names[0]} and ${names[1]}` : names.join(', ');
  }

  // ?client=WIDTHxHEIGHT keeps the editor's client area at that size instead of filling the
  // page: {size} ([width, height], or null without the parameter), or {error} for a value that
  // is no such size, for the page to show.
  function fixedClient() {
    const parameters = new URLSearchParams(location.search);
    if (!parameters.has('client')) return {size: null};
    const asked = parameters.get('client');
    const m = /^([0-9]{1,4})x([0-9]{1,4})$/.exec(asked);
    const size = m ? [Number(m[1]), Number(m[2])] : null;
    if (size && size.every((v) => v >= 1 && v <= 4096)) return {size};
    return {size: null,
            error: `?client=${asked} is not a client size: give WIDTHxHEIGHT, each from 1 to ` +
                   '4096 (for example ?client=800x600). The editor fills the page instead.'};
  }

  function describeError(error) {
    if (error && error.message) return error.message;
    if (error && error.errno !== undefined) return `error ${error.errno}`;
    return String(error);
  }

  // Why the browser did not keep a write: in words for the page, and in short for the editor's
  // status line.
  function storageReason(error) {
    if (error && error.name === 'QuotaExceededError') {
      return {text: 'the browser\'s storage for this site is full (QuotaExceededError)',
              short: 'its storage is full'};
    }
    return {text: SceneStorage.describe(error), short: (error && error.name) || 'an error'};
  }

  // The scene files as this page holds them, between the running program's folder and the
  // browser's storage. The folder is the program's (W writes it, E reads it); after each save
  // the files it changed, and only those, are written to the storage, all in one write; when
  // another tab writes, the files it kept replace this folder's, both together, so that E loads
  // what is stored. The page keeps the folder's bytes so that a program started again finds
  // them, stored or not.
  class SceneFiles {
    constructor() {
      this.storage = null;     // SceneStorage, or null when this browser keeps nothing
      this.version = 0;        // the stored version the folder's stored files are of
      this.files = new Map();  // name -> {bytes, stored}: the folder's files as last seen
      this.stamps = new Map(); // name -> the stamp of the folder's file that files holds
      this.FS = null;          // the running program's file system
      this.writing = false;
      this.again = false;      // a save came while a write ran: check once more after it
      this.refreshWanted = false;
      this.waiters = [];
      this.failed = false;     // the last write failed
    }

    // Opens the browser's storage and takes the files it keeps; without storage the page goes
    // on with none, and says that saves will not be kept.
    async open() {
      try {
        this.storage = await SceneStorage.open(kFiles);
        const stored = await this.storage.read();
        this.version = stored.version;
        for (const [name, bytes] of stored.files) this.files.set(name, {bytes, stored: true});
        this.storage.onOtherWrite(() => this.refresh());
      } catch (error) {
        this.storage = null;
        this.noStorage = SceneStorage.describe(error);
        say(filesState, `This browser keeps no storage for this page (${this.noStorage}): saves ` +
            'will not be kept, and the scene files last only until the page is closed. ' +
            'Download them to keep them.');
        console.warn(`quorvane: no storage: ${this.noStorage}`);
      }
      this.describe();
    }

    // A program's folder: made in its file system with the files the page holds.
    attach(FS) {
      this.FS = FS;
      FS.mkdir(kFolder);
      for (const [name, file] of this.files) FS.writeFile(`${kFolder}/${name}`, file.bytes);
      for (const name of kFiles) this.stamps.set(name, this.stampOf(name));
    }

    // What the folder's file is: its node, size and time, which a save or an opened file
    // changes (each puts a new node in the file's place); null when there is none.
    stampOf(name) {
      try {
        const info = this.FS.stat(`${kFolder}/${name}`);
        return `${info.ino}:${info.size}:${info.mtime.getTime()}`;
      } catch {
        return null;
      }
    }

    // Takes in the files the program changed since last seen; true when there were some.
    takeChanges() {
      if (!this.FS) return false;
      let changed = false;
      for (const name of kFiles) {
        const stamp = this.stampOf(name);
        if (stamp === null || stamp === this.stamps.get(name)) continue;
        this.files.set(name, {bytes: this.FS.readFile(`${kFolder}/${name}`), stored: false});
        this.stamps.set(name, stamp);
        changed = true;
      }
      return changed;
    }

    unstored() {
      return kFiles.filter((name) => this.files.has(name) && !this.files.get(name).stored);
    }

    // Called when the program is idle, and after a file is opened into the folder: a change is
    // written to the storage. A failed write is tried again with the next change.
    check() {
      if (this.writing) {
        this.again = true;
        return;
      }
      if (!this.takeChanges()) return;
      this.describe();
      this.write();
    }

    async write() {
      const names = this.unstored();
      if (!names.length) return;
      if (!this.storage) {
        this.report(names, {text: `this browser keeps no storage for this page (${this.noStorage})`,
                            short: 'it keeps no storage for this page'});
        return;
      }
      this.writing = true;
      const writing = new Map(names.map((name) => [name, this.files.get(name)]));
      try {
        this.version = await this.storage.write(
            new Map([...writing].map(([name, file]) => [name, file.bytes])));
        for (const [name, file] of writing) {
          // Stored unless a save replaced it meanwhile.
          if (this.files.get(name) === file) file.stored = true;
        }
        if (this.failed) say(filesState, 'The scene files are kept in this browser\'s storage again.');
        this.failed = false;
      } catch (error) {
        this.failed = true;
        this.report(names, storageReason(error));
        console.warn(`quorvane: storage: ${SceneStorage.describe(error)}`);
      }
      this.writing = false;
      this.describe();
      if (this.again) {
        this.again = false;
        this.check();
      }
      if (!this.writing) {
        if (this.refreshWanted) {
          this.refreshWanted = false;
          this.refresh();
        }
        const waiters = this.waiters;
        this.waiters = [];
        for (const resolve of waiters) resolve();
      }
    }

    // A save that the storage did not keep: said on the page and on the editor's status line.
    report(names, reason) {
      say(filesState, `${listOf(names)} could not be kept in this browser: ${reason.text}. What ` +
          'the storage held before is unchanged; the editor still has the files until the page ' +
          'is closed. Download them to keep them; the next save tries again.');
      if (program && program.module && program.state === 'running') {
        program.module.webFilesNotKept(`could not keep ${listOf(names)} in the browser: ${reason.short}`);
      }
    }

    // Another tab wrote (or this one is shown again): the files it kept replace the folder's,
    // unless this tab has a save the storage has not kept.
    async refresh() {
      if (!this.storage || !this.FS) return;
      if (this.writing) {
        this.refreshWanted = true;
        return;
      }
      let stored;
      try {
        stored = await this.storage.read();
      } catch (error) {
        console.warn(`quorvane: storage: ${SceneStorage.describe(error)}`);
        return;
      }
      if (this.writing) {
        this.refreshWanted = true;
        return;
      }
      if (stored.version <= this.version) return;
      // A save the program made meanwhile is this tab's newest: it is written, not replaced.
      if (this.takeChanges()) this.write();
      const own = this.unstored();
      this.version = Math.max(this.version, stored.version);
      if (own.length) {
        say(filesState, 'Another tab saved the scene, but this tab\'s last save is not kept in ' +
            `the browser's storage: E here still loads this tab's ${listOf(own)}, and its next ` +
            'save tries to keep them.');
        return;
      }
      const FS = this.FS;
      const changed = [];
      for (const name of kFiles) {
        const path = `${kFolder}/${name}`;
        const bytes = stored.files.get(name);
        const mine = this.files.get(name);
        if (bytes && mine && bytes.length === mine.bytes.length &&
            bytes.every((b, i) => b === mine.bytes[i])) {
          continue;
        }
        if (bytes) {
          FS.writeFile(`${kFolder}/.${name}.stored`, bytes);
          FS.rename(`${kFolder}/.${name}.stored`, path);
          this.files.set(name, {bytes, stored: true});
        } else {
          if (!mine) continue;
          FS.unlink(path);
          this.files.delete(name);
        }
        this.stamps.set(name, this.stampOf(name));
        changed.push(bytes ? `${name} (${sizeOf(bytes)})` : `${name} (removed)`);
      }
      if (changed.length) {
        say(filesState, `Another tab saved the scene: ${listOf(changed)}. E loads it.`);
      }
      this.describe();
    }

    // Resolves once no write runs (it may have failed: the page says so).
    settled() {
      if (!this.writing) return Promise.resolve();
      return new Promise((resolve) => this.waiters.push(resolve));
    }

    // Whether closing the page now loses a save.
    atRisk() {
      return this.writing || this.unstored().length > 0;
    }

    describe() {
      const present = [];
      for (const name of kFiles) {
        const file = this.files.get(name);
        if (!file) continue;
        present.push(`${name}: ${sizeOf(file.bytes)}${file.stored ? '' : ' (not kept)'}`);
      }
      say(filesInStorage, present.length ? present.join(', ') : 'No scene files in this browser yet.');
    }
  }

  const sceneFiles = new SceneFiles();
  let filesOpened = 0;
  const opened = sceneFiles.open();
  const client = fixedClient();
  if (client.error) {
    say(pageProblem, client.error);
    pageProblem.hidden = false;
  }

  // Gives the keys back to the program: its newest visible canvas (the About box while it
  // runs, else the editor) takes the focus.
  function focusEditor() {
    const shown = [...stage.querySelectorAll('canvas')].filter((c) => c.style.display !== 'none');
    if (shown.length) shown[shown.length - 1].focus({preventScroll: true});
  }

  async function start() {
    startAgain.hidden = true;
    say(programState, 'Loading the editor…');
    // A program that stopped part-way leaves its canvases; an ended one has removed its own.
    stage.replaceChildren();
    const current = {module: null, FS: null, state: 'loading', ready: null};
    program = current;
    let markReady;
    current.ready = new Promise((resolve) => { markReady = resolve; });
    await opened;
    const module = await createQuorvane({
      stage,
      fixedClient: client.size,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onProgramIdle: () => {
        if (program === current) sceneFiles.check();
      },
      onProgramEnd: (status) => {
        current.state = 'ended';
        sceneFiles.check();
        say(programState, status === 0 ? 'The editor has ended.'
                                        : `The editor has ended with status ${status}.`);
        startAgain.hidden = false;
      },
      onAbort: (reason) => {
        current.state = 'stopped';
        say(programState, `The editor stopped: ${reason}`);
        startAgain.hidden = false;
        if (current.module && current.module.webStop) current.module.webStop();
      },
    });
    current.module = module;
    current.FS = module.FS;
    sceneFiles.attach(module.FS);
    module.FS.chdir(kFolder);
    current.state = 'running';
    say(programState, 'The editor is running.');
    module.callMain([]);
    await module.webIdle();
    markReady();
  }

  function download(name) {
    if (!program || !program.FS) return;
    let bytes;
    try {
      bytes = program.FS.readFile(`${kFolder}/${name}`);
    } catch {
      say(filesState, `There is no ${name} in this browser yet: W saves the scene.`);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    say(filesState, `${name} (${sizeOf(bytes)}) is downloaded.`);
  }

  // Puts a file from the user's disk into the folder under name, whole or not at all, and gives
  // the keys back to the editor.
  async function open(input, name) {
    const file = input.files && input.files[0];
    input.value = '';
    if (!file || !program || !program.FS) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(filesState, `${file.name} could not be read: ${describeError(error)}`);
      focusEditor();
      return;
    }
    const FS = program.FS;
    const partial = `${kFolder}/.${name}.opening`;
    try {
      FS.writeFile(partial, bytes);
      FS.rename(partial, `${kFolder}/${name}`);
    } catch (error) {
      try { FS.unlink(partial); } catch { /* never made */ }
      say(filesState, `${file.name} could not be put in the browser as ${name}: ` +
          describeError(error));
      focusEditor();
      return;
    }
    say(filesState, `Opened ${file.name} as ${name} (${sizeOf(bytes)}): ` +
        'press E in the editor to load it.');
    ++filesOpened;
    focusEditor();
    sceneFiles.check();
  }

  document.getElementById('download-obs').addEventListener('click', () => download('obs.dat'));
  document.getElementById('download-path').addEventListener('click', () => download('path.dat'));
  const openObstacles = document.getElementById('open-obs');
  const openGraph = document.getElementById('open-path');
  openObstacles.addEventListener('change', () => open(openObstacles, 'obs.dat'));
  openGraph.addEventListener('change', () => open(openGraph, 'path.dat'));
  startAgain.addEventListener('click', async () => {
    startAgain.hidden = true;
    await sceneFiles.settled();
    start();
  });

  // Another tab's write that this one missed (a tab the browser froze hears nothing) is taken
  // when the tab is shown or focused again.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') sceneFiles.refresh();
  });
  window.addEventListener('focus', () => sceneFiles.refresh());

  // A save still on its way to the browser's storage, or one it did not keep, asks before the
  // page goes.
  window.addEventListener('beforeunload', (e) => {
    if (sceneFiles.atRisk()) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // For the browser tests and benchmark: the state, the next idle moment (the program has
  // handled everything and its files are written to storage, or failed to be), the back end's
  // figures, and the files the storage keeps.
  window.quorvane = {
    state: () => (program ? program.state : 'loading'),
    ready: () => (program ? program.ready : Promise.reject(new Error('not started'))),
    idle: async () => {
      const current = program;
      await current.ready;
      await current.module.webIdle();
      await sceneFiles.settled();
    },
    statistics: () => program.module.webStatistics(),
    opened: () => filesOpened,
    // The running program's folder: {name: bytes as an array}.
    folder: () => {
      const out = {};
      for (const name of kFiles) {
        try {
          out[name] = Array.from(program.FS.readFile(`${kFolder}/${name}`));
        } catch {
          // not there
        }
      }
      return out;
    },
    stored: async () => {
      if (!sceneFiles.storage) return null;
      const {version, files} = await sceneFiles.storage.read();
      const out = {version, files: {}};
      for (const [name, bytes] of files) out.files[name] = Array.from(bytes);
      return out;
    },
  };

  start().catch((error) => {
    say(programState, `The editor could not start: ${describeError(error)}`);
    console.error(error);
  });
})();
