import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { build, defineConfig } from 'vite';
import { copiedAssets } from './vite/copiedAssets.js';

// The built page must also open from disk (the exported web build), where
// browsers refuse module scripts and cross-origin attributes on file:// pages.
// So the application ships as one classic deferred script.
function classicScriptPage() {
  return {
    name: 'orvelline-classic-script-page',
    apply: 'build',
    enforce: 'post',
    transformIndexHtml(html) {
      return html
        .replace(/<script type="module" crossorigin /g, '<script defer ')
        .replace(/ crossorigin(?=[\s>])/g, '');
    },
  };
}

// Libraries the page loads on first use: each is built on its own into one
// self-contained file under dist/assets (an ES module, or a classic script
// that sets a global), fetched by a URL relative to the page (see
// src/engines/assets.js), never a chunk of the classic main script.
const ON_DEMAND_MODULES = {
  'pdfkit.mjs': { entry: 'src/vendor/pdfkit.js', format: 'es' },
  'pdfkit.js': { entry: 'src/vendor/pdfkitScript.js', format: 'iife' },
};

function onDemandModules() {
  let outDir;
  return {
    name: 'orvelline-on-demand-modules',
    apply: 'build',
    configResolved(config) {
      outDir = config.build.outDir;
    },
    async closeBundle() {
      for (const [fileName, { entry, format }] of Object.entries(ON_DEMAND_MODULES)) {
        await build({
          configFile: false,
          logLevel: 'warn',
          build: {
            outDir: `${outDir}/assets`,
            emptyOutDir: false,
            copyPublicDir: false,
            modulePreload: false,
            chunkSizeWarningLimit: 1024,
            rollupOptions: {
              input: fileURLToPath(new URL(entry, import.meta.url)),
              preserveEntrySignatures: format === 'es' ? 'strict' : false,
              output: { format, entryFileNames: fileName, inlineDynamicImports: true },
            },
          },
        });
      }
    },
  };
}

export default defineConfig({
  base: './',
  plugins: [
    react(),
    tailwindcss(),
    classicScriptPage(),
    onDemandModules(),
    copiedAssets({
      'assets/pdf.mjs': 'pdfjs-dist/build/pdf.min.mjs',
      'assets/pdf.worker.mjs': 'pdfjs-dist/build/pdf.worker.min.mjs',
    }),
  ],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    modulePreload: false,
    cssCodeSplit: false,
    rollupOptions: {
      output: { format: 'iife' },
    },
  },
  test: {
    include: ['src/**/*.test.{js,jsx}'],
    environment: 'node',
  },
});
