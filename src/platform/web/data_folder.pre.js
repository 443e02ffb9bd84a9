// The game's data folder (the saved game, its log and analytics) on IndexedDB. Mounted where the
// game looks for it ($HOME/.local/share/dustriders; HOME is Emscripten's /home/web_user), and
// filled from IndexedDB before main() starts, so the game opens the store the last visit left.
(function () {
  const DATA_DIR = '/home/web_user/.local/share/dustriders';
  let syncing = false;
  let again = false;

  // One sync at a time (IDBFS does not queue them); one asked for meanwhile runs after it.
  function syncDataFolder() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('saved game: cannot write to IndexedDB: ' + err);
      if (again) {
        again = false;
        syncDataFolder();
      }
    });
  }
  Module['drSyncDataFolder'] = syncDataFolder;

  function mountDataFolder() {
    FS.mkdirTree(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('dr-data-folder');
    FS.syncfs(true, function (err) {
      // Without IndexedDB (private windows of some browsers) the game still starts; the store
      // then lives as long as the page.
      if (err) console.error('saved game: cannot read IndexedDB: ' + err);
      removeRunDependency('dr-data-folder');
    });
  }
  const preRun = Module['preRun'];
  Module['preRun'] = [].concat(preRun ? preRun : [], mountDataFolder);

  // The game writes its store as it goes to the background too; this also keeps the log and a
  // write that is still waiting for the sync before it.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') syncDataFolder();
  });
  window.addEventListener('pagehide', syncDataFolder);
})();
