// CSV as RFC 4180 has it (quoted fields with commas, doubled quotes, line breaks inside quotes, CRLF), through
// Papa Parse, which loads only when a CSV file is read.
import type { SheetCell, SheetTable } from './sheet';
import { isBlankRow } from './sheet';

export async function parseCsvText(text: string): Promise<SheetTable> {
  const { default: Papa } = await import('papaparse');
  const parsed = Papa.parse<string[]>(text, { header: false, skipEmptyLines: false, dynamicTyping: false });
  const records = parsed.data;
  const headingIndex = records.findIndex((r) => !isBlankRow(r));
  if (headingIndex < 0) return { headings: [], rows: [] };
  const headings = (records[headingIndex] ?? []).map((h) => h.trim());
  const rows: SheetTable['rows'] = [];
  for (let i = headingIndex + 1; i < records.length; i++) {
    const cells: SheetCell[] = records[i] ?? [];
    if (!isBlankRow(cells)) rows.push({ rowNumber: i + 1, cells });
  }
  return { headings, rows };
}
