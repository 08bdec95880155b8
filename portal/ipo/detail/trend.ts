import { filledText, isRecord, present } from '../../core/api';

export interface TrendPoint {
  value: number;
  label: string | undefined;
  gain: string | undefined;
}

export type TrendReading =
  | { kind: 'none' }
  | { kind: 'unrecognised'; keys: string[] }
  | { kind: 'single'; point: TrendPoint }
  | { kind: 'series'; points: TrendPoint[] };

/** Drops everything but digits, "." and "-" before reading: "₹ 45" reads 45. */
export function trendNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string') return undefined;
  const cleaned = value.replace(/[^\d.-]/g, '');
  if (cleaned === '' || cleaned === '-' || cleaned === '.') return undefined;
  const n = Number(cleaned);
  return Number.isFinite(n) ? n : undefined;
}

function trendEntries(data: unknown): unknown[] {
  if (Array.isArray(data)) return data;
  if (isRecord(data)) return Object.values(data);
  return [];
}

/** Reads the GMP history (newest first, a list or an object of points), keeping the list order. */
export function readTrend(data: unknown): TrendReading {
  const entries = trendEntries(data);
  if (entries.length === 0) return { kind: 'none' };
  const points: TrendPoint[] = [];
  for (const entry of entries) {
    if (!isRecord(entry)) continue;
    const value = trendNumber(present(entry, 'Gmp', 'gmP_value', 'gmpValue', 'value', 'GMP_Value'));
    if (value === undefined) continue;
    points.push({
      value,
      label: filledText(entry, 'Date', 'gmP_LastUpdated', 'date')?.trim(),
      gain: filledText(entry, 'Gain')?.trim(),
    });
  }
  const first = points[0];
  if (!first) {
    const head = entries[0];
    return { kind: 'unrecognised', keys: isRecord(head) ? Object.keys(head) : [] };
  }
  if (points.length === 1) return { kind: 'single', point: first };
  return { kind: 'series', points };
}

export interface Sparkline {
  width: number;
  height: number;
  /** Oldest to newest. */
  coords: Array<{ x: number; y: number }>;
  rising: boolean;
  /** y of the zero line when the values cross zero. */
  zeroY: number | undefined;
  linePath: string;
  areaPath: string;
}

const WIDTH = 240;
const HEIGHT = 90;
const PAD = 12;

/** Geometry of the trend chart: 240×90 units, 12 units of padding, oldest point on the left. */
export function sparkline(pointsNewestFirst: readonly TrendPoint[]): Sparkline {
  const values = pointsNewestFirst.map((p) => p.value).reverse();
  const n = values.length;
  const min = Math.min(...values);
  const max = Math.max(...values);
  const range = max - min || 1;
  const innerW = WIDTH - 2 * PAD;
  const innerH = HEIGHT - 2 * PAD;
  const yOf = (v: number) => PAD + (1 - (v - min) / range) * innerH;
  const coords = values.map((v, i) => ({ x: PAD + (n > 1 ? i / (n - 1) : 0) * innerW, y: yOf(v) }));
  const oldest = values[0] ?? 0;
  const newest = values[n - 1] ?? 0;
  const crosses = min < 0 && max > 0;
  const fmt = (v: number) => Math.round(v * 100) / 100;
  const linePath = coords.map((c, i) => `${i === 0 ? 'M' : 'L'}${fmt(c.x)},${fmt(c.y)}`).join(' ');
  const firstC = coords[0];
  const lastC = coords[n - 1];
  const baseY = PAD + innerH;
  const areaPath =
    firstC && lastC ? `${linePath} L${fmt(lastC.x)},${fmt(baseY)} L${fmt(firstC.x)},${fmt(baseY)} Z` : '';
  return {
    width: WIDTH,
    height: HEIGHT,
    coords,
    rising: newest >= oldest,
    zeroY: crosses ? yOf(0) : undefined,
    linePath,
    areaPath,
  };
}

export interface GmpHeadline {
  text: string;
  tone: 'up' | 'down' | 'flat' | 'none';
  percentText: string;
}

/** The hero's GMP line: "+₹25.00 (8.20%)", "-₹12.50 (-3.13%)", "₹0.00 (0.00%)" or "No GMP Data". */
export function gmpHeadline(
  gmpValue: number | undefined,
  gmpPercentage: number | undefined,
  maxPrice: number | undefined,
): GmpHeadline {
  if (gmpValue === undefined || !Number.isFinite(gmpValue)) {
    return { text: 'No GMP Data', tone: 'none', percentText: '' };
  }
  let percent: number | undefined;
  if (gmpPercentage !== undefined && Number.isFinite(gmpPercentage)) percent = gmpPercentage;
  else if (maxPrice !== undefined && maxPrice > 0) percent = (gmpValue / maxPrice) * 100;
  const percentText = percent === undefined ? '' : ` (${percent.toFixed(2)}%)`;
  if (gmpValue > 0) return { text: `+₹${gmpValue.toFixed(2)}`, tone: 'up', percentText };
  if (gmpValue < 0) return { text: `-₹${Math.abs(gmpValue).toFixed(2)}`, tone: 'down', percentText };
  return { text: '₹0.00', tone: 'flat', percentText };
}
