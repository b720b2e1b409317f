import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Relative asset paths: the same bundle is served from the desktop window's own scheme and from the
// sharing server to collaborators' browsers.
export default defineConfig({
  base: './',
  plugins: [react()],
  resolve: {
    // The key-derivation WebAssembly modules, built from the host's C++ by `make wasm`.
    alias: { $wasm: fileURLToPath(new URL('../build/wasm', import.meta.url)) },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx', 'tests/**/*.test.ts', 'tests/**/*.test.tsx'],
    environment: 'node',
  },
});
