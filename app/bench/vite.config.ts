import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The benchmark pages (record store, documents, credential digests, dashboard): their own entries, built into a
// folder the bench scripts name with --outDir, so nothing of them reaches the application bundle.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  logLevel: 'warn',
  resolve: {
    alias: { $wasm: fileURLToPath(new URL('../../build/wasm', import.meta.url)) },
  },
  build: {
    emptyOutDir: true,
    rollupOptions: {
      input: {
        store: fileURLToPath(new URL('index.html', import.meta.url)),
        documents: fileURLToPath(new URL('documents.html', import.meta.url)),
        crypto: fileURLToPath(new URL('crypto.html', import.meta.url)),
        dashboard: fileURLToPath(new URL('dashboard.html', import.meta.url)),
      },
    },
    chunkSizeWarningLimit: 4096,
  },
});
