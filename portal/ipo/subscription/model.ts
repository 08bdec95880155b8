// The subscription object of one IPO (`ipo.getSubscription`), read once into typed fields. The service
// computes every figure; a figure that is missing or not a number is undefined.
import { child, filledText, isRecord, list, num, text } from '../../core/api';

export interface RetailChance {
  chanceLevel: string | undefined;
  ratioText: string | undefined;
  explanation: string | undefined;
}

export interface SubscriptionSummary {
  totalTimes: number | undefined;
  qibTimes: number | undefined;
  niiTimes: number | undefined;
  retailTimes: number | undefined;
  employeeTimes: number | undefined;
  totalApplications: number | undefined;
  retailAllotmentChance: RetailChance | undefined;
}

/** A row of a breakup list; `isSubCategory` rows belong to the row without it before them. */
export interface BreakupRow {
  category: string | undefined;
  /** Shares: offered and applied; crores: offeredCr and demandCr; applications: reserved and applied. */
  offered: number | undefined;
  applied: number | undefined;
  times: number | undefined;
  isSubCategory: boolean;
}

export interface DayEntry {
  label: string;
  asOnDate: string | undefined;
  qib: number | undefined;
  nii: number | undefined;
  bhni: number | undefined;
  shni: number | undefined;
  retail: number | undefined;
  employee: number | undefined;
  total: number | undefined;
  applications: number | undefined;
}

export interface Subscription {
  isLive: boolean;
  lastUpdatedAt: string | undefined;
  summary: SubscriptionSummary | undefined;
  sharesBreakup: BreakupRow[];
  croresBreakup: BreakupRow[];
  applicationsBreakup: BreakupRow[];
  daywiseSubscription: DayEntry[];
}

const category = (row: unknown): string | undefined => text(row, 'category');
const isSub = (row: unknown): boolean => isRecord(row) && row.isSubCategory === true;

/** A row of `sharesBreakup`. */
export function sharesRow(row: unknown): BreakupRow {
  return { category: category(row), offered: num(row, 'offered'), applied: num(row, 'applied'), times: num(row, 'times'), isSubCategory: isSub(row) };
}

/** A row of `croresBreakup` (rupees crore). */
export function croresRow(row: unknown): BreakupRow {
  return { category: category(row), offered: num(row, 'offeredCr'), applied: num(row, 'demandCr'), times: num(row, 'times'), isSubCategory: isSub(row) };
}

/** A row of `applicationsBreakup`. */
export function applicationsRow(row: unknown): BreakupRow {
  return { category: category(row), offered: num(row, 'reserved'), applied: num(row, 'applied'), times: num(row, 'times'), isSubCategory: isSub(row) };
}

/** The days of `daywiseSubscription`, oldest first; a day without a label is named by its position. */
export function dayEntries(days: unknown): DayEntry[] {
  const rows = Array.isArray(days) ? days.filter(isRecord) : [];
  return rows.map((row, i) => ({
    label: (text(row, 'day') ?? '').trim() || `Day ${i + 1}`,
    asOnDate: filledText(row, 'asOnDate'),
    qib: num(row, 'qibTimes'),
    nii: num(row, 'niiTimes'),
    bhni: num(row, 'bhniTimes'),
    shni: num(row, 'shniTimes'),
    retail: num(row, 'retailTimes'),
    employee: num(row, 'employeeTimes'),
    total: num(row, 'totalTimes'),
    applications: num(row, 'totalApplications'),
  }));
}

function readChance(chance: unknown): RetailChance | undefined {
  if (!isRecord(chance)) return undefined;
  return {
    chanceLevel: text(chance, 'chanceLevel'),
    ratioText: text(chance, 'ratioText'),
    explanation: typeof chance.explanation === 'string' ? chance.explanation.trim() || undefined : undefined,
  };
}

function readSummary(summary: unknown): SubscriptionSummary | undefined {
  if (!isRecord(summary)) return undefined;
  return {
    totalTimes: num(summary, 'totalTimes'),
    qibTimes: num(summary, 'qibTimes'),
    niiTimes: num(summary, 'niiTimes'),
    retailTimes: num(summary, 'retailTimes'),
    employeeTimes: num(summary, 'employeeTimes'),
    totalApplications: num(summary, 'totalApplications'),
    retailAllotmentChance: readChance(summary.retailAllotmentChance),
  };
}

const rows = (data: unknown, name: string): unknown[] => list(data, name).filter(isRecord);

/** The subscription object of an answer (its `data`); none when `data` is missing or null. */
export function readSubscription(answer: unknown): Subscription | undefined {
  const data = child(answer, 'data');
  if (!data) return undefined;
  return {
    isLive: data.isLive === true,
    lastUpdatedAt: filledText(data, 'lastUpdatedAt'),
    summary: readSummary(data.summary),
    sharesBreakup: rows(data, 'sharesBreakup').map(sharesRow),
    croresBreakup: rows(data, 'croresBreakup').map(croresRow),
    applicationsBreakup: rows(data, 'applicationsBreakup').map(applicationsRow),
    daywiseSubscription: dayEntries(data.daywiseSubscription),
  };
}
