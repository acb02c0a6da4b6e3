// Assets the page fetches on first use by a URL relative to the page: separate
// files of the build, never chunks of the one classic main script, so the
// exported build still opens from disk. Each is loaded once; every caller
// shares the one promise, and a failed load is forgotten so a later call retries.
const loading = new Map();

export function assetUrl(path, base = globalThis.document?.baseURI) {
  return new URL(path, base).href;
}

export function loadAsset(key, load) {
  let promise = loading.get(key);
  if (!promise) {
    promise = Promise.resolve().then(load);
    loading.set(key, promise);
    promise.catch(() => {
      if (loading.get(key) === promise) loading.delete(key);
    });
  }
  return promise;
}

// An ES module among the assets, e.g. loadModuleAsset('assets/pdfkit.mjs').
export function loadModuleAsset(path) {
  return loadAsset(path, () => import(/* @vite-ignore */ assetUrl(path)));
}
