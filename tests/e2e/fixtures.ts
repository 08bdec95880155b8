// What every end-to-end test uses: the stack's addresses, sign-in through the real pages with the code from the
// service's SMS outbox, the service clock, and the browser console of the page.
import { test as base, expect, type Page } from '@playwright/test';
import { clockPath, latestCode, readOutbox } from './harness/stack';

export { expect };

function stackValue(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`e2e: ${name} is not set; run the tests through playwright.config.ts (global setup)`);
  return value;
}

export const stack = {
  get serviceOrigin(): string {
    return stackValue('VELLORA_E2E_SERVICE_ORIGIN');
  },
  get portalOrigin(): string {
    return stackValue('VELLORA_E2E_PORTAL_ORIGIN');
  },
  get dataDir(): string {
    return stackValue('VELLORA_E2E_DATA_DIR');
  },
  /** The API address of a service path, e.g. apiUrl('ipo/CurrentUpcomingIPO'). */
  apiUrl(relative: string): string {
    return `${this.serviceOrigin}/api/${relative.replace(/^\/+/, '')}`;
  },
};

/** The demo administrator; the portal build's default administrator list holds this number. */
export const adminMobile = '9000000001';

let mobileCounter = 0;
/** A mobile number no other test of this run uses, so the service signs up a fresh user for it. */
export function uniqueMobile(): string {
  mobileCounter += 1;
  const stamp = (Date.now() % 1_000_000) * 100 + mobileCounter * 7 + Number(process.env.TEST_WORKER_INDEX ?? 0);
  return '8' + String(stamp % 1_000_000_000).padStart(9, '0');
}

/** Waits for a code sent to the mobile after the outbox had `sinceLength` characters. */
export async function waitForCode(mobile: string, sinceLength = 0, timeoutMs = 5000): Promise<string> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const code = latestCode(readOutbox(stack.dataDir).slice(sinceLength), mobile);
    if (code) return code;
    if (Date.now() > deadline) throw new Error(`e2e: no one-time code for ${mobile} in the outbox`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export function outboxLength(): number {
  return readOutbox(stack.dataDir).length;
}

/**
 * Signs in through the login and OTP pages. Starts from the login page when the page is not on it already,
 * and returns once the frame has left the OTP page.
 */
export async function signIn(page: Page, mobile: string): Promise<void> {
  if (new URL(page.url(), 'http://x').pathname !== '/login') await page.goto('/login');
  const before = outboxLength();
  await page.getByRole('textbox', { name: /mobile number/i }).fill(mobile);
  await page.getByRole('button', { name: 'Send OTP' }).click();
  await expect(page).toHaveURL(/\/otp$/);
  const code = await waitForCode(mobile, before);
  await page.getByRole('textbox', { name: 'Digit 1 of 6' }).click();
  await page.keyboard.type(code);
  await page.getByRole('button', { name: 'Verify & Continue' }).click();
  await expect(page).not.toHaveURL(/\/(otp|login)$/);
}

/** Signs in over the API alone and returns the session token (for tests that only need a session). */
export async function apiToken(mobile: string): Promise<string> {
  const before = outboxLength();
  const headers = { 'Content-Type': 'application/json', Accept: '*/*' };
  const sent = await fetch(stack.apiUrl('Auth/request-otp'), { method: 'POST', headers, body: JSON.stringify({ mobile }) });
  expect(sent.ok, 'request-otp').toBe(true);
  const otp = await waitForCode(mobile, before);
  const verified = await fetch(stack.apiUrl('Auth/verify-otp'), {
    method: 'POST',
    headers,
    body: JSON.stringify({ mobile, otp, deviceInfo: 'e2e' }),
  });
  const body = (await verified.json()) as { data?: { token?: string } };
  const token = body.data?.token;
  if (!token) throw new Error('e2e: verify-otp gave no token');
  return token;
}

/** Moves the service clock to the system clock plus `offsetMs` (may be negative); the service keeps running. */
export async function setServiceClock(offsetMs: number): Promise<void> {
  const answer = await fetch(stack.serviceOrigin + clockPath, {
    method: 'PUT',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ offsetMs }),
  });
  if (!answer.ok) throw new Error(`e2e: clock change failed: ${await answer.text()}`);
}

interface Fixtures {
  /**
   * The site tour counts as done (default), so its cover does not sit over pages that are not about it; tests of
   * the tour set it to false with test.use({ tourDone: false }).
   */
  tourDone: boolean;
  /** Every console line of the test's page, in order ("type: text"). */
  consoleLines: string[];
  /** Sets the service clock for this test and puts it back to 0 afterwards. */
  serviceClock: (offsetMs: number) => Promise<void>;
}

export const test = base.extend<Fixtures>({
  // The portal origin is only known once the global setup has run.
  // eslint-disable-next-line no-empty-pattern
  baseURL: async ({}, use) => {
    await use(stack.portalOrigin);
  },
  tourDone: [true, { option: true }],
  page: async ({ page, tourDone }, use) => {
    if (tourDone) {
      await page.addInitScript(() => {
        try {
          if (localStorage.getItem('siteTourCompleted') === null) localStorage.setItem('siteTourCompleted', '1');
        } catch {
          // Documents without storage (about:blank) have no tour either.
        }
      });
    }
    await use(page);
  },
  consoleLines: [
    async ({ page }, use) => {
      const lines: string[] = [];
      page.on('console', (message) => lines.push(`${message.type()}: ${message.text()}`));
      page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
      await use(lines);
    },
    { auto: true },
  ],
  // eslint-disable-next-line no-empty-pattern
  serviceClock: async ({}, use) => {
    let moved = false;
    await use(async (offsetMs) => {
      moved = true;
      await setServiceClock(offsetMs);
    });
    if (moved) await setServiceClock(0);
  },
});

// ---- investor accounts --------------------------------------------------------------------------------------

/** The user id inside a session token (claim `sub`). */
export function tokenUserId(token: string): string {
  const payload = token.split('.')[1] ?? '';
  const claims = JSON.parse(Buffer.from(payload, 'base64url').toString('utf8')) as { sub?: unknown };
  return String(claims.sub);
}

/** A call to the service API with a session token; answers the status and the parsed body. */
export async function apiCall(
  token: string,
  method: string,
  relative: string,
  body?: unknown,
): Promise<{ status: number; body: Record<string, unknown> }> {
  const answer = await fetch(stack.apiUrl(relative), {
    method,
    headers: { Authorization: `Bearer ${token}`, Accept: '*/*', ...(body === undefined ? {} : { 'Content-Type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  let parsed: Record<string, unknown> = {};
  try {
    parsed = text ? (JSON.parse(text) as Record<string, unknown>) : {};
  } catch {
    parsed = { text };
  }
  return { status: answer.status, body: parsed };
}

export interface AccountSeed {
  fullName: string;
  depositoryType: 'CDSL' | 'NSDL';
  paN_Base64: string;
  dpId_Base64: string;
  clientId_Base64: string;
  upI_Base64: string;
  nickname: string;
  bankName: string;
  bankIFSC: string;
  bankAccountNumber: string;
  isDefault: boolean;
}

const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const firstNames = ['Aarav', 'Meera', 'Kabir', 'Isha', 'Rohan', 'Tara', 'Vikram', 'Nisha', 'Arjun', 'Diya'];
const lastNames = ['Sharma', 'Iyer', 'Rao', 'Das', 'Menon', 'Gupta', 'Nair'];

/** A valid account numbered `n` (CDSL, Zerodha DP ID), with its own PAN, client id and UPI ID. */
export function accountSeed(n: number, change: Partial<AccountSeed> = {}): AccountSeed {
  const first = firstNames[n % firstNames.length] ?? 'Aarav';
  const last = lastNames[Math.floor(n / firstNames.length) % lastNames.length] ?? 'Sharma';
  return {
    fullName: `${first} ${last}`,
    depositoryType: 'CDSL',
    paN_Base64: `AB${letters[n % 26] ?? 'A'}P${letters[Math.floor(n / 26) % 26] ?? 'A'}${String(1000 + (n % 9000))}K`,
    dpId_Base64: '',
    clientId_Base64: `12081600${String(10_000_000 + n).slice(-8)}`,
    upI_Base64: `${first.toLowerCase()}.${String(n)}@okaxis`,
    nickname: '',
    bankName: '',
    bankIFSC: '',
    bankAccountNumber: '',
    isDefault: false,
    ...change,
  };
}

/** Creates accounts over the API (bulk create) for the token's user, or for `userId` when an administrator asks. */
export async function seedAccounts(token: string, items: AccountSeed[], userId?: string): Promise<Record<string, unknown>> {
  const { status, body } = await apiCall(token, 'POST', 'Applicants/bulk', {
    items,
    source: 'web_bulk_import',
    clientRequestId: `req_${String(Date.now())}_${Math.random().toString(36).slice(2, 7)}`,
    ...(userId ? { userId } : {}),
  });
  expect(status, JSON.stringify(body)).toBeLessThan(300);
  return body;
}

/** The token user's accounts (or `ownerUserId`'s), as the service lists them. */
export async function listAccounts(token: string, ownerUserId?: string): Promise<Record<string, unknown>[]> {
  const owner = ownerUserId ? `&ownerUserId=${encodeURIComponent(ownerUserId)}` : '';
  const { status, body } = await apiCall(token, 'GET', `Applicants?page=1&pageSize=2000${owner}`);
  expect(status).toBe(200);
  const data = body.data as { applicants?: Record<string, unknown>[] } | Record<string, unknown>[];
  return Array.isArray(data) ? data : (data.applicants ?? []);
}

/** Creates one account over the API (single create, which also keeps tags); answers the new record. */
export async function createAccount(token: string, seed: AccountSeed, extra: { tags?: string; userId?: string } = {}): Promise<Record<string, unknown>> {
  const { status, body } = await apiCall(token, 'POST', 'Applicants', { ...seed, ...extra });
  expect(status, JSON.stringify(body)).toBeLessThan(300);
  const data = body.data as Record<string, unknown> & { applicant?: Record<string, unknown> };
  return data.applicant ?? data;
}

// ---- IPO catalogue ------------------------------------------------------------------------------------------

/** The calendar day in India `offsetDays` from now, YYYY-MM-DD. */
export function indiaDay(offsetDays = 0): string {
  return new Date(Date.now() + 330 * 60_000 + offsetDays * 86_400_000).toISOString().slice(0, 10);
}

/** An ISIN nobody else uses in this run, with its check digit (letters as two digits, then the Luhn sum). */
export function freshIsin(): string {
  const chars = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';
  let payload = 'INE';
  for (let i = 0; i < 8; i += 1) payload += chars[Math.floor(Math.random() * chars.length)] ?? '0';
  const digits = [...payload].map((c) => (/\d/.test(c) ? c : String(c.charCodeAt(0) - 55))).join('');
  let sum = 0;
  for (let i = digits.length - 1, twice = true; i >= 0; i -= 1, twice = !twice) {
    let d = Number(digits[i]);
    if (twice) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return payload + String((10 - (sum % 10)) % 10);
}

/** A symbol no other test of this run uses. */
export function freshSymbol(prefix: string): string {
  return `${prefix}${Date.now().toString(36).toUpperCase().slice(-5)}${String(Math.floor(Math.random() * 90) + 10)}`;
}

/** The instant `hh:mm` India time on `day` (year-month-day), in ms since the epoch. */
export function indiaTime(day: string, hh: number, mm: number): number {
  return Date.parse(`${day}T${String(hh).padStart(2, '0')}:${String(mm).padStart(2, '0')}:00+05:30`);
}

/** The service-clock offset that puts the clock at `hh:mm` India time on `day` (year-month-day). */
export function offsetTo(day: string, hh: number, mm: number): number {
  return indiaTime(day, hh, mm) - Date.now();
}

export interface OpenIpo {
  ipoId: number;
  name: string;
  exchange: string;
  lastDay: string;
  lotSize: number;
}

/** The open mainboard IPO that closes last (so every step of a test happens while it is open). */
export async function openMainboardIpo(): Promise<OpenIpo> {
  const answer = await fetch(stack.apiUrl('ipo/CurrentUpcomingIPO?limit=100&status=Open'));
  const body = (await answer.json()) as { data?: { ipos?: Record<string, unknown>[] }; ipos?: Record<string, unknown>[] };
  const ipos = (body.ipos ?? body.data?.ipos ?? []).filter((r) => String(r.subType).toUpperCase() !== 'SME' && String(r.status) === 'Open');
  ipos.sort((a, b) => String(b.biddingEndDate).localeCompare(String(a.biddingEndDate)));
  const ipo = ipos[0];
  if (!ipo) throw new Error('e2e: no open mainboard IPO in the demo data');
  return {
    ipoId: Number(ipo.ipoId),
    name: String(ipo.name),
    exchange: String(ipo.exchange ?? ''),
    lastDay: String(ipo.biddingEndDate).slice(0, 10),
    lotSize: Number(ipo.lotSize),
  };
}

/** An IPO written by an administrator over the API, open from yesterday to the day after tomorrow by default. */
export async function createIpo(adminToken: string, change: Record<string, unknown> = {}): Promise<{ ipoId: number; symbol: string; name: string }> {
  const symbol = freshSymbol('E2E');
  const body = {
    symbol,
    name: `${symbol} Industries`,
    registrar: 'KFin Technologies',
    isin: freshIsin(),
    issueType: 'EQUITY',
    subType: 'MainBoard',
    exchange: 'NSE',
    // An inline picture: every later spec's dashboard shows this record, and nothing may be fetched from outside.
    logoUrl: 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
    biddingStartDate: `${indiaDay(-1)}T09:15:00`,
    biddingEndDate: `${indiaDay(2)}T15:30:00`,
    lotSize: 100,
    minPrice: 140,
    maxPrice: 150,
    faceValue: 10,
    minBidQuantity: 100,
    isApplicableForSHA: false,
    isApplicableForEMP: false,
    ...change,
  };
  const { status, body: answer } = await apiCall(adminToken, 'POST', 'ipo', body);
  expect(status, JSON.stringify(answer)).toBe(201);
  const data = answer.data as { ipoId: number };
  return { ipoId: data.ipoId, symbol, name: String(body.name) };
}

/** One individual bid at the given quantity and price, placed by the account's owner. */
export async function placeBid(token: string, ipoId: number, applicantId: unknown, quantity: number, price: number): Promise<void> {
  const { status, body } = await apiCall(token, 'POST', 'Bids', [
    { applicantId, ipoId, bidQuantity: quantity, bidPrice: price, bidAtCutOff: false, nseSubCategory: 'IND' },
  ]);
  expect(status, JSON.stringify(body)).toBeLessThan(300);
}
