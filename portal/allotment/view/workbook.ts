// The allotment workbook: two sheets, "Allotted" and "Not Allotted". The writer loads only when an export runs;
// every cell is text, so application numbers and demat ids keep every digit.
import type { ExportSheets } from '../rules/export';

export async function allotmentWorkbook({ headings, widths, allotted, notAllotted }: ExportSheets): Promise<Blob> {
  const { default: writeXlsxFile } = await import('write-excel-file/browser');
  const columns = widths.map((width) => ({ width }));
  const sheetData = (rows: readonly string[][]) => [
    headings.map((value) => ({ value, type: String, fontWeight: 'bold' as const })),
    ...rows.map((row) => row.map((value) => ({ value, type: String }))),
  ];
  return writeXlsxFile([
    { data: sheetData(allotted), sheet: 'Allotted', columns },
    { data: sheetData(notAllotted), sheet: 'Not Allotted', columns },
  ]).toBlob();
}
