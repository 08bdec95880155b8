// The real desktop shell for smoke tests, started through the shell's own test harness (tests/shell/lib):
// its own X display, a fresh home folder, and CDP for Playwright.
import { existsSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page } from '@playwright/test';
import { repoRoot } from './stack';

interface Display {
  display: string;
  stop(): Promise<void>;
}

interface Home {
  /** The Downloads folder of the shell's home, where its downloads land. */
  downloads: string;
  notifications(): string[];
  remove(): void;
}

export interface RunningShell {
  page: Page;
  /** The Downloads folder the shell saves files to. */
  downloads: string;
  browser: Browser;
  stop(): Promise<void>;
  alive(): boolean;
  lines(): string[];
  /** Presses keys (xdotool's names, e.g. "ctrl+p") through the X server, as a user would. */
  pressKeys(keys: string): Promise<void>;
  /** Each desktop notification the shell presented, as "title<TAB>body", in order. */
  notifications(): string[];
  /** Closes the window as a user would (the shell hides it and runs on); resolves once it is off the screen. */
  hide(): Promise<void>;
  /**
   * Ends Playwright's connection, leaving the shell running. While Playwright is attached the engine keeps the page
   * visible whatever the window does (Playwright's focus emulation holds it so), so a page that must see itself
   * hidden has to be left alone for that while.
   */
  detach(): Promise<void>;
  /** Connects again after detach(); answers the page (the one `page` named is gone with the old connection). */
  attach(): Promise<Page>;
}

type LaunchedShell = Partial<Pick<RunningShell, 'page' | 'browser' | 'stop' | 'alive' | 'lines'>> & {
  child: { pid?: number };
  connect?: () => Promise<void>;
};

interface ShellLib {
  startDisplay(): Promise<Display>;
  makeHome(): Home;
  launch(options: { display: Display; home: Home; binary: string; env: Record<string, string> }): Promise<LaunchedShell>;
  pressKeys(display: Display, pid: number, keys: string): Promise<void>;
  windowId(display: Display, pid: number): Promise<string | undefined>;
  closeWindow(display: Display, id: string): Promise<unknown>;
  mapState(display: Display, id: string): Promise<string>;
  waitFor<T>(check: () => Promise<T> | T, options?: { timeout?: number; what?: string }): Promise<NonNullable<T>>;
}

/**
 * Signs the shell's page in as `mobile` with a session token taken from the service, the way a finished sign-in
 * leaves storage (the site tour marked done); the next navigation starts signed in. Sign-in itself is tested
 * through its own pages.
 */
export async function signInShell(page: Page, token: string, mobile: string): Promise<void> {
  await page.evaluate(
    ([t, m]) => {
      localStorage.setItem('authToken', t);
      localStorage.setItem('auth', '1');
      localStorage.setItem('mobileNumber', m);
      localStorage.setItem('siteTourCompleted', '1');
    },
    [token, mobile] as const,
  );
}

/** The shell binary: VELLORA_SHELL, else the product shell of the build, else its fixture build. */
export function shellBinary(): string | undefined {
  const build = path.join(repoRoot, process.env.BUILD ?? 'build', 'bin');
  return [process.env.VELLORA_SHELL, path.join(build, 'vellora'), path.join(build, 'vellora-fixture')].find(
    (candidate): candidate is string => Boolean(candidate && existsSync(candidate)),
  );
}

/**
 * Starts the shell with its window on `startUrl` and any further settings in `env`; stop() ends the shell, its
 * display and its home folder.
 */
export async function startShell(binary: string, startUrl: string, env: Record<string, string> = {}): Promise<RunningShell> {
  const libPath = path.join(repoRoot, 'tests/shell/lib/shell.mjs');
  const lib = (await import(libPath)) as ShellLib;
  const display = await lib.startDisplay();
  const home = lib.makeHome();
  const cleanUp = async () => {
    await display.stop();
    home.remove();
  };
  let shell: Awaited<ReturnType<ShellLib['launch']>>;
  try {
    shell = await lib.launch({ display, home, binary, env: { ...env, VELLORA_DESKTOP_URL: startUrl } });
  } catch (error) {
    await cleanUp();
    throw error;
  }
  const { page, browser, stop, alive, lines } = shell;
  const downloads = home.downloads;
  if (!page || !browser || !stop || !alive || !lines) {
    await cleanUp();
    throw new Error(`e2e: the shell ended during start-up:\n${shell.lines?.().join('\n') ?? ''}`);
  }
  return {
    page,
    downloads,
    browser,
    alive,
    // The shell library reads its own captured output through `this`.
    lines: () => lines.call(shell),
    pressKeys: (keys) => lib.pressKeys(display, shell.child.pid ?? 0, keys),
    notifications: () => home.notifications(),
    hide: async () => {
      const pid = shell.child.pid ?? 0;
      const id = await lib.waitFor(() => lib.windowId(display, pid), { what: 'the shell window' });
      await lib.closeWindow(display, id);
      await lib.waitFor(async () => (await lib.mapState(display, id)) === 'IsUnMapped', { what: 'the window to hide' });
    },
    detach: async () => {
      await shell.browser?.close();
    },
    attach: async () => {
      await shell.connect?.();
      if (!shell.page) throw new Error('e2e: no page after connecting to the shell again');
      return shell.page;
    },
    stop: async () => {
      await stop();
      await cleanUp();
    },
  };
}
