// The update check of the real (fixture) shell against a release server on a loopback port: the fixture
// shell trusts the test key of tests/fixtures/update, so packages signed here with minisign verify. The
// message boxes are answered with the keyboard through the X server.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, readdirSync, rmSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeHome, launch, waitFor, windowId, x, sleep, inheritedFds } from './lib/shell.mjs';
import { useDisplay } from './lib/fixture.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const secretKey = join(root, 'tests/fixtures/update/test-key.sec');

// The release server: a manifest and one package, both swappable per test; every request is recorded.
function startServer() {
  const state = { manifest: '{}', package: Buffer.alloc(0), packageStatus: 200, requests: [], afterDownload: null };
  const server = createServer((req, res) => {
    state.requests.push({ path: req.url, accept: req.headers.accept });
    if (req.url === '/latest.json') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(state.manifest);
    } else if (req.url === '/package') {
      if (state.packageStatus !== 200) {
        res.writeHead(state.packageStatus);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': state.package.length });
      res.end(state.package);
      state.afterDownload?.();
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) =>
    server.listen(0, '127.0.0.1', () => ok({ state, base: `http://127.0.0.1:${server.address().port}`, close: () => server.close() })),
  );
}

// A stand-in installer: records its arguments and the files it inherited (as "<number> <target>", the
// script itself aside), and succeeds.
function makePackage(dir) {
  const record = join(dir, 'installed.txt');
  const fds = `${record}.fds`;
  return {
    bytes: Buffer.from(`#!/bin/sh\n(ls -l /proc/$$/fd/) >> '${fds}'\nprintf '%s\\n' "$@" > '${record}'\nexit 0\n`),
    record,
    // The installer runs from a private folder as "vellora-update".
    inherited: () => inheritedFds(readFileSync(fds, 'utf8').split('\n'), '').filter((fd) => !fd.endsWith('/vellora-update')),
  };
}

// Signs the way a release does: the trusted comment names the version the package is.
function sign(dir, bytes, version) {
  const file = join(dir, `package-${Date.now()}-${Math.random().toString(16).slice(2)}`);
  writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', secretKey, '-m', file, '-t', `version:${version}\tfile:vellora-${version}-linux-x86_64`], {
    stdio: 'ignore',
  });
  return Buffer.from(readFileSync(`${file}.minisig`)).toString('base64');
}

const manifest = (base, version, signature) =>
  JSON.stringify({
    version,
    notes: 'test release',
    pub_date: '2026-12-01T10:00:00Z',
    platforms: { 'linux-x86_64': { url: `${base}/package`, signature } },
  });

async function findBox(display, title) {
  const { stdout } = await x(display, 'xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).catch((e) => ({
    stdout: e.stdout || '',
  }));
  return stdout.trim().split('\n').filter(Boolean)[0];
}

// Focuses the box and presses a key (Return is OK, Escape is Cancel).
async function answerBox(display, title, key) {
  const id = await waitFor(() => findBox(display, title), { what: `the "${title}" box`, timeout: 20000 });
  await x(display, 'xdotool', 'windowfocus', '--sync', id).catch(() => {});
  await sleep(300);
  await x(display, 'xdotool', 'key', key);
  await waitFor(async () => !(await findBox(display, title)), { what: `the "${title}" box to close`, timeout: 10000 });
}

// Processes started with this run's private runtime folder: the shell and anything it restarted.
function processesOf(home) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const env = readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0');
      if (env.includes(`XDG_RUNTIME_DIR=${home.dir}`)) pids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

describe('update check', () => {
  const context = useDisplay();
  let server;
  let work;
  let pkg;
  let goodSignature;

  before(async () => {
    server = await startServer();
    work = mkdtempSync(join(tmpdir(), 'vellora-update-'));
    pkg = makePackage(work);
    goodSignature = sign(work, pkg.bytes, '1.2.0');
  });

  after(async () => {
    server?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // Starts the shell against the server, runs the scenario, and always stops every process of the run.
  async function withShell(scenario) {
    const home = makeHome();
    server.state.requests = [];
    let shell;
    try {
      shell = await launch({ display: context.display, home, env: { VELLORA_UPDATER_ENDPOINT: `${server.base}/latest.json` } });
      await scenario(shell, home);
    } finally {
      await shell?.stop?.();
      for (const pid of processesOf(home)) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
      home.remove();
    }
  }

  const packageRequested = () => server.state.requests.some((r) => r.path === '/package');

  test('a newer signed version is offered, downloaded, verified, installed passively and the shell restarts', async () => {
    rmSync(pkg.record, { force: true });
    rmSync(`${pkg.record}.fds`, { force: true });
    server.state.manifest = manifest(server.base, '1.2.0', goodSignature);
    server.state.package = pkg.bytes;
    server.state.packageStatus = 200;
    // The restarted shell finds itself up to date.
    server.state.afterDownload = () => (server.state.manifest = manifest(server.base, '1.0.0', goodSignature));
    await withShell(async (shell, home) => {
      const box = await waitFor(() => findBox(context.display, 'Update available'), { what: 'the question', timeout: 20000 });
      assert.ok(box);
      await answerBox(context.display, 'Update available', 'Return');
      const { code } = await Promise.race([shell.exited, sleep(30000).then(() => ({ code: 'timeout' }))]);
      assert.equal(code, 0, shell.stderr);
      assert.deepEqual(readFileSync(pkg.record, 'utf8').split('\n').filter(Boolean), ['--passive']);
      assert.deepEqual(pkg.inherited(), [], 'the installer inherits none of the shell\'s open files');
      assert.deepEqual(
        server.state.requests.slice(0, 2).map((r) => `${r.path} ${r.accept}`),
        ['/latest.json application/json', '/package application/octet-stream'],
      );
      // The new process asks the server again: that is the restart.
      await waitFor(() => server.state.requests.filter((r) => r.path === '/latest.json').length >= 2, {
        what: 'the restarted shell',
        timeout: 30000,
      });
      assert.ok(processesOf(home).length > 0, 'the restarted shell runs');
      assert.ok(!shell.stderr.includes('update install failed'), shell.stderr);
    });
    server.state.afterDownload = null;
  });

  test('the running version or a lower one: no question', async () => {
    for (const version of ['1.0.0', '0.9.0']) {
      server.state.manifest = manifest(server.base, version, goodSignature);
      await withShell(async (shell) => {
        await waitFor(() => server.state.requests.length > 0, { what: 'the manifest request' });
        await sleep(1500);
        assert.equal(await findBox(context.display, 'Update available'), undefined, version);
        assert.ok(!packageRequested(), version);
        assert.ok(shell.alive());
      });
    }
  });

  test('the question blocks nothing while it waits; Cancel downloads nothing', async () => {
    server.state.manifest = manifest(server.base, '1.2.0', goodSignature);
    await withShell(async (shell, home) => {
      await waitFor(() => findBox(context.display, 'Update available'), { what: 'the question', timeout: 20000 });
      // The window still takes its keys: the menu's Ctrl+Shift+O reaches the opener.
      const main = await windowId(context.display, shell.child.pid);
      await x(context.display, 'xdotool', 'windowfocus', '--sync', main).catch(() => {});
      await x(context.display, 'xdotool', 'key', 'ctrl+shift+o');
      await waitFor(() => home.opened().length > 0, { what: 'the menu to answer while the question is open' });
      await answerBox(context.display, 'Update available', 'Escape');
      await sleep(1500);
      assert.ok(!packageRequested());
      assert.equal(await findBox(context.display, 'Update failed'), undefined);
      assert.ok(shell.alive());
    });
  });

  test('a missing package, a package that does not match its signature or a failing installer ends with the box', async () => {
    const tampered = Buffer.from(pkg.bytes);
    tampered[tampered.length - 2] ^= 1;
    const failing = Buffer.from(`#!/bin/sh\nprintf '%s\\n' "$@" > '${pkg.record}.failed'\nexit 3\n`);
    const signedAs2 = sign(work, pkg.bytes, '2.0.0');
    const cases = [
      { bytes: pkg.bytes, status: 404, line: 'update install failed: Download request failed with status: 404' },
      // Verified, run, and failed: the running version stays.
      { bytes: failing, signature: sign(work, failing, '2.0.0'), status: 200, line: 'update install failed: the installer exited with code 3' },
      {
        bytes: tampered,
        status: 200,
        line: 'update install failed: signature verification failed: the file does not match its signature',
      },
      // A genuine older release offered as a newer one: its signature says what it is.
      {
        bytes: pkg.bytes,
        signature: sign(work, pkg.bytes, '0.9.0'),
        status: 200,
        line: 'update install failed: the package is signed as version 0.9.0, not as the offered version 2.0.0',
      },
    ];
    for (const c of cases) {
      rmSync(pkg.record, { force: true });
      rmSync(`${pkg.record}.failed`, { force: true });
      server.state.manifest = manifest(server.base, '2.0.0', c.signature ?? signedAs2);
      server.state.package = c.bytes;
      server.state.packageStatus = c.status;
      await withShell(async (shell) => {
        await answerBox(context.display, 'Update available', 'Return');
        await waitFor(() => shell.lines().includes(c.line), { what: c.line, timeout: 20000 });
        await answerBox(context.display, 'Update failed', 'Return');
        assert.ok(packageRequested());
        assert.ok(!existsSync(pkg.record), 'nothing unverified ran');
        assert.equal(existsSync(`${pkg.record}.failed`), c.bytes === failing);
        assert.ok(shell.alive(), 'the running version continues');
      });
    }
  });
});
