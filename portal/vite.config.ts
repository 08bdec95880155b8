import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

// The desktop shell runs Chromium 102: scripts and styles are lowered to what it understands.
const shellEngine = 'chrome102';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  plugins: [react()],
  build: {
    target: shellEngine,
    cssTarget: shellEngine,
    outDir: fileURLToPath(new URL('../ui', import.meta.url)),
    emptyOutDir: true,
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**'],
  },
});
