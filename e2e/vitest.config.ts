import { defineConfig } from 'vitest/config';

// Each test file starts its own host and browser; files run one at a time to keep two cores usable.
export default defineConfig({
  test: {
    include: ['tests/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
