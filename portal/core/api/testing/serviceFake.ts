// The service as portal tests see it: a route table in place of the web view's fetch. Every request is
// recorded; a request no route answers fails the test (see test-setup.ts) instead of passing unnoticed.
//
//   const service = serviceFake({
//     'GET ipo/ClosedIPO': { body: ipoList([ipoRecord({ symbol: 'GONE' })]) },
//     'DELETE ipo/:id': { status: 404, body: { success: false, message: 'Not found' } },
//     'POST Auth/verify-otp': [{ status: 400, body: {} }, { body: tokenAnswer(token) }], // one answer per call
//     'GET /cdn-cgi/trace': { text: 'ts=1000\n' },                                     // origin path
//   });
//   expect(service.paths()).toEqual(['ipo/ClosedIPO?limit=100']);
import { vi } from 'vitest';
import { apiBaseUrl, settings } from '../../config';

export interface FakeRequest {
  method: string;
  /** Relative to the API base ("ipo/ClosedIPO"), or starting with "/" for other paths of the origin. */
  path: string;
  query: URLSearchParams;
  url: string;
  headers: Record<string, string>;
  /** The parsed JSON body, the text when it is not JSON, undefined without one. */
  body: unknown;
  /** Route parameters (":id" in the key). */
  params: Record<string, string>;
}

/** An answer: JSON `body` (default `{}`), or `text` sent as it stands; an Error fails like a network error. */
export type FakeReply = { status?: number; body?: unknown; text?: string } | Error;
export type FakeHandler = FakeReply | ((request: FakeRequest) => FakeReply | Promise<FakeReply>);
/** "METHOD path" → handler, or a list of handlers used one per call (the last one repeats). */
export type RouteTable = Record<string, FakeHandler | readonly FakeHandler[]>;

export interface ServiceFake {
  readonly calls: FakeRequest[];
  /** Requests no route answered. */
  readonly unexpected: string[];
  /** "path?query" of every request, in order. */
  paths(): string[];
  /** Requests to one route key ("GET ipo/ClosedIPO"). */
  callsTo(key: string): FakeRequest[];
  /** Adds or replaces a route. */
  route(key: string, handler: FakeHandler | readonly FakeHandler[]): void;
  /** The fake fetch itself, for code that takes a fetch as an argument. */
  fetch: typeof fetch;
}

interface Route {
  method: string;
  segments: string[];
  handlers: readonly FakeHandler[];
  used: number;
}

function parseKey(key: string): { method: string; segments: string[] } {
  const [method = '', path = ''] = key.trim().split(/\s+/, 2);
  return { method: method.toUpperCase(), segments: path.split('/') };
}

function match(route: Route, method: string, path: string): Record<string, string> | undefined {
  if (route.method !== method) return undefined;
  const segments = path.split('/');
  if (segments.length !== route.segments.length) return undefined;
  const params: Record<string, string> = {};
  for (let i = 0; i < segments.length; i++) {
    const want = route.segments[i] ?? '';
    const got = segments[i] ?? '';
    if (want.startsWith(':')) params[want.slice(1)] = decodeURIComponent(got);
    else if (want !== got) return undefined;
  }
  return params;
}

function relativePath(url: URL): string {
  const base = new URL(`${apiBaseUrl}/`);
  if (url.origin === base.origin && url.pathname.startsWith(base.pathname)) return url.pathname.slice(base.pathname.length);
  return url.pathname;
}

function headersOf(init: RequestInit | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  new Headers(init?.headers).forEach((value, name) => {
    out[name] = value;
  });
  return out;
}

function bodyOf(init: RequestInit | undefined): unknown {
  if (typeof init?.body !== 'string') return undefined;
  try {
    return JSON.parse(init.body) as unknown;
  } catch {
    return init.body;
  }
}

function respond(reply: FakeReply): Response {
  if (reply instanceof Error) throw reply;
  const status = reply.status ?? 200;
  // These statuses carry no body at all.
  const text = [204, 205, 304].includes(status) ? null : (reply.text ?? JSON.stringify(reply.body ?? {}));
  return new Response(text, { status, headers: { 'Content-Type': 'application/json' } });
}

let active: ServiceFake | undefined;

/** The fake of the running test, if it made one. */
export function activeServiceFake(): ServiceFake | undefined {
  return active;
}

export function forgetServiceFake(): void {
  active = undefined;
}

/** Replaces the global fetch with the route table for the rest of the test. */
export function serviceFake(routes: RouteTable = {}): ServiceFake {
  const table: Route[] = [];
  const calls: FakeRequest[] = [];
  const unexpected: string[] = [];

  const route = (key: string, handler: FakeHandler | readonly FakeHandler[]) => {
    const { method, segments } = parseKey(key);
    const handlers: readonly FakeHandler[] = Array.isArray(handler) ? handler : [handler as FakeHandler];
    const existing = table.findIndex((r) => r.method === method && r.segments.join('/') === segments.join('/'));
    const entry = { method, segments, handlers, used: 0 };
    if (existing >= 0) table[existing] = entry;
    else table.push(entry);
  };
  for (const [key, handler] of Object.entries(routes)) route(key, handler);

  const fakeFetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = new URL(typeof input === 'string' ? input : input instanceof URL ? input.href : input.url, settings.serviceOrigin);
    const method = (init?.method ?? 'GET').toUpperCase();
    const path = relativePath(url);
    const request: FakeRequest = {
      method,
      path,
      query: url.searchParams,
      url: url.href,
      headers: headersOf(init),
      body: bodyOf(init),
      params: {},
    };
    calls.push(request);
    for (const entry of table) {
      const params = match(entry, method, path);
      if (!params) continue;
      request.params = params;
      const handler = entry.handlers[Math.min(entry.used, entry.handlers.length - 1)];
      entry.used += 1;
      // The fetch is async: even a ready answer reaches the caller on a later turn, as a real one does.
      const reply = typeof handler === 'function' ? handler(request) : (handler ?? {});
      return respond(await reply);
    }
    unexpected.push(`${method} ${path}`);
    throw new TypeError(`service fake: no route for ${method} ${path}`);
  });

  const fake: ServiceFake = {
    calls,
    unexpected,
    paths: () => calls.map((c) => (c.query.toString() ? `${c.path}?${c.query.toString()}` : c.path)),
    callsTo: (key) => {
      const { method, segments } = parseKey(key);
      const probe: Route = { method, segments, handlers: [], used: 0 };
      return calls.filter((c) => match(probe, c.method, c.path));
    },
    route,
    fetch: fakeFetch as unknown as typeof fetch,
  };
  vi.stubGlobal('fetch', fakeFetch);
  active = fake;
  return fake;
}
