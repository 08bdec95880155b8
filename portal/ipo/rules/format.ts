import { numberValue } from '../../core/api';
import {
  dash,
  formatCrores as coreCrores,
  formatDayMonth,
  formatRupees as coreRupees,
  formatSignedPercent,
} from '../../core/format';
import type { IpoGmp } from '../records';
import { parseIpoDate, type ParsedDate } from './dates';

export const DASH = dash;

/** ₹1,48,200; "—" for anything that is not a finite number. */
export const formatRupees = (value: unknown): string => coreRupees(value);

/** ₹1,250.00 Cr (the service gives issue sizes in crore). */
export const formatCrores = (value: unknown): string => coreCrores(value);

/** ₹540 (+18.42%); the gain only when it is known. */
export function formatListingPrice(listingPrice: unknown, listingPercentage: unknown): string {
  const price = formatRupees(listingPrice);
  if (price === DASH) return DASH;
  const pct = numberValue(listingPercentage);
  return pct === undefined ? price : `${price} (${formatSignedPercent(pct)})`;
}

const dayMonth = (d: ParsedDate): string => formatDayMonth(d);
const ordinalOf = (d: ParsedDate): string => `${dayMonth(d)} ${d.year}`;

/** 12th Aug 2025. Missing or non-text: "—"; text that is no date is shown as given. */
export function formatOrdinalDate(value: unknown): string {
  if (typeof value !== 'string' || value.trim() === '') return DASH;
  const d = parseIpoDate(value);
  return d ? ordinalOf(d) : value;
}

/** 12th Aug-14th Aug 2025; across years 29th Dec 2025-2nd Jan 2026. */
export function formatDateRange(start: unknown, end: unknown): string {
  const a = parseIpoDate(start);
  const b = parseIpoDate(end);
  if (!a || !b) return `${formatOrdinalDate(start)}-${formatOrdinalDate(end)}`;
  if (a.year === b.year) return `${dayMonth(a)}-${dayMonth(b)} ${a.year}`;
  return `${ordinalOf(a)}-${ordinalOf(b)}`;
}

/**
 * The premium shown on cards and rows: "₹00" when no GMP is known, "—" when it is not a number,
 * else ₹25 (8.20%) / ₹-12.50 (-3.13%); the percentage falls back to value ÷ upper price.
 */
export function premiumText(
  gmp: Pick<IpoGmp, 'value' | 'valueUnreadable' | 'percentage'>,
  maxPrice: number | undefined,
): string {
  const { value } = gmp;
  if (value === undefined) return gmp.valueUnreadable ? DASH : '₹00';
  const shown = Number.isInteger(value) ? String(value) : value.toFixed(2);
  let pct = gmp.percentage;
  if (pct === undefined && maxPrice !== undefined && maxPrice > 0) pct = (value / maxPrice) * 100;
  return pct === undefined ? `₹${shown}` : `₹${shown} (${pct.toFixed(2)}%)`;
}

/** Negative premiums are drawn as a loss. */
export function isNegativePremium(gmpValue: number | undefined): boolean {
  return gmpValue !== undefined && gmpValue < 0;
}
