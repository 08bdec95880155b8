import type { ObjectiveEntry } from './document';

export interface ObjectiveRow {
  label: string;
  percentage: number | undefined;
  amountCr: number | undefined;
  /** Only on the "Other Utilization" row. */
  link?: string;
}

export type ObjectsOfIssue =
  | { kind: 'none' }
  | { kind: 'document'; rows: ObjectiveRow[] }
  | { kind: 'utilisation'; rows: ObjectiveRow[] }
  | { kind: 'unavailable' };

const UTILISATION_ROWS: ReadonlyArray<readonly [string, string]> = [
  ['CapitalExpenditure', 'Capital Expenditure'],
  ['RepaymentOfBorrowings', 'Repayment of Borrowings'],
  ['WorkingCapital', 'Working Capital'],
  ['GeneralCorporatePurpose', 'General Corporate Purpose'],
];

// "120.5 (30.12%)" or "120.5"; the amount is in crore.
const AMOUNT_WITH_SHARE = /^\s*([\d.]+)\s*(?:\(\s*([\d.]+)\s*%\s*\))?\s*$/;

export function parseUtilisation(text: string | undefined): { amountCr: number; percentage: number | undefined } | undefined {
  const match = AMOUNT_WITH_SHARE.exec(text ?? '');
  if (!match) return undefined;
  const amountCr = Number(match[1]);
  if (!Number.isFinite(amountCr)) return undefined;
  const percentage = match[2] === undefined ? undefined : Number(match[2]);
  if (percentage !== undefined && !Number.isFinite(percentage)) return undefined;
  return { amountCr, percentage };
}

function documentRows(objectives: readonly ObjectiveEntry[]): ObjectiveRow[] {
  const rows: ObjectiveRow[] = [];
  for (const { objective: label, estimatedAmountCr: amountCr, percentage } of objectives) {
    if (!label || (amountCr === undefined && percentage === undefined)) continue;
    rows.push({ label, amountCr, percentage });
  }
  return rows;
}

function utilisationRows(utilisation: Readonly<Record<string, string>> | undefined, detailsUrl: string | undefined): ObjectiveRow[] {
  if (!utilisation) return [];
  const rows: ObjectiveRow[] = [];
  for (const [key, label] of UTILISATION_ROWS) {
    const parsed = parseUtilisation(utilisation[key]);
    if (parsed) rows.push({ label, amountCr: parsed.amountCr, percentage: parsed.percentage });
  }
  if (rows.length === 0) return rows;
  // Without any share the remainder would be the whole issue, which says nothing.
  if (rows.every((row) => row.percentage === undefined)) return rows;
  const known = rows.reduce((sum, row) => sum + (row.percentage ?? 0), 0);
  const remainder = Math.max(0, Math.round((100 - known) * 100) / 100);
  if (remainder > 0.1) {
    const other: ObjectiveRow = { label: 'Other Utilization', percentage: remainder, amountCr: undefined };
    if (detailsUrl) other.link = detailsUrl;
    rows.push(other);
  }
  return rows;
}

/** Document objectives when the detail document lists usable ones, else the record's utilisation. */
export function objectsOfIssue(
  documentObjectives: readonly ObjectiveEntry[],
  utilisation: Readonly<Record<string, string>> | undefined,
  detailsUrl: string | undefined,
): ObjectsOfIssue {
  const fromDocument = documentRows(documentObjectives);
  if (fromDocument.length > 0) return { kind: 'document', rows: fromDocument };
  const hasDocumentList = documentObjectives.length > 0;
  if (!utilisation && !hasDocumentList) return { kind: 'none' };
  const fromRecord = utilisationRows(utilisation, detailsUrl);
  if (fromRecord.length > 0) return { kind: 'utilisation', rows: fromRecord };
  return { kind: 'unavailable' };
}

export function barWidth(percentage: number | undefined): number {
  if (percentage === undefined || !Number.isFinite(percentage) || percentage <= 0) return 0;
  return Math.min(100, percentage);
}
