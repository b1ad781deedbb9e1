// The page around the editor: starts the program on the stage with its folder kept in the
// browser's storage (IndexedDB), keeps that storage up to date after each save, and offers the
// controls beside the canvas (download and open the scene files, start again after the end).
'use strict';

(function () {
  // The program's working folder: W saves there and E loads from there, so messages name the
  // files "path.dat" and "obs.dat", as on the desktop.
  const kFolder = '/quorvane';
  const kFiles = ['obs.dat', 'path.dat'];

  const stage = document.getElementById('stage');
  const programState = document.getElementById('program-state');
  const startAgain = document.getElementById('start-again');
  const filesInStorage = document.getElementById('files-in-storage');
  const filesState = document.getElementById('files-state');

  // The running program: its module, its file system, its storage; state is 'loading',
  // 'running', 'ended' or 'stopped'.
  let program = null;

  function say(element, text) {
    element.textContent = text;
  }

  // ?client=WIDTHxHEIGHT keeps the editor's client area at that size instead of filling the
  // page.
  function fixedClient() {
    const asked = new URLSearchParams(location.search).get('client');
    const m = /^([0-9]{1,4})x([0-9]{1,4})$/.exec(asked || '');
    if (!m) return null;
    const size = [Number(m[1]), Number(m[2])];
    return size.every((v) => v >= 1 && v <= 4096) ? size : null;
  }

  function describeError(error) {
    if (error && error.message) return error.message;
    if (error && error.errno !== undefined) return `error ${error.errno}`;
    return String(error);
  }

  // The folder in IndexedDB: loaded before the program starts, written back whenever the
  // program has changed the folder (after each save) and after a file is opened into it.
  class Storage {
    constructor(FS) {
      this.FS = FS;
      this.stamp = '';
      this.syncing = false;
      this.again = false;
      this.waiters = [];
    }

    // What the folder holds, as a string that changes with every save: each file's name, node,
    // size and time (a save puts a new node in the file's place).
    stampOf() {
      const parts = [];
      for (const name of this.FS.readdir(kFolder)) {
        if (name === '.' || name === '..') continue;
        const info = this.FS.stat(`${kFolder}/${name}`);
        parts.push(`${name}:${info.ino}:${info.size}:${info.mtime.getTime()}`);
      }
      return parts.sort().join('/');
    }

    load() {
      return new Promise((resolve) => {
        this.FS.syncfs(true, (error) => {
          if (error) {
            say(filesState, `The browser's storage could not be read (${describeError(error)}): ` +
                'the scene files last only until the page is closed.');
          }
          this.stamp = this.stampOf();
          this.describe();
          resolve();
        });
      });
    }

    // Called when the program is idle: writes the folder back if it changed.
    check() {
      const stamp = this.stampOf();
      if (stamp === this.stamp) return;
      this.stamp = stamp;
      this.write();
    }

    write() {
      if (this.syncing) {
        this.again = true;
        return;
      }
      this.syncing = true;
      this.FS.syncfs(false, (error) => {
        this.syncing = false;
        if (error) {
          say(filesState, `The scene files could not be kept in the browser's storage ` +
              `(${describeError(error)}): download them to keep them.`);
          console.warn(`quorvane: storage: ${describeError(error)}`);
        }
        this.describe();
        if (this.again) {
          this.again = false;
          this.write();
          return;
        }
        const waiters = this.waiters;
        this.waiters = [];
        for (const resolve of waiters) resolve();
      });
    }

    // Resolves once everything changed so far is in the browser's storage.
    settled() {
      if (!this.syncing) return Promise.resolve();
      return new Promise((resolve) => this.waiters.push(resolve));
    }

    describe() {
      const present = [];
      for (const name of kFiles) {
        try {
          const size = this.FS.stat(`${kFolder}/${name}`).size;
          present.push(`${name}: ${size.toLocaleString('en')} bytes`);
        } catch {
          // not there
        }
      }
      say(filesInStorage, present.length ? present.join(', ') : 'No scene files in this browser yet.');
    }
  }

  async function start() {
    startAgain.hidden = true;
    say(programState, 'Loading the editor…');
    // A program that stopped part-way leaves its canvases; an ended one has removed its own.
    stage.replaceChildren();
    const current = {module: null, FS: null, storage: null, state: 'loading', ready: null};
    program = current;
    let markReady;
    current.ready = new Promise((resolve) => { markReady = resolve; });
    const module = await createQuorvane({
      stage,
      fixedClient: fixedClient(),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onProgramIdle: () => {
        if (current.storage) current.storage.check();
      },
      onProgramEnd: (status) => {
        current.state = 'ended';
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
    const FS = module.FS;
    FS.mkdir(kFolder);
    FS.mount(FS.filesystems.IDBFS, {}, kFolder);
    current.storage = new Storage(FS);
    await current.storage.load();
    FS.chdir(kFolder);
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
    say(filesState, `${name} (${bytes.length.toLocaleString('en')} bytes) is downloaded.`);
  }

  // Puts a file from the user's disk into the folder under name, whole or not at all.
  async function open(input, name) {
    const file = input.files && input.files[0];
    input.value = '';
    if (!file || !program || !program.FS) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(filesState, `${file.name} could not be read: ${describeError(error)}`);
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
      return;
    }
    say(filesState, `Opened ${file.name} as ${name} (${bytes.length.toLocaleString('en')} bytes): ` +
        'press E in the editor to load it.');
    program.storage.check();
  }

  document.getElementById('download-obs').addEventListener('click', () => download('obs.dat'));
  document.getElementById('download-path').addEventListener('click', () => download('path.dat'));
  const openObstacles = document.getElementById('open-obs');
  const openGraph = document.getElementById('open-path');
  openObstacles.addEventListener('change', () => open(openObstacles, 'obs.dat'));
  openGraph.addEventListener('change', () => open(openGraph, 'path.dat'));
  startAgain.addEventListener('click', async () => {
    startAgain.hidden = true;
    if (program && program.storage) await program.storage.settled();
    start();
  });

  // A save still on its way to the browser's storage asks before the page goes.
  window.addEventListener('beforeunload', (e) => {
    if (program && program.storage && program.storage.syncing) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // For the browser tests and benchmark: the state, the next idle moment (the program has
  // handled everything and its files are in storage), and the back end's figures.
  window.quorvane = {
    state: () => (program ? program.state : 'loading'),
    ready: () => (program ? program.ready : Promise.reject(new Error('not started'))),
    idle: async () => {
      const current = program;
      await current.ready;
      await current.module.webIdle();
      await current.storage.settled();
    },
    statistics: () => program.module.webStatistics(),
  };

  start().catch((error) => {
    say(programState, `The editor could not start: ${describeError(error)}`);
    console.error(error);
  });
})();
