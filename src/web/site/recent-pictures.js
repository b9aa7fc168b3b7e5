// "最近打开的文件" in the browser: a page cannot open a file again by its
// path, so the last ten pictures opened by hand are kept whole, by name, in
// the browser's IndexedDB, newest first, across visits.

const MaxRecent = 10;
const Store = "recent";

function request(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

export class RecentPictures {
  constructor() {
    this.database = null;
  }

  async open() {
    if (this.database) return this.database;
    if (!globalThis.indexedDB) return null;
    const opening = indexedDB.open("dipwb", 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(Store, { keyPath: "name" });
    try {
      this.database = await request(opening);
    } catch {
      // A browser that keeps nothing (a private window may) has no list.
      this.database = null;
    }
    return this.database;
  }

  async transaction(mode) {
    const database = await this.open();
    return database ? database.transaction(Store, mode).objectStore(Store) : null;
  }

  // Newest first: [{name, time}].
  async list() {
    const store = await this.transaction("readonly");
    if (!store) return [];
    const entries = await request(store.getAll());
    return entries.sort((a, b) => b.time - a.time).map(({ name, time }) => ({ name, time }));
  }

  async add(file) {
    const store = await this.transaction("readwrite");
    if (!store) return;
    await request(store.put({ name: file.name, time: Date.now(), blob: file.slice(0, file.size, file.type) }));
    const entries = (await this.list()).slice(MaxRecent);
    const trim = await this.transaction("readwrite");
    for (const entry of entries) await request(trim.delete(entry.name));
  }

  async file(entry) {
    const store = await this.transaction("readonly");
    const kept = store && (await request(store.get(entry.name)));
    if (!kept) throw new Error(entry.name);
    return new File([kept.blob], kept.name, { type: kept.blob.type });
  }

  async clear() {
    const store = await this.transaction("readwrite");
    if (store) await request(store.clear());
  }
}
