// Writing a one-sheet workbook with write-excel-file, which loads only when an export runs. Every cell is
// written as text, so ids and account numbers keep every digit and leading zeros.
export interface WorkbookSheet {
  sheet: string;
  headings: readonly string[];
  widths: readonly number[];
  rows: readonly (readonly string[])[];
}

export async function workbookBlob({ sheet, headings, widths, rows }: WorkbookSheet): Promise<Blob> {
  const { default: writeXlsxFile } = await import('write-excel-file/browser');
  const data = [
    headings.map((value) => ({ value, type: String, fontWeight: 'bold' as const })),
    ...rows.map((row) => row.map((value) => ({ value, type: String }))),
  ];
  return writeXlsxFile(data, { sheet, columns: widths.map((width) => ({ width })) }).toBlob();
}
