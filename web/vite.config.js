import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';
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

export default defineConfig({
  base: './',
  plugins: [
    react(),
    tailwindcss(),
    classicScriptPage(),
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
