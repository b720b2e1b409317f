import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The benchmark page: its own entry, built into a folder the bench script names with --outDir, so
// nothing of it reaches the application bundle.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  logLevel: 'warn',
  build: {
    emptyOutDir: true,
    chunkSizeWarningLimit: 4096,
  },
});
