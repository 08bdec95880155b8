import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { readBuildId, readSettings } from './core/config/settings.ts';
import { siteFiles } from './core/config/build/site-files.ts';
import { firstScreenBudget } from './core/config/build/budget.ts';
import { sampleWorkbook } from './accounts/build/sampleWorkbook.ts';
import { readRemoteLogos } from './catalogues/logos.ts';

// The desktop shell runs Chromium 102: scripts and styles are lowered to what it understands.
const shellEngine = 'chrome102';

export default defineConfig(({ mode }) => {
  // Invalid settings stop the build here, before anything is written.
  const settings = readSettings(process.env);
  const buildId = mode === 'test' ? '0' : readBuildId(process.env);
  return {
    root: fileURLToPath(new URL('.', import.meta.url)),
    base: '/',
    plugins: [react(), siteFiles(settings, buildId), sampleWorkbook(), firstScreenBudget()],
    define: {
      __VELLORA_SETTINGS__: JSON.stringify(settings),
      __VELLORA_BUILD_ID__: JSON.stringify(buildId),
      // Broker and bank logos by address: off unless VELLORA_REMOTE_LOGOS=1.
      __VELLORA_REMOTE_LOGOS__: JSON.stringify(readRemoteLogos(process.env.VELLORA_REMOTE_LOGOS)),
      // Render counters for the bids benchmark: compiled in only when VELLORA_RENDER_COUNTS=1.
      __VELLORA_RENDER_COUNTS__: JSON.stringify(process.env.VELLORA_RENDER_COUNTS === '1'),
    },
    build: {
      target: shellEngine,
      cssTarget: shellEngine,
      outDir: fileURLToPath(new URL('../ui', import.meta.url)),
      emptyOutDir: true,
      assetsInlineLimit: 0,
      // The budget step compresses every script on purpose; its time is not a finding.
      rolldownOptions: { checks: { bundlerTimings: false } },
    },
    test: {
      environment: 'jsdom',
      include: ['**/*.test.{ts,tsx}'],
      exclude: ['node_modules/**'],
      setupFiles: ['./core/config/test-setup.ts'],
    },
  };
});
