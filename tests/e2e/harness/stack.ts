// The test stack: the local service on a fresh data folder, the portal built with its service origin pointing
// at it, and a static server for the portal on another loopback origin, so the portal calls the service
// cross-origin as it does in the product. Tests move the service clock through its test-only clock endpoint.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const repoRoot = path.resolve(import.meta.dirname, '../../..');
export const loopback = '127.0.0.1';
export const clockPath = '/__test/clock';

export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, loopback, () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** The service binary: VELLORA_SERVICE_BIN, else the first build folder that has one. */
export function serviceBinary(): string {
  const candidates = [
    process.env.VELLORA_SERVICE_BIN,
    path.join(repoRoot, process.env.BUILD ?? 'build', 'bin/vellora-service'),
    path.join(repoRoot, 'build/bin/vellora-service'),
  ].filter((p): p is string => Boolean(p));
  const found = candidates.find((p) => existsSync(p));
  if (!found) {
    throw new Error(
      `e2e: no local service binary (looked at ${candidates.join(', ')}); build it with ` +
        '`cmake --build <build> --target vellora-service` or set VELLORA_SERVICE_BIN',
    );
  }
  return found;
}

/** Builds the portal into a fresh folder with the given service origin. */
export function buildPortal(serviceOrigin: string, outDir: string): void {
  const started = Date.now();
  const result = spawnSync(
    path.join(repoRoot, 'node_modules/.bin/vite'),
    ['build', '--config', path.join(repoRoot, 'portal/vite.config.ts'), '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'],
    {
      cwd: path.join(repoRoot, 'portal'),
      env: { ...process.env, VELLORA_SERVICE_ORIGIN: serviceOrigin },
      stdio: ['ignore', 'inherit', 'inherit'],
    },
  );
  if (result.status !== 0) throw new Error(`e2e: portal build failed (exit ${String(result.status)})`);
  console.log(`e2e: portal built for ${serviceOrigin} in ${String(Date.now() - started)} ms`);
}

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.xml': 'application/xml',
  '.xlsx': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
};

/** Serves a built portal; every address that is not a file gets index.html, as a single-page app needs. */
export function servePortal(dir: string, port: number): Promise<http.Server> {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    let file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    if (!file.startsWith(root + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      file = path.join(root, 'index.html');
    }
    res.writeHead(200, {
      'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache, no-store, must-revalidate',
    });
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, loopback, () => resolve(server)));
}

export interface ServiceOptions {
  dataDir: string;
  /** 0 lets the system choose. */
  port: number;
  allowedOrigins: string[];
}

/** One running service process and the port it chose. */
export class ServiceProcess {
  private constructor(
    readonly child: ChildProcess,
    readonly port: number,
  ) {}

  static start(options: ServiceOptions): Promise<ServiceProcess> {
    const args = [
      '--port',
      String(options.port),
      '--data-dir',
      options.dataDir,
      '--allowed-origins',
      options.allowedOrigins.join(','),
      '--enable-test-clock',
      // Every test signs in at least once, all from one address; the default limits are meant for people,
      // not for a test run.
      '--otp-send-limit',
      '1000',
      '--client-code-limit',
      '100000',
    ];
    const child = spawn(serviceBinary(), args, { stdio: ['ignore', 'pipe', 'pipe'] });
    // A runner that ends without its teardown (Ctrl-C, a crash) must not leave the service running.
    const killOnExit = () => child.kill('SIGKILL');
    process.once('exit', killOnExit);
    child.once('exit', () => process.off('exit', killOnExit));
    return new Promise((resolve, reject) => {
      let output = '';
      const timer = setTimeout(() => {
        child.kill('SIGKILL');
        reject(new Error(`e2e: the service did not report its port within 15 s; output:\n${output}`));
      }, 15_000);
      const onData = (chunk: Buffer) => {
        output += chunk.toString();
        const match = /listening on http:\/\/127\.0\.0\.1:(\d{1,5})/.exec(output);
        if (match?.[1]) {
          clearTimeout(timer);
          child.stdout?.off('data', onData);
          child.stderr?.off('data', onData);
          // Keep draining so the service never blocks on a full pipe; show its lines only when asked.
          const echo = process.env.VELLORA_E2E_SERVICE_LOG ? (c: Buffer) => process.stderr.write(c) : () => undefined;
          child.stdout?.on('data', echo);
          child.stderr?.on('data', echo);
          resolve(new ServiceProcess(child, Number(match[1])));
        }
      };
      child.stdout?.on('data', onData);
      child.stderr?.on('data', onData);
      child.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`e2e: the service exited early (code ${String(code)}); output:\n${output}`));
      });
    });
  }

  stop(): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
      const force = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      this.child.once('exit', () => {
        clearTimeout(force);
        resolve();
      });
      this.child.kill('SIGTERM');
    });
  }
}

export function makeTempDir(prefix: string): string {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}

export function removeDir(dir: string): void {
  rmSync(dir, { recursive: true, force: true });
}

/** The SMS outbox of the service's data folder, or "" before the first message. */
export function readOutbox(dataDir: string): string {
  const file = path.join(dataDir, 'sms-outbox.txt');
  return existsSync(file) ? readFileSync(file, 'utf8') : '';
}

/**
 * The newest one-time code sent to a mobile number: the last outbox line that names the number, and on it the
 * first group of exactly six digits that is not part of the number.
 */
export function latestCode(outbox: string, mobile: string): string | undefined {
  const lines = outbox.split('\n').filter((line) => line.includes(mobile));
  for (let i = lines.length - 1; i >= 0; i--) {
    const rest = (lines[i] ?? '').split(mobile).join(' ');
    const code = /(?<!\d)\d{6}(?!\d)/.exec(rest)?.[0];
    if (code) return code;
  }
  return undefined;
}
