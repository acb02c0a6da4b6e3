// Assets the page fetches on first use by a URL relative to the page: separate
// files of the build, never chunks of the one classic main script, so the
// exported build still opens from disk. Each is loaded once and every caller
// shares that promise; a failed load is forgotten so a later call tries again.
const loading = new Map();

export function assetUrl(path, base = globalThis.document?.baseURI) {
  return new URL(path, base).href;
}

export function loadAsset(key, load) {
  if (!loading.has(key)) {
    const promise = Promise.resolve().then(load);
    loading.set(key, promise);
    promise.catch(() => {
      if (loading.get(key) === promise) loading.delete(key);
    });
  }
  return loading.get(key);
}

// An ES module among the assets, e.g. loadModuleAsset('assets/pdf.mjs').
export function loadModuleAsset(path) {
  return loadAsset(path, () => import(/* @vite-ignore */ assetUrl(path)));
}
