import { defineConfig } from '@playwright/test';
import path from 'node:path';

// Several people run the tests in one working tree at once: each run keeps its results in its own folder, or
// one run's start would wipe another's traces. Workers inherit the runner's choice through the environment.
process.env.VELLORA_E2E_OUTPUT_DIR ??= path.join(import.meta.dirname, 'test-results', `run-${String(process.pid)}`);

// Debian's Chromium, never a downloaded browser. The flags keep a closed network quiet and every run fresh
// (Playwright gives each context its own profile folder).
const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-quic',
  '--disable-sync',
];

export default defineConfig({
  testDir: '.',
  testMatch: '*.spec.ts',
  outputDir: process.env.VELLORA_E2E_OUTPUT_DIR,
  globalSetup: './harness/global-setup.ts',
  // One service for the run; tests use their own mobile numbers, so they stay independent. Two cores are shared
  // by many people, so one worker.
  workers: 1,
  fullyParallel: false,
  retries: 0,
  // A flow of several pages with a sign-in takes 10-20 s here and about twice that when the two cores are busy
  // (measured: 33-38 s at load 12); every step keeps its own 7 s expectation, so a stuck step still fails fast.
  timeout: 60_000,
  expect: { timeout: 7_000 },
  reporter: process.env.CI ? 'line' : [['list']],
  use: {
    browserName: 'chromium',
    headless: true,
    launchOptions: { executablePath: '/usr/bin/chromium', args: chromiumArgs },
    viewport: { width: 1280, height: 800 },
    timezoneId: 'Asia/Kolkata',
    locale: 'en-IN',
    trace: 'retain-on-failure',
    screenshot: 'only-on-failure',
  },
});
