// The first sheet of an XLSX workbook through read-excel-file, which loads only when a workbook is read.
// Numeric cells keep the text the file stores, so that a long number can be recognised and refused.
import { type SheetCell, type SheetTable, isBlankRow } from './sheet';
import { ImportFileError, fileTexts } from './errors';

function toCell(value: unknown): SheetCell {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') return value;
  if (typeof value === 'object' && 'numeric' in value) return { numeric: String((value as { numeric: unknown }).numeric) };
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString().slice(0, 10);
  if (typeof value === 'boolean') return value ? 'TRUE' : 'FALSE';
  if (typeof value === 'number') return { numeric: String(value) };
  return String(value);
}

export async function parseXlsxBytes(bytes: ArrayBuffer): Promise<SheetTable> {
  const reader = await import('read-excel-file/universal');
  let data: unknown[][];
  try {
    data = (await reader.readSheet(bytes, 1, { parseNumber: (text: string) => ({ numeric: text }) })) as unknown[][];
  } catch (error) {
    if (error instanceof reader.SheetNotFoundError) throw new ImportFileError(fileTexts.noSheet);
    if (error instanceof reader.InvalidInputError) throw new ImportFileError(fileTexts.notXlsx);
    throw error;
  }
  const rows = data.map((row) => row.map(toCell));
  const headingIndex = rows.findIndex((r) => !isBlankRow(r));
  if (headingIndex < 0) return { headings: [], rows: [] };
  const headings = (rows[headingIndex] ?? []).map((c) => (typeof c === 'string' ? c.trim() : c === null ? '' : c.numeric));
  const table: SheetTable = { headings, rows: [] };
  for (let i = headingIndex + 1; i < rows.length; i++) {
    const cells = rows[i] ?? [];
    if (!isBlankRow(cells)) table.rows.push({ rowNumber: i + 1, cells });
  }
  return table;
}
