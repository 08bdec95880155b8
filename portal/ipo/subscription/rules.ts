// Presentation rules of the subscription card. The service computes every figure; these only format them.
import { numberValue as num } from '../../core/api';
import type { BreakupRow, DayEntry, SubscriptionSummary } from './model';

export function formatMultiple(value: unknown): string {
  const n = num(value);
  return n === undefined ? '—' : `${n.toFixed(2)}x`;
}

const countFormat = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 0 });

export function formatCount(value: unknown): string {
  const n = num(value);
  return n === undefined ? '—' : countFormat.format(Math.round(n));
}

const croreFormat = new Intl.NumberFormat('en-IN', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** Rupees crore with two decimals and Indian grouping (1,234.56), so a table's rows add up to its total. */
export function formatCroreFigure(value: unknown): string {
  const n = num(value);
  return n === undefined ? '—' : croreFormat.format(n);
}

/** A share count in words that cannot be read as rupees: "17.27 Cr shares", "45 K shares". */
export function formatShares(value: unknown): string {
  const text = formatCompact(value);
  return text === '—' ? text : `${text} shares`;
}

/**
 * Bar widths for the category view: each multiple against the largest one shown, so oversubscribed
 * categories can still be compared (a bar capped at "fully subscribed" would sit at 100% for all of them).
 */
export function scaledWidth(times: number | undefined, largest: number): number {
  if (times === undefined || !(largest > 0)) return 0;
  return Math.max(0, Math.min(100, (times / largest) * 100));
}

/** The largest multiple among the groups and their sub-categories (0 when none is known). */
export function largestTimes(groups: readonly CategoryGroup[]): number {
  let largest = 0;
  for (const { head, subs } of groups) {
    for (const row of [head, ...subs]) if (row.times !== undefined && row.times > largest) largest = row.times;
  }
  return largest;
}

/** 2.50 Cr, 1.20 L, 45 K, 999. */
export function formatCompact(value: unknown): string {
  const n = num(value);
  if (n === undefined) return '—';
  const size = Math.abs(n);
  if (size >= 1e7) return `${(n / 1e7).toFixed(2).replace(/\.00$/, '')} Cr`;
  if (size >= 1e5) return `${(n / 1e5).toFixed(2).replace(/\.00$/, '')} L`;
  if (size >= 1e3) return `${(n / 1e3).toFixed(1).replace(/\.0$/, '')} K`;
  return String(Math.round(n));
}

export type ChanceStyle = 'high' | 'medium' | 'low' | 'neutral';
export type MeterSegment = 'LOW' | 'MEDIUM' | 'HIGH';

export interface ChanceLevel {
  label: string;
  style: ChanceStyle;
  segment: MeterSegment | undefined;
}

const CHANCE_LEVELS: Record<string, ChanceLevel> = {
  'VERY HIGH': { label: 'Very High Chance', style: 'high', segment: 'HIGH' },
  HIGH: { label: 'High Chance', style: 'high', segment: 'HIGH' },
  MEDIUM: { label: 'Moderate Chance', style: 'medium', segment: 'MEDIUM' },
  LOW: { label: 'Low Chance', style: 'low', segment: 'LOW' },
  'VERY LOW': { label: 'Very Low Chance', style: 'low', segment: 'LOW' },
};

const AWAITING: ChanceLevel = { label: 'Awaiting Data', style: 'neutral', segment: undefined };

export function chanceLevel(level: string | undefined): ChanceLevel {
  const key = (level ?? '').toUpperCase();
  return Object.prototype.hasOwnProperty.call(CHANCE_LEVELS, key) ? (CHANCE_LEVELS[key] ?? AWAITING) : AWAITING;
}

/** "â" followed by white space is a mis-decoded "≈" (UTF-8 read as Latin-1 upstream). */
export function repairRatioText(value: string | undefined): string {
  const raw = value ?? '';
  if (raw.trim() === '') return '—';
  return raw.replace(/^â\s+/, '≈ ').trim();
}

const CATEGORY_COLOURS: Record<string, string> = {
  QIBs: '--primary-500',
  FIIs: '--primary-400',
  DIIs: '--primary-300',
  'Mutual Funds': '--primary-200',
  Others: '--grey-400',
  NIIs: '--orange-500',
  'bHNIs (>10L)': '--orange-600',
  'sHNIs (<10L)': '--orange-300',
  Retail: '--green-500',
  Employee: '--grey-500',
};

/** The colour token of a category; "Total" uses the text colour. */
export function categoryColour(category: string): string {
  if (category === 'Total' || category === 'TOTAL') return 'var(--sub-text)';
  const token = Object.prototype.hasOwnProperty.call(CATEGORY_COLOURS, category)
    ? CATEGORY_COLOURS[category]
    : '--primary-400';
  return `var(${token ?? '--primary-400'})`;
}

export interface CategoryGroup {
  head: BreakupRow;
  subs: BreakupRow[];
}

/**
 * Sub-category rows join the group opened last; one before any group is dropped, and the grand
 * "Total" group is left out of the category view.
 */
export function groupBreakup(rows: readonly BreakupRow[]): CategoryGroup[] {
  const groups: CategoryGroup[] = [];
  for (const row of rows) {
    if (!row.isSubCategory) groups.push({ head: row, subs: [] });
    else groups[groups.length - 1]?.subs.push(row);
  }
  return groups.filter((group) => group.head.category !== 'Total');
}

/** The grand total row of a breakup table (the shares table spells it "Total", the others any casing). */
export function isTotalRow(row: BreakupRow, anyCasing: boolean): boolean {
  const name = row.category ?? '';
  return anyCasing ? name.toUpperCase() === 'TOTAL' : name === 'Total';
}

/** Applied ÷ offered as a bar width in percent, capped at 100; 0 without an offer. */
export function fillWidth(applied: number | undefined, offered: number | undefined): number {
  if (!offered || applied === undefined) return 0;
  return Math.max(0, Math.min(100, (applied / offered) * 100));
}

/** Value ÷ the largest value (at least 1), as a percentage capped at 100. */
export function relativeWidth(value: number | undefined, largest: number): number {
  if (value === undefined) return 0;
  return Math.max(0, Math.min(100, (value / Math.max(1, largest)) * 100));
}

export interface QuickCard {
  key: string;
  label: string;
  category: string;
  value: number | undefined;
}

export function quickCards(summary: Partial<SubscriptionSummary> | undefined): QuickCard[] {
  const s = summary ?? {};
  const cards: QuickCard[] = [
    { key: 'totalTimes', label: 'Total', category: 'Total', value: s.totalTimes },
    { key: 'qibTimes', label: 'QIB', category: 'QIBs', value: s.qibTimes },
    { key: 'niiTimes', label: 'NII', category: 'NIIs', value: s.niiTimes },
    { key: 'retailTimes', label: 'Retail', category: 'Retail', value: s.retailTimes },
  ];
  const employee = s.employeeTimes;
  if (employee !== undefined) cards.push({ key: 'employeeTimes', label: 'Employee', category: 'Employee', value: employee });
  return cards;
}

export interface DayChange {
  up: boolean;
  text: string;
}

/** "▲ 3.25x vs Day 1" / "▼ 0.25x vs Day 1" against the day before; none for the first day. */
export function dayChange(days: readonly DayEntry[], index: number): DayChange | undefined {
  if (index < 1) return undefined;
  const today = days[index];
  const before = days[index - 1];
  if (today?.total === undefined || before?.total === undefined) return undefined;
  const change = today.total - before.total;
  // Rounding first keeps 1.20 → 0.95 from printing a float tail such as 0.24999.
  const rounded = Math.round(change * 100) / 100;
  const up = rounded >= 0;
  const against = before.label || 'previous day';
  return { up, text: `${up ? '▲' : '▼'} ${Math.abs(rounded).toFixed(2)}x vs ${against}` };
}

export type DayBarKey = 'qib' | 'nii' | 'bhni' | 'shni' | 'retail' | 'employee';

export const DAY_BARS: ReadonlyArray<{ key: DayBarKey; label: string; colour: string; indent: boolean }> = [
  { key: 'qib', label: 'QIB', colour: 'var(--primary-500)', indent: false },
  { key: 'nii', label: 'NII', colour: 'var(--orange-500)', indent: false },
  { key: 'bhni', label: 'bHNI', colour: 'var(--orange-600)', indent: true },
  { key: 'shni', label: 'sHNI', colour: 'var(--orange-300)', indent: true },
  { key: 'retail', label: 'Retail', colour: 'var(--green-500)', indent: false },
  { key: 'employee', label: 'Employee', colour: 'var(--grey-500)', indent: false },
];

export function dayMaxima(days: readonly DayEntry[]): Record<DayBarKey, number> {
  const max = (key: DayBarKey) => Math.max(1, ...days.map((d) => d[key] ?? 0));
  return {
    qib: max('qib'),
    nii: max('nii'),
    bhni: max('bhni'),
    shni: max('shni'),
    retail: max('retail'),
    employee: max('employee'),
  };
}

/** Cubic ease-out used by the counting multiples. */
export function easeOutCubic(t: number): number {
  const clamped = Math.min(1, Math.max(0, t));
  return 1 - Math.pow(1 - clamped, 3);
}
