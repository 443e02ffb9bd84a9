#pragma once
// In the browser the data folder is Emscripten's IDBFS: files live in memory and reach
// IndexedDB only when synced. data_folder.pre.js mounts it and loads what the page kept before
// main() runs, and syncs it again as the page is hidden or left; the saved game asks for a
// sync after every write it commits.
namespace dr {

// Starts copying the data folder to IndexedDB. Returns at once; a sync asked for while one is
// running follows it, so the last one always sees the last write.
void syncDataFolder();

}  // namespace dr
