// Copies files of installed packages into the build under fixed names (for
// the assets the page loads on demand) and serves them the same way in the
// development server.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const modulesDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../node_modules');

// files: { 'assets/pdf.mjs': 'pdfjs-dist/build/pdf.min.mjs', ... }
export function copiedAssets(files) {
  const sourceOf = (name) => path.join(modulesDir, files[name]);
  return {
    name: 'orvelline-copied-assets',
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1);
        if (!Object.hasOwn(files, name)) return next();
        response.setHeader('Content-Type', 'text/javascript');
        response.end(readFileSync(sourceOf(name)));
      });
    },
    generateBundle() {
      for (const name of Object.keys(files)) {
        this.emitFile({ type: 'asset', fileName: name, source: readFileSync(sourceOf(name)) });
      }
    },
  };
}
