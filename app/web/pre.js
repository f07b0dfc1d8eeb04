// The page's side of the web build, run before the game starts:
//  - the data folder (/data) lives in the browser's storage (IndexedDB): it is read before
//    main() runs, and stored again after every frame that changed a file in it, and when the
//    page is hidden or closed;
//  - the browser's back is the game's back key, and leaves the page when no screen takes it;
//  - sound that a browser held back until a gesture resumes on the next touch.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dataDir = '/data';
  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);

  var dirty = false, syncing = false, again = false;
  Module.brawnixSyncs = 0;
  function inData(node) {
    var path = FS.getPath(node);
    return path === dataDir || path.indexOf(dataDir + '/') === 0;
  }
  // Every change to a file or folder under /data marks the folder to be stored.
  function watch(ops, name, nodeOf) {
    var real = ops[name];
    if (!real) return;
    ops[name] = function () {
      var result = real.apply(this, arguments);
      if (!dirty && inData(nodeOf.apply(null, arguments))) dirty = true;
      return result;
    };
  }
  // MEMFS's operation tables exist once its root is mounted, which is before preRun.
  var table = MEMFS.ops_table;
  if (table) {
    watch(table.file.stream, 'write', function (stream) { return stream.node; });
    watch(table.file.node, 'setattr', function (node) { return node; });
    ['mknod', 'rename', 'unlink', 'rmdir', 'symlink'].forEach(function (op) {
      watch(table.dir.node, op, function (parent) { return parent; });
    });
  } else {
    console.warn('brawnix: progress is stored only when the page is hidden');
  }

  function store() {
    if (syncing) { again = true; return; }
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('brawnix: the progress could not be stored: ' + err);
      else Module.brawnixSyncs++;
      if (again || dirty) { again = false; store(); }
    });
  }
  Module.brawnixAfterFrame = function () {
    if (!Module.brawnixFirstFrameAt) Module.brawnixFirstFrameAt = performance.now();
    if (dirty) store();
  };
  // The files in the data folder, for the browser test.
  Module.brawnixDataFiles = function () {
    return FS.readdir(dataDir).filter(function (n) { return n !== '.' && n !== '..'; });
  };
  // True when everything written so far is in the browser's storage.
  Module.brawnixStored = function () { return !dirty && !syncing && !again; };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') store();
  });
  window.addEventListener('pagehide', store);

  addRunDependency('brawnix-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('brawnix: the saved progress could not be read: ' + err);
    dirty = false;
    removeRunDependency('brawnix-data');
  });

  history.pushState({ brawnix: true }, '');
  window.addEventListener('popstate', function () {
    if (Module._brawnix_web_back && Module._brawnix_web_back()) history.pushState({ brawnix: true }, '');
    else history.back();
  });

  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });
});
