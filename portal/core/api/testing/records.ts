// Service records and answers as the local service sends them, for tests: override only what a case is about.
import type { FakeReply } from './serviceFake';

export type Rec = Record<string, unknown>;

/** The service's answer envelope around `data`. */
export function envelope(data: unknown, message = ''): Rec {
  return { success: true, data, message, errors: [] };
}

/** A failed answer with the service's message. */
export function failure(status: number, message: string): FakeReply {
  return { status, body: { success: false, data: null, message, errors: [] } };
}

/** An IPO list answer as `ipo/CurrentUpcomingIPO` and `ipo/ClosedIPO` send it. */
export function ipoList(records: readonly Rec[]): Rec {
  return envelope({ ipos: records, total: records.length });
}

/** An open mainboard IPO record; every field can be replaced or removed (set it to undefined). */
export function ipoRecord(overrides: Rec = {}): Rec {
  const record: Rec = {
    ipoId: 1,
    symbol: 'ACME',
    isin: 'INE0ACME0101',
    name: 'Acme Ltd',
    exchange: 'NSE',
    subType: 'MainBoard',
    issueType: 'EQUITY',
    status: 'Open',
    biddingStartDate: '2025-08-11',
    biddingEndDate: '2025-08-13',
    dailyEndTime: '17:00',
    minPrice: 100,
    maxPrice: 110,
    lotSize: 130,
    minBidQuantity: 130,
    faceValue: 10,
    registrar: 'KFin Technologies Ltd',
    totalIssueSize_Amount: 500,
    ...overrides,
  };
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined));
}

/** A user as `Users` lists it. */
export function userRecord(overrides: Rec = {}): Rec {
  return { id: 1, mobile: '9000000001', name: 'Meera Iyer', role: 'Admin', ...overrides };
}

/** A verify-otp answer carrying the session token. */
export function tokenAnswer(token: string): Rec {
  return envelope({ token, user: { id: 1 } });
}

/** The deleted-account form of a sign-in answer (the service sends it with 403). */
export function deletedAccountAnswer(message: string, deletedAt?: string, deletedReason?: string): Rec {
  return { success: false, data: { message, deletedAt: deletedAt ?? null, deletedReason: deletedReason ?? null }, message };
}
