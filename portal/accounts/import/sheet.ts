// A spreadsheet as read from a CSV or XLSX file: the heading row and the data rows, each cell as text or as the
// raw text of a numeric cell (only XLSX has those; spreadsheet programs keep just 15 significant digits of them).

export interface NumericCell {
  /** The number as the file stores it, e.g. "1208160000001234" or "1.20816E+15". */
  numeric: string;
}

export type SheetCell = string | NumericCell | null;

export interface SheetTable {
  headings: string[];
  /** Data rows with their row number in the file (the heading row is row 1). */
  rows: { rowNumber: number; cells: SheetCell[] }[];
}

export function isNumericCell(cell: SheetCell | undefined): cell is NumericCell {
  return typeof cell === 'object' && cell !== null;
}

/** A numeric cell written as decimal text (no exponent, no grouping). */
export function numericText(raw: string): string {
  const n = Number(raw);
  if (!Number.isFinite(n)) return raw.trim();
  if (Number.isInteger(n) && Math.abs(n) < 1e21) return n.toFixed(0);
  return String(n);
}

/** How many digits the number has before any decimal point, as a spreadsheet program would hold it. */
export function integerDigits(raw: string): number {
  return numericText(raw).replace(/^-/, '').split('.')[0]?.length ?? 0;
}

export function cellText(cell: SheetCell | undefined): string {
  if (cell === null || cell === undefined) return '';
  if (isNumericCell(cell)) return numericText(cell.numeric);
  return cell.trim();
}

export function isBlankRow(cells: readonly SheetCell[]): boolean {
  return cells.every((c) => cellText(c) === '');
}
